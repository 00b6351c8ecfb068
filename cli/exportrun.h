#pragma once
// The export without a window: FILE read as "Open txt File" reads it (or, named
// .hex, .ihx or .ihex, as "Open HEX file..." does), its rows laid out as the
// main window shows them, written by the code of "Save to HEX file".
//
//   return runExport(command, layOutRows);   // the exit status
//
// Unlike the window, it reads FILE from a pipe, FIFO or device too, waiting
// for a writer as cat does. Reading and writing need no display; only laying
// out the rows needs Qt's GUI, and the caller brings it (an offscreen
// application around a hidden editor). Records of a fixed size do not depend
// on the rows: then nothing is laid out and no part of Qt's GUI starts.

#include "cli/commandline.h"
#include "message/codepage.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace cli {

// The rows of a file of one record per row for `text` laid out `textWidth`
// pixels wide (0: the main window's width), its bytes shown in `page` as the
// window shows them, the marker after the last.
using RowLayout = std::function<QList<QByteArray>(const QByteArray &text, int textWidth, message::CodePage page)>;

// The editor text of the command's FILE as --export reads it: "-" standard
// input, a HEX file by its name, else a text file; pipes and FIFOs read as
// cat reads them. Throws as the readers do. A text that ends at a NUL byte
// before the file does is taken up to it, with a warning on standard error:
// "scrollhex: FILE: the text ends at a NUL byte (byte B); N bytes after it are
// left out".
QByteArray readMessageFile(const CommandLine &command);
// The same FILE's bytes before they become editor text: a text file's as
// they are (up to a NUL, told as above), a HEX file's message.
QByteArray readMessageBytes(const CommandLine &command);

// The editor text of FILE as --export takes it: readMessageFile's, or with
// --from-utf8 its UTF-8 brought into --code-page's page with each replaced
// character told on standard error as below; none when --strict refuses
// the replacements. Throws as the readers do.
std::optional<QByteArray> readEditorText(const CommandLine &command);

// 0 when the HEX file was written; 1 after a failure, OUT as it was, and on
// standard error one line "scrollhex: NAME: REASON": NAME the file as given
// ("-" for standard input or output), REASON the system's text for its error
// or the program's own words (a message too long, a broken HEX file).
//
// With --from-utf8, FILE is UTF-8 text, brought into --code-page's page
// (Windows-1252 without it) before its rows are laid out, in that page: each
// character the page lacks is written as its close form or "?", told once
// on standard error ("scrollhex: NAME: "Ł" (U+0141) is not in Windows-1252,
// written as "L""); with --strict those lines end the run with 1 and nothing
// written. Text that is not UTF-8: "scrollhex: NAME: not UTF-8 at byte B".
//
// A reader of standard output that goes away ends the run as it ends cat:
// by SIGPIPE.
int runExport(const CommandLine &command, const RowLayout &layOutRows);

// Runs `work` and gives the exit status: 0 when it throws nothing, else 1
// after one line "scrollhex: NAME: REASON" on standard error, NAME the file a
// files::FileError names and `name` for any other error.
int runReportingErrors(const CommandLine &command, const QByteArray &name, const std::function<void()> &work);

} // namespace cli
