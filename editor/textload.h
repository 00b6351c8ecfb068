#pragma once
// Loading a text file, or the message of a HEX file, into the editor.
//
//   const AnsiString text = ReadTextFile(name);   // or ReadHexFile; throws, the editor untouched
//   LoadText(*Memo1, text);
//
// Only regular files are read, so a device or FIFO can neither block the
// program nor feed it forever; at most one byte past the file's limit is read.

#include "vcl/classes.h"

#include <QString>

class TMemo;

// The file's text with its line breaks as CR LF (editor/linebreaks.h).
// Throws EFOpenError "Cannot open file <absolute name>" when it cannot be
// opened or is not a regular file, "Text exceeds memo capacity" when it is
// larger than the editor takes, EInOutError on a read error, EOutOfMemory.
AnsiString ReadTextFile(const QString &fileName);
// The same for a name as the system spells it (a command line's bytes), so a
// name that is not valid UTF-8 opens too.
AnsiString ReadTextFile(const QByteArray &localName);
// Standard input read to its end by the same rules, whatever it is (a pipe,
// a terminal, a file).
AnsiString ReadStandardInput();

// The most a HEX file may hold: room for the largest file scrollhex writes
// (an editor full of empty lines gives 524,288 records of 13 bytes, 6.5 MiB)
// with LF or CR LF, blank lines and trailing spaces to spare.
constexpr qsizetype kMaxHexFileBytes = 16 << 20;

// The message of a HEX file as editor text (hexread/hexread.h). Throws as
// ReadTextFile does, "HEX file too large: more than 16777216 bytes" for a
// larger file, and the reader's errors, which name the line.
AnsiString ReadHexFile(const QString &fileName);

// Replaces the editor's text in one step, caret at the start, first line in
// view, no undo; a text equal to the editor's changes nothing at all.
void LoadText(TMemo &memo, const AnsiString &text);
