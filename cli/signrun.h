#pragma once
// --export-sign: the sign's rows, columns, speed and message memory as a C
// header for its firmware (sign/signheader.h), without a window.
//
//   return runSignExport(command);   // the exit status
//
// The choices were checked when the command line was read
// (sign::signSetupProblem), so only writing OUT can fail.

#include "cli/commandline.h"

namespace cli {

// 0 when the header is written to OUT ("-" standard output, a descriptor's
// name, or a file replaced only once all of it is written); 1 after one
// line "scrollhex: OUT: REASON" on standard error, and OUT as it was.
int runSignExport(const CommandLine &command);

} // namespace cli
