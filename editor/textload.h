#pragma once
// Loading a text file into the editor.
//
//   const AnsiString text = ReadTextFile(name);   // throws, the editor untouched
//   LoadText(*Memo1, text);
//
// Only regular files are read, so a device or FIFO can neither block the
// program nor feed it forever; at most one byte past the editor's capacity is
// read.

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

// Replaces the editor's text in one step, caret at the start, first line in
// view, no undo; a text equal to the editor's changes nothing at all.
void LoadText(TMemo &memo, const AnsiString &text);
