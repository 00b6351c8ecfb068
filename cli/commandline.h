#pragma once
// The program's arguments, read before any window exists.
//
//   scrollhex [FILE]                               the window, FILE loaded
//   scrollhex --export OUT.hex [--width PIXELS] FILE   no window: FILE to OUT.hex
//   scrollhex --help | --version
//
// Names are kept as the bytes given, so a name that is not valid UTF-8 still
// opens; "-" as FILE or OUT (with --export) is standard input or output.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

struct CommandLine {
    enum class Run { Window, Export, Help, Version, UsageError };

    Run run = Run::Window;
    QByteArray file;     // empty: none
    QByteArray output;   // --export's OUT
    int textWidth = 0;   // --width; 0: the main window's
    QString text;        // what Help and Version print; UsageError's one-line hint
};

// The widest text --width takes, in pixels.
constexpr int kMaxTextWidth = 100000;

// Exit status of a usage error.
constexpr int kUsageErrorStatus = 2;

// `arguments` as main gets them, the program's own path first.
CommandLine ParseCommandLine(const QByteArrayList &arguments);
CommandLine ParseCommandLine(int argc, char *argv[]);
