#pragma once
// The sign's font as the command line chooses it, for the window and for
// --export-font, which writes it as a C header without a window:
//
//   font::FontRead font;
//   if (const int status = readChosenFont(command, font))   // before any window
//       return status;
//   return runFontExport(command);                          // the exit status
//
// The font is --font's file (BDF, the program's text format, or a font that
// FreeType reads at --font-size's size, read as the preview's "Load font..."
// reads it; "-" standard input, and a pipe or FIFO
// waited for as cat does) or the built-in 5x7 font, under --code-page's page
// (Windows-1252 without it). Neither needs a display or starts any of Qt's GUI.

#include "cli/commandline.h"
#include "font/font.h"

namespace cli {

// 0 with `font` the chosen one as read (the sizes FreeType offers for it
// too), for --code-page's page; 1 after one line on standard error,
// "scrollhex: FONT: REASON", FONT the font file as given and REASON the
// system's text for its error or the reader's ("Line 12: ...").
int readChosenFont(const CommandLine &command, font::FontRead &font);

// 0 when the header is written to OUT ("-" standard output, a descriptor's
// name, or a file replaced only once all of it is written); 1 after one line
// on standard error as readChosenFont's, or naming OUT, and OUT as it was.
int runFontExport(const CommandLine &command);

// The name a header written to OUT is saved under, for its first line; none
// for standard output or a descriptor's name (/dev/stdout, /proc/self/fd/1).
QString headerFileName(const QByteArray &output);

} // namespace cli
