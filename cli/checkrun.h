#pragma once
// The window's message checks on the command line: each as a warning on
// standard error, "scrollhex: FILE: warning: Byte 6 (address 0005) is a "1":
// the sign stops there.", from --export and --render (their exit status as
// it was) and, alone, from --check:
//
//   warnOfChecks(command, text, font);   // after FILE is read
//   return runCheck(command);            // 1 when there is any check, else 0
//
// The memory is the window's start, 64 KiB (--export's own error says when a
// message is past it); --export reads no font, so its glyphs are checked
// against the built-in font.

#include "cli/commandline.h"
#include "font/font.h"
#include "message/message.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace cli {

// The checks of `text` (the editor's text, line breaks as CR LF) in the
// command line's words: UTF-8 text in the code page (pointing to
// --from-utf8), over `memoryBytes`, an early end marker, bytes without a
// glyph in `font`. Lines that run together are the window's alone.
QStringList checkWarnings(const QByteArray &text, qsizetype memoryBytes, const font::SignFont &font);

// Each of checkWarnings on standard error, naming FILE; how many.
qsizetype warnOfChecks(const CommandLine &command, const QByteArray &text, const font::SignFont &font,
                       qsizetype memoryBytes = message::kAddressSpace);

// FILE read as --export reads it, its checks in `font` warned of (up to
// `memoryBytes`), then `work` with the text and how many warnings there
// were; errors name FILE. 1 when FILE is refused, else runReportingErrors'
// status.
int runOnCheckedText(const CommandLine &command, const font::SignFont &font, qsizetype memoryBytes,
                     const std::function<void(const QByteArray &text, qsizetype warnings)> &work);

// --check FILE: the font (--font, --code-page, --first-row) and FILE read as
// --render reads them, the warnings printed; 1 when there is any, or after an
// error, else 0.
int runCheck(const CommandLine &command);

} // namespace cli
