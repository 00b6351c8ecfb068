#pragma once
// The part of the program that needs Qt's GUI: the window, and an export
// whose rows are laid out as the window shows them. It is a module of its
// own, loaded only when it is needed, so that help, version and an export in
// fixed-size records start without loading any of Qt's GUI libraries.

#include "cli/commandline.h"

#define SCROLLHEX_WINDOW_MAIN "scrollhexWindowMain"

// Runs `command` (Run::Window or Run::Export) and returns the exit status.
extern "C" int scrollhexWindowMain(int argc, char *argv[], const CommandLine *command);
using WindowMain = int (*)(int argc, char *argv[], const CommandLine *command);
