#pragma once
// TStrings: an indexed list of lines of 8-bit text. Commands read and change
// the message only through this interface; the editor's implementation is a
// live view over its displayed rows.

#include <QByteArray>
#include <QList>

// Text of the single-byte character set, one byte per character.
using AnsiString = QByteArray;

class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual AnsiString Get(int index) const = 0;
    virtual void Put(int index, const AnsiString &s) = 0;
    virtual void Clear() = 0;
    virtual void Add(const AnsiString &s) = 0;
    // The whole text, line breaks as CR LF.
    virtual AnsiString Text() const = 0;
    virtual void SetText(const AnsiString &text) = 0;

    // Characters of all the lines together, line breaks left out.
    virtual qsizetype CharCount() const = 0;

    // The lines that line `index`, the last of its paragraph, would become
    // with `suffix` appended (a longer line may wrap onto a new one), worked
    // out without changing the text.
    virtual QList<AnsiString> LinesWithAppended(int index, const AnsiString &suffix) const = 0;
    // Leaves the list as Put(index, Get(index)) would, without the edit: the
    // caret right after line `index`, nothing selected, no undo history.
    virtual void CaretAfter(int index) = 0;
};
