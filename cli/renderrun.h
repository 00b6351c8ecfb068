#pragma once
// --render without a window: FILE's message, read as --export reads it, as
// the sign shows it in the chosen font, once round its loop, written as an
// animated GIF (render/gif.h).
//
//   return runRender(command);   // the exit status
//
// Needs no display and starts none of Qt's GUI.

#include "cli/commandline.h"

namespace cli {

// 0 when the GIF is written to OUT ("-" standard output, a descriptor's
// name, or a file replaced only once all of it is written); 1 after one line
// on standard error, "scrollhex: NAME: REASON", NAME the font file for a
// font that cannot be read, FILE for the message's faults (an empty one, a
// GIF too large), OUT for a file that cannot be written; OUT as it was.
int runRender(const CommandLine &command);

} // namespace cli
