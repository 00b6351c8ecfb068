#pragma once
// --program and --read-sign: the window's Program sign... and Read sign...
// without a window, through the same programmer::Run.
//
//   return runProgrammer(argc, argv, command);   // the exit status
//
// The programmer's own output (avrdude's progress bars) goes to standard
// error as it comes, then the outcome's text. Exit status 0 when the message
// was written and verified, or read and OUT written; 1 otherwise, with lines
// "scrollhex: PORT: REASON" on standard error (NAME FILE or OUT for a fault
// of the file).

#include "cli/commandline.h"

#include "programmer/settings.h"

namespace cli {

// The saved settings with the command line's choices over them.
programmer::Settings chosenProgrammer(const programmer::Settings &saved, const ProgrammerOptions &options);

int runProgrammer(int argc, char *argv[], const CommandLine &command);

} // namespace cli
