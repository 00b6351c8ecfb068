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
};
