#pragma once
// The export without a window: FILE read as "Open txt File" reads it, its rows
// laid out as the main window shows them, written by the code of "Save to
// HEX file".
//
//   return RunExport(command, layOutRows);   // the exit status
//
// Reading and writing need no display; only laying out the rows needs Qt's
// GUI, and the caller brings it (an offscreen application around a hidden
// editor).

#include "cli/commandline.h"
#include "vcl/classes.h"

#include <functional>

// Lays `text` out in rows `textWidth` pixels wide (0: the main window's) and
// hands them to `use`.
using RowLayout = std::function<void(const AnsiString &text, int textWidth,
                                     const std::function<void(TStrings &rows)> &use)>;

// 0 when the HEX file was written; 1 after a failure, with the error box's
// text on standard error and OUT as it was.
int RunExport(const CommandLine &command, const RowLayout &layOutRows);
