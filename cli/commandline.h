#pragma once
// The program's arguments, read before any window exists.
//
//   scrollhex [--font FONT [--font-size N]] [--code-page NAME] [FILE]   the window, FILE loaded
//   scrollhex --export OUT.hex [--width PIXELS] FILE   no window: FILE to OUT.hex
//   scrollhex --export OUT.hex --record-bytes N FILE    records of N bytes, no layout
//   scrollhex --export OUT.hex --from-utf8 [--code-page NAME] [--strict] FILE   UTF-8 text into a code page
//   scrollhex --export-font OUT.h [--font FONT [--font-size N]] [--code-page NAME] [--prefix NAME] [--first-row N]
//   scrollhex --render OUT.gif [SIGN OPTIONS] [--font FONT [--font-size N]] [--code-page NAME] [--first-row N]
//             [--from-utf8 [--strict]] FILE              the sign's loop as an animated GIF
//   scrollhex --check [--font FONT [--font-size N]] [--code-page NAME] [--first-row N] [--from-utf8 [--strict]] FILE
//                                                      the window's checks alone, as warnings
//   scrollhex --export-sign OUT.h [--rows N] [--columns N] [--speed N] [--memory eeprom|flash]
//   scrollhex --program FILE [PROGRAMMER OPTIONS]      FILE onto the sign's chip
//   scrollhex --read-sign OUT.hex [PROGRAMMER OPTIONS] the chip's message to OUT.hex
//   scrollhex --help | --version
//
// SIGN OPTIONS: --rows 8|16, --columns N, --speed N, --colour NAME, --scale N;
// what is not given is the preview's start (8 x 64, 30 columns a second, red).
// PROGRAMMER OPTIONS: --programmer ID, --part ID, --port PORT, --baud RATE,
// --memory eeprom|flash; what is not given comes from the saved settings.
//
// Names are kept as the bytes given, so a name that is not valid UTF-8 still
// opens; "-" as FILE, FONT or OUT (with an export) is standard input or output.
// FILE named .hex, .ihx or .ihex is read as a HEX file.
//
// --font, --font-size and --code-page choose the sign's font for the preview,
// --export-font or --render; the HEX file does not depend on them, so --export
// refuses them rather than pass over them, but for --code-page with
// --from-utf8, whose bytes depend on the page.

#include "message/codepage.h"
#include "render/gif.h"
#include "sign/signheader.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>

namespace cli {

// The programmer options given; what is not given stays as saved.
struct ProgrammerOptions {
    std::optional<QString> programmer, part, port, baud, memory;
    // --flash-address and --boot-section, checked as numbers (programmer::parseNumber).
    std::optional<QString> flashAddress, bootSection;
};

struct CommandLine {
    enum class Run { Window, Export, ExportFont, ExportSign, Render, Check, Program, ReadSign, Help, Version, UsageError };

    Run run = Run::Window;
    QString program;     // the name errors begin with
    QByteArray file;     // empty: none
    QByteArray output;   // --export's, --export-font's, --export-sign's or --render's OUT
    int textWidth = 0;   // --width; 0: the main window's
    int recordBytes = 0; // --record-bytes; 0: one record per row
    QByteArray fontFile; // --font; empty: the built-in font
    int fontSize = 0;    // --font-size; 0: a bitmap font's smallest size
    bool fromUtf8 = false;  // --from-utf8
    bool strict = false;    // --strict
    message::CodePage codePage = message::kDefaultCodePage;  // --code-page
    bool codePageGiven = false;  // --code-page, the default page too
    QByteArray prefix = "font";  // --prefix: the C names of --export-font's header
    int firstRow = 1;    // --first-row: the font's first row that the sign shows
    render::SignLook look;  // --rows, --columns, --speed, --colour and --scale, for --render
    sign::SignSetup signSetup;  // --rows, --columns, --speed and --memory for --export-sign
    QString text;        // what Help and Version print; UsageError's line, "scrollhex: " and all
    ProgrammerOptions programmerOptions;  // with --program and --read-sign
};

// The widest text --width takes, in pixels.
constexpr int kMaxTextWidth = 100000;

// Exit status of a usage error.
constexpr int kUsageErrorStatus = 2;

// `arguments` as main gets them, the program's own path first. Refuses, as a
// usage error, an OUT that is the very file FILE is, which replacing would lose.
CommandLine parseCommandLine(const QByteArrayList &arguments);
CommandLine parseCommandLine(int argc, char *argv[]);

// An error as the command line says it, one line with its line end:
// "scrollhex: NAME: REASON".
QByteArray errorLine(const QString &program, const QByteArray &name, const QString &reason);

} // namespace cli
