/*
 * Turns the program's arguments into one CommandLine: a form to run with its settings, a help or
 * version text, or a usage error with its message. parseCommandLine lets the Qt parser split the
 * arguments, then validated looks for conflicts, has the read functions fill the settings, and
 * ends in the function for the form asked for, which checks FILE and OUT. A problem travels as a
 * QString, empty for none, and the first one found becomes the result. readProgrammerOptions must
 * run before readSignOptions, which uses the memory it stored.
 */
#include "commandline.h"

#include "files/samefile.h"
#include "hexfile/hexrecord.h"
#include "programmer/settings.h"
#include "font/font.h"
#include "font/fontheader.h"
#include "font/freetype.h"
#include "sign/matrix.h"
#include "sign/position.h"
#include "sign/scrollclock.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>
#include <unistd.h>

namespace cli {

namespace {

// Latin-1 maps every byte to one character and back, so option values come
// out of the parser as the very bytes given.
QString fromBytes(const QByteArray &bytes)
{
    // File names need not be valid text in the locale's encoding, and decoding them by the locale
    // could lose bytes. Values meant for people are turned back with toBytes and then decoded with
    // fromLocal8Bit.
    return QString::fromLatin1(bytes);
}

QByteArray toBytes(const QString &text)
{
    // This undoes fromBytes and suits only text that came from it: a character above U+00FF has no
    // Latin-1 byte and would not survive.
    return text.toLatin1();
}

// A page as --help lists it: the default marked, a name with a space quoted.
QString codePageHelpName(message::CodePage page)
{
    const QString name = message::codePageName(page);
    if (page == message::kDefaultCodePage)
        return name + QStringLiteral(" (the default)");
    return name.contains(u' ') ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}

// The one description of each option, shared by the parser's set-up and the functions that look
// values up. Some of those compare addresses, as in option == &options.codePage, so the object is
// passed by reference; a copy would have other addresses and the comparisons would fail.
struct Options {
    // The long name comes last in the list because the messages take names().constLast() as the
    // name to show.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and exit.")};
    // The third argument names a value, and its presence makes the parser expect one. Options
    // without it, such as --strict and --check, are plain flags.
    QCommandLineOption exportTo{
        QStringLiteral("export"),
        QStringLiteral("Without a window, save FILE as the HEX file OUT (- for standard output)."),
        QStringLiteral("OUT")};
    QCommandLineOption width{
        QStringLiteral("width"),
        QStringLiteral("With --export, wrap rows at PIXELS of text instead of the main window's width."),
        QStringLiteral("PIXELS")};
    QCommandLineOption recordBytes{
        QStringLiteral("record-bytes"),
        QStringLiteral("With --export, write N data bytes a record (1 to 255) instead of one record per row."),
        QStringLiteral("N")};
    QCommandLineOption exportFont{
        QStringLiteral("export-font"),
        QStringLiteral("Without a window, write the sign's font as the C header OUT for its firmware (- for "
                       "standard output)."),
        QStringLiteral("OUT")};
    QCommandLineOption font{
        QStringLiteral("font"),
        QStringLiteral("The sign's font, for the preview, --export-font or --render: a BDF file, scrollhex's text "
                       "format, TrueType, OpenType, OTB or PCF; - for standard input. Without it, the built-in "
                       "5x7 font."),
        QStringLiteral("FONT")};
    QCommandLineOption fontSize{
        QStringLiteral("font-size"),
        QStringLiteral("With --font, the size in pixels of a TrueType, OpenType, OTB or PCF font (5 to 16); a "
                       "bitmap font takes the sizes it has, its smallest without it."),
        QStringLiteral("N")};
    QCommandLineOption fromUtf8{
        QStringLiteral("from-utf8"),
        QStringLiteral("With --export or --render, read FILE as UTF-8 text and write it in the code page (--code-page), each "
                       "character it lacks as its close form or ?.")};
    QCommandLineOption strict{QStringLiteral("strict"),
                              QStringLiteral("With --from-utf8, fail instead of replacing a character.")};
    // codePageList writes each page through codePageHelpName here, so the marks for the default
    // and for names with spaces appear in the help text.
    QCommandLineOption codePage{
        QStringLiteral("code-page"),
        QStringLiteral("Which glyph each byte shows: %1.").arg(message::codePageList(codePageHelpName)),
        QStringLiteral("NAME")};
    QCommandLineOption prefix{
        QStringLiteral("prefix"),
        QStringLiteral("With --export-font, the C name every name in the header starts with (font without it)."),
        QStringLiteral("NAME")};
    QCommandLineOption firstRow{
        QStringLiteral("first-row"),
        QStringLiteral("With --export-font or --render, the font's first row the sign shows, counted from 1 at its top "
                       "(1 without it)."),
        QStringLiteral("N")};
    QCommandLineOption render{
        QStringLiteral("render"),
        QStringLiteral("Without a window, write FILE's message as the sign shows it, once round its loop, as the "
                       "animated GIF file OUT (- for standard output; FILE as --export reads it)."),
        QStringLiteral("OUT")};
    QCommandLineOption check{
        QStringLiteral("check"),
        QStringLiteral("Without a window, print the window's checks of FILE's message as warnings on standard "
                       "error (FILE as --export reads it, the font as --render's); exit status 1 when there is "
                       "any.")};
    QCommandLineOption exportSign{
        QStringLiteral("export-sign"),
        QStringLiteral("Without a window, write the sign's rows, columns, speed and message memory as the C header "
                       "OUT for its firmware (- for standard output)."),
        QStringLiteral("OUT")};
    QCommandLineOption rows{QStringLiteral("rows"),
                            QStringLiteral("With --render or --export-sign, the sign's rows: 8 (the default) or 16."),
                            QStringLiteral("N")};
    QCommandLineOption columns{
        QStringLiteral("columns"),
        QStringLiteral("With --render or --export-sign, the sign's columns, %1 to %2 (64 without it); with "
                       "--export-sign 8 a MAX7219 module.")
            .arg(sign::kMinColumns)
            .arg(sign::kMaxColumns),
        QStringLiteral("N")};
    QCommandLineOption speed{
        QStringLiteral("speed"),
        QStringLiteral("With --render or --export-sign, columns a second, %1 to %2 (30 without it).")
            .arg(sign::kMinSpeed)
            .arg(sign::kMaxSpeed),
        QStringLiteral("N")};
    QCommandLineOption colour{QStringLiteral("colour"),
                              QStringLiteral("With --render, the LEDs' colour: %1 (Red without it).").arg(render::ledColourList()),
                              QStringLiteral("NAME")};
    QCommandLineOption scale{
        QStringLiteral("scale"),
        QStringLiteral("With --render, pixels a dot, %1 to %2 (%3 without it).")
            .arg(render::kMinScale)
            .arg(render::kMaxScale)
            .arg(render::kDefaultScale),
        QStringLiteral("N")};
    QCommandLineOption program{
        QStringLiteral("program"),
        QStringLiteral("Without a window, write FILE's message onto the sign's chip through avrdude and verify it "
                       "(FILE as --export reads it)."),
        QStringLiteral("FILE")};
    QCommandLineOption readSign{
        QStringLiteral("read-sign"),
        QStringLiteral("Without a window, read the message from the sign's chip into the HEX file OUT (- for "
                       "standard output)."),
        QStringLiteral("OUT")};
    QCommandLineOption programmer{QStringLiteral("programmer"),
                                  QStringLiteral("avrdude's programmer (-c), such as arduino or usbasp."),
                                  QStringLiteral("ID")};
    QCommandLineOption part{QStringLiteral("part"), QStringLiteral("avrdude's part (-p), such as m328p."),
                            QStringLiteral("ID")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("The programmer's port (-P), such as /dev/ttyUSB0."),
                            QStringLiteral("PORT")};
    QCommandLineOption baud{QStringLiteral("baud"), QStringLiteral("The port's baud rate (-b)."),
                            QStringLiteral("RATE")};
    QCommandLineOption memory{QStringLiteral("memory"),
                              QStringLiteral("The chip's memory: eeprom or flash; with --export-sign, the one the "
                                             "firmware reads the message from (eeprom without it)."),
                              QStringLiteral("MEMORY")};
    QCommandLineOption flashAddress{
        QStringLiteral("flash-address"),
        QStringLiteral("Where the message area starts in flash, in hex with 0x or decimal (0x7000 to start)."),
        QStringLiteral("ADDR")};
    QCommandLineOption bootSection{
        QStringLiteral("boot-section"),
        QStringLiteral("The boot section's size at flash's end, which the message never reaches, in bytes "
                       "(512 to start)."),
        QStringLiteral("BYTES")};

    // Those that go with --program and --read-sign, and where they go.
    std::vector<std::pair<const QCommandLineOption *, std::optional<QString> ProgrammerOptions::*>> programmerOptions()
        const
    {
        // Each pair ties an option to the member that takes its value, so readProgrammerOptions
        // can handle them in one loop. The pointers lead into this Options object, which has to
        // outlive the list. A new option of this kind needs an entry here, in setUpParser and in
        // the list of conflicts that looks for repeated options.
        return {{&programmer, &ProgrammerOptions::programmer}, {&part, &ProgrammerOptions::part},
                {&port, &ProgrammerOptions::port}, {&baud, &ProgrammerOptions::baud},
                {&memory, &ProgrammerOptions::memory}, {&flashAddress, &ProgrammerOptions::flashAddress},
                {&bootSection, &ProgrammerOptions::bootSection}};
    }
};

void setUpParser(QCommandLineParser &parser, const Options &options)
{
    // An option left out of this list would be unknown to the parser: giving it would end in a
    // usage error, and isSet would report false for it.
    parser.addOptions({options.help, options.version, options.exportTo, options.width, options.recordBytes,
                       options.fromUtf8, options.strict, options.exportFont, options.font, options.fontSize,
                       options.codePage, options.prefix, options.firstRow, options.render, options.check, options.exportSign,
                       options.rows, options.columns, options.speed, options.colour, options.scale, options.program,
                       options.readSign, options.programmer, options.part, options.port, options.baud,
                       options.memory, options.flashAddress, options.bootSection});
    // The parser sets no limit on the number of positional arguments; conflicts refuses a second
    // FILE.
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Text file to load, or HEX file if named .hex, .ihx or .ihex (with --export, - for standard "
                       "input)."),
        QStringLiteral("[FILE]"));
}

// Builds the result for a wrong command line. The problem "Only one FILE can be given." for
// scrollhex becomes "scrollhex: Only one FILE can be given. Try 'scrollhex --help'." The text ends
// without a newline, where versionFor's has one.
CommandLine usageError(const QString &problem, const QString &program)
{
    // A fresh object, so settings read before the problem turned up do not reach the caller.
    CommandLine command;
    command.run = CommandLine::Run::UsageError;
    command.program = program;
    // Both strings go in through a single arg call, which replaces the markers in one pass. A %1
    // or %2 inside a value that the problem quotes therefore stays as typed.
    command.text = QStringLiteral("%2: %1 Try '%2 --help'.").arg(problem, program);
    return command;
}

CommandLine helpFor(const QCommandLineParser &parser, const QString &program)
{
    CommandLine command;
    command.run = CommandLine::Run::Help;
    command.program = program;
    // The parser's own usage line names none of the command's forms, and its
    // description would run past 79 columns.
    const QString text = parser.helpText();
    // The usage lines are written here and the parser's list is appended from its "Options:"
    // heading on, which drops the parser's own usage line and keeps its options and arguments. One
    // arg call fills every %1, and it applies to the literal alone, before the list is added. If
    // the heading is not found, indexOf gives -1 and mid returns the parser's whole text.
    command.text = QStringLiteral("Usage: %1 [--font FONT [--font-size N]] [--code-page NAME] [FILE]\n"
                                  "       %1 --export OUT [--width PIXELS | --record-bytes N]\n"
                                  "                 [--from-utf8 [--strict] [--code-page NAME]] FILE\n"
                                  "       %1 --export-font OUT [--font FONT [--font-size N]]\n"
                                  "                 [--code-page NAME] [--first-row N] [--prefix NAME]\n"
                                  "       %1 --render OUT [--rows N] [--columns N] [--speed N]\n"
                                  "                 [--colour NAME] [--scale N] [--font FONT [--font-size N]]\n"
                                  "                 [--code-page NAME] [--first-row N]\n"
                                  "                 [--from-utf8 [--strict]] FILE\n"
                                  "       %1 --check [--font FONT [--font-size N]] [--code-page NAME]\n"
                                  "                 [--first-row N] [--from-utf8 [--strict]] FILE\n"
                                  "       %1 --export-sign OUT [--rows N] [--columns N] [--speed N]\n"
                                  "                 [--memory eeprom|flash]\n"
                                  "       %1 --program FILE | --read-sign OUT [--programmer ID] [--part ID]\n"
                                  "                 [--port PORT] [--baud RATE] [--memory eeprom|flash]\n"
                                  "                 [--flash-address ADDR] [--boot-section BYTES]\n"
                                  "\n"
                                  "Write a scrolling message and save it as an Intel HEX file, one record per\n"
                                  "row the editor shows. --font and --code-page choose the sign's font for the\n"
                                  "preview, and --export-font OUT writes that font as a C header for the sign's\n"
                                  "firmware, --export-sign OUT the sign's size and speed. --render OUT writes\n"
                                  "the sign's loop as an animated GIF. --check prints the window's checks of\n"
                                  "FILE. --program puts the message on the sign's chip through avrdude;\n"
                                  "--read-sign reads it back.\n"
                                  "\n")
                       .arg(program)
                   + text.mid(text.indexOf(QStringLiteral("Options:")));
    return command;
}

CommandLine versionFor(const QString &program)
{
    CommandLine command;
    command.run = CommandLine::Run::Version;
    command.program = program;
    // SCROLLHEX_VERSION has to be a macro that expands to a string literal, since QStringLiteral
    // takes nothing else.
    command.text = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(SCROLLHEX_VERSION));
    return command;
}

// Reads the whole number from 1 to `most` that an option going with --export
// takes into `value`; the problem when it cannot, empty when it can.
QString exportNumber(const QCommandLineParser &parser, const QCommandLineOption &option, bool exporting, int most,
                     const QString &unit, int &value)
{
    const QString name = QStringLiteral("--") + option.names().constLast();
    // Tested before the number, so --width abc without --export is told about the missing --export
    // first.
    if (!exporting)
        return QStringLiteral("%1 goes with --export.").arg(name);
    bool number = false;
    // toInt gives 0 and clears the flag for text that is no number or does not fit an int. The
    // value is written even then, but the problem returned makes validated drop the half-filled
    // command.
    value = parser.value(option).toInt(&number);
    if (!number || value < 1 || value > most)
        return QStringLiteral("%1 takes a number of %2 from 1 to %3.").arg(name, unit).arg(most);
    return {};
}

// Options given twice or together that exclude each other; empty when there are none.
QString conflicts(const QCommandLineParser &parser, const Options &options)
{
    // values holds one entry for each time an option was given, while value would quietly take the
    // last. Flags are left out of this list, as they carry no value and giving one twice changes
    // nothing.
    for (const QCommandLineOption *option :
         {&options.exportTo, &options.width, &options.recordBytes, &options.exportFont, &options.font,
          &options.fontSize, &options.codePage, &options.prefix, &options.firstRow, &options.render,
          &options.exportSign, &options.rows, &options.columns, &options.speed, &options.colour, &options.scale,
          &options.program, &options.readSign, &options.programmer, &options.part, &options.port, &options.baud,
          &options.memory, &options.flashAddress, &options.bootSection})
        if (parser.values(*option).size() > 1)
            return QStringLiteral("--%1 can be given once only.").arg(option->names().constLast());
    // Counts the options that each choose a form of the command; none of them set means the
    // window.
    int runs = 0;
    for (const QCommandLineOption *option :
         {&options.exportTo, &options.exportFont, &options.render, &options.check, &options.exportSign,
          &options.program, &options.readSign})
        runs += parser.isSet(*option) ? 1 : 0;
    // From here the order of the tests picks the message when several forms are given: the most
    // exclusive ones come first. --check with --render, for example, is reported as --check going
    // alone and not as a clash of --render.
    if (runs > 1 && parser.isSet(options.check))
        return QStringLiteral("--check goes alone: not with --export, --export-font, --render, --export-sign, "
                              "--program or --read-sign.");
    if (runs > 1 && (parser.isSet(options.program) || parser.isSet(options.readSign)))
        return QStringLiteral("--export, --export-font, --program and --read-sign exclude each other.");
    if (parser.isSet(options.exportSign) && runs > 1)
        return QStringLiteral("--export-sign goes alone: not with --export, --export-font, --render, --program or --read-sign.");
    if (runs > 1 && parser.isSet(options.render))
        return QStringLiteral("--render, --export and --export-font exclude each other.");
    // These two choose no form, so the count above does not cover them. Each sets how the rows are
    // split into records, by text width or by number of bytes.
    if (parser.isSet(options.width) && parser.isSet(options.recordBytes))
        return QStringLiteral("--width and --record-bytes exclude each other.");
    // The tests above have returned for any pair with another form in it, so this is the last pair
    // of forms left.
    if (parser.isSet(options.exportTo) && parser.isSet(options.exportFont))
        return QStringLiteral("--export and --export-font exclude each other.");
    if (parser.positionalArguments().size() > 1)
        return QStringLiteral("Only one FILE can be given.");
    return {};
}

// --width and --record-bytes into `command`; the problem, empty when there is none.
QString readNumbers(const QCommandLineParser &parser, const Options &options, CommandLine &command)
{
    // Each row refers straight into command, so exportNumber writes the setting itself. The array
    // being const does not stop that, as it fixes the references and not the ints behind them.
    const struct {
        const QCommandLineOption &option;
        int most;
        QString unit;
        int &value;
    } numbers[] = {
        {options.width, kMaxTextWidth, QStringLiteral("pixels"), command.textWidth},
        {options.recordBytes, int(hexfile::kMaxRecordBytes), QStringLiteral("bytes"), command.recordBytes},
    };
    for (const auto &n : numbers) {
        // An option that was not given leaves the default that CommandLine holds.
        if (!parser.isSet(n.option))
            continue;
        const QString problem = exportNumber(parser, n.option, parser.isSet(options.exportTo), n.most, n.unit, n.value);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// --font, --code-page and --prefix into `command`; the problem, empty when
// there is none. The HEX file does not depend on the font: --export refuses
// it rather than pass over it.
QString readFontOptions(const QCommandLineParser &parser, const Options &options, CommandLine &command)
{
    if (parser.isSet(options.fromUtf8) && !parser.isSet(options.exportTo) && !parser.isSet(options.render)
        && !parser.isSet(options.check))
        return QStringLiteral("--from-utf8 goes with --export, --render or --check.");
    // Together with the test above this means that --strict, too, is accepted with --export,
    // --render or --check alone.
    if (parser.isSet(options.strict) && !parser.isSet(options.fromUtf8))
        return QStringLiteral("--strict goes with --from-utf8.");
    // Stored before the loop below, which reads it. With --export, --code-page is refused on its
    // own and accepted beside --from-utf8, while --font and --font-size are refused either way.
    command.fromUtf8 = parser.isSet(options.fromUtf8);
    command.strict = parser.isSet(options.strict);
    // The bytes of UTF-8 text depend on the page; any other export's do not.
    for (const QCommandLineOption *option : {&options.font, &options.fontSize, &options.codePage})
        if (parser.isSet(*option)
            && (parser.isSet(options.exportTo) || parser.isSet(options.exportSign) || parser.isSet(options.program)
                || parser.isSet(options.readSign))
            && !(option == &options.codePage && command.fromUtf8))
            return QStringLiteral("--%1 goes with the window, --export-font or --render.").arg(option->names().constLast());
    if (parser.isSet(options.fontSize)) {
        if (!parser.isSet(options.font))
            return QStringLiteral("--font-size goes with --font.");
        bool number = false;
        command.fontSize = parser.value(options.fontSize).toInt(&number);
        // This checks the range alone; no font file is opened while the arguments are read, so
        // whether the font has that size is not known yet.
        if (!number || command.fontSize < font::kMinPixelSize || command.fontSize > font::kMaxPixelSize)
            return QStringLiteral("--font-size takes a number of pixels from %1 to %2.")
                .arg(font::kMinPixelSize)
                .arg(font::kMaxPixelSize);
    }
    if (parser.isSet(options.prefix) && !parser.isSet(options.exportFont))
        return QStringLiteral("--prefix goes with --export-font.");
    // Unlike --prefix, the first row also changes what the sign shows, so --render and --check
    // take it as well as --export-font.
    if (parser.isSet(options.firstRow) && !parser.isSet(options.exportFont) && !parser.isSet(options.render)
        && !parser.isSet(options.check))
        return QStringLiteral("--first-row goes with --export-font, --render or --check.");
    if (parser.isSet(options.font)) {
        // The name stays the bytes given. An empty one, as from --font=, has to be refused because
        // an empty fontFile stands for no --font in the functions for the single forms.
        command.fontFile = toBytes(parser.value(options.font));
        if (command.fontFile.isEmpty())
            return QStringLiteral("--font needs the name of a font file.");
    }
    if (parser.isSet(options.codePage)) {
        const QString name = parser.value(options.codePage);
        const std::optional<message::CodePage> page = message::codePageNamed(name);
        // The message quotes the name as typed: the Latin-1 text goes back to its bytes and is
        // decoded by the locale, or a name with accents would come out garbled.
        if (!page)
            return QStringLiteral("Unknown code page '%1': --code-page takes %2.")
                .arg(QString::fromLocal8Bit(toBytes(name)), message::codePageList());
        command.codePage = *page;
        // Set even when the name given is the default page, so the default chosen on purpose can
        // be told from no choice.
        command.codePageGiven = true;
    }
    if (parser.isSet(options.prefix)) {
        command.prefix = toBytes(parser.value(options.prefix));
        // The prefix begins the names in the C header, so anything but a C name would give a
        // header that does not compile.
        if (!font::isCName(command.prefix))
            return QStringLiteral("--prefix takes a C name: letters, digits and _, not starting with a digit.");
    }
    if (parser.isSet(options.firstRow)) {
        bool number = false;
        command.firstRow = parser.value(options.firstRow).toInt(&number);
        // The upper limit is the tallest font there can be, not the height of the font chosen,
        // which has not been read at this point.
        if (!number || command.firstRow < 1 || command.firstRow > font::kMaxFontHeight)
            return QStringLiteral("--first-row takes a row from 1 to %1.").arg(font::kMaxFontHeight);
    }
    return {};
}

// The whole number from `least` to `most` that `option` takes; none when it is not one.
std::optional<int> numberIn(const QCommandLineParser &parser, const QCommandLineOption &option, int least, int most)
{
    // Text such as 12x, an empty value and a number too large for an int all clear the flag and
    // give none, as does a number outside the limits. The caller words the message, since each
    // option names its limits in its own way.
    bool number = false;
    const int value = parser.value(option).toInt(&number);
    return number && value >= least && value <= most ? std::optional<int>(value) : std::nullopt;
}

// --rows, --columns, --speed, --colour and --scale into `command`'s look for
// --render, and the first three with --memory into its sign setup for
// --export-sign; the problem, empty when there is none.
QString readSignOptions(const QCommandLineParser &parser, const Options &options, CommandLine &command)
{
    // These three describe the sign itself and so go with both forms; colour and scale belong to
    // the picture, and the next loop allows them with --render alone.
    for (const QCommandLineOption *option : {&options.rows, &options.columns, &options.speed})
        if (parser.isSet(*option) && !parser.isSet(options.render) && !parser.isSet(options.exportSign))
            return QStringLiteral("--%1 goes with --render or --export-sign.").arg(option->names().constLast());
    for (const QCommandLineOption *option : {&options.colour, &options.scale})
        if (parser.isSet(*option) && !parser.isSet(options.render))
            return QStringLiteral("--%1 goes with --render.").arg(option->names().constLast());
    // A reference, so each value lands in command at once. --export-sign reads its rows, columns
    // and speed through the look too, and they are copied across at the end.
    render::SignLook &look = command.look;
    if (parser.isSet(options.rows)) {
        const std::optional<int> rows = numberIn(parser, options.rows, 1, font::kMaxFontHeight);
        // The range is not enough: 12 lies inside it, but choiceOfRows has no choice for it and
        // gives a negative number.
        if (!rows || sign::choiceOfRows(*rows) < 0)
            return QStringLiteral("--rows takes 8 or 16.");
        look.rows = *rows;
    }
    if (parser.isSet(options.columns)) {
        const std::optional<int> columns = numberIn(parser, options.columns, sign::kMinColumns, sign::kMaxColumns);
        if (!columns)
            return QStringLiteral("--columns takes a number of columns from %1 to %2.")
                .arg(sign::kMinColumns)
                .arg(sign::kMaxColumns);
        look.columns = *columns;
    }
    if (parser.isSet(options.speed)) {
        const std::optional<int> speed = numberIn(parser, options.speed, sign::kMinSpeed, sign::kMaxSpeed);
        if (!speed)
            return QStringLiteral("--speed takes a number of columns a second from %1 to %2.")
                .arg(sign::kMinSpeed)
                .arg(sign::kMaxSpeed);
        look.speed = *speed;
    }
    if (parser.isSet(options.colour)) {
        const std::optional<render::Rgb> lit = render::ledColourNamed(parser.value(options.colour));
        // The list in the message comes from the same function as the one in --help, so the two
        // name the same colours.
        if (!lit)
            return QStringLiteral("--colour takes %1.").arg(render::ledColourList());
        look.lit = *lit;
    }
    if (parser.isSet(options.scale)) {
        const std::optional<int> scale = numberIn(parser, options.scale, render::kMinScale, render::kMaxScale);
        if (!scale)
            return QStringLiteral("--scale takes a number of pixels a dot from %1 to %2.")
                .arg(render::kMinScale)
                .arg(render::kMaxScale);
        look.scale = *scale;
    }
    // --render takes what it needs from the look, and the other forms refused these options above,
    // so the sign setup is filled for --export-sign alone.
    if (!parser.isSet(options.exportSign))
        return {};
    // Options that were not given come across as the look's defaults, so both forms start from the
    // same rows, columns and speed.
    command.signSetup.rows = look.rows;
    command.signSetup.columns = look.columns;
    command.signSetup.speed = look.speed;
    // By now the value is absent, eeprom or flash, as anything else has been refused; testing for
    // flash is enough, and no --memory means eeprom.
    const std::optional<QString> &memory = command.programmerOptions.memory;
    command.signSetup.memory = memory && *memory == QLatin1String("flash") ? sign::MessageMemory::Flash
                                                                            : sign::MessageMemory::Eeprom;
    // The values are each in range by now; this last test judges them together, and its text goes
    // out as the problem.
    return sign::signSetupProblem(command.signSetup);
}

// The same file named twice, which replacing would lose; no hint helps.
CommandLine sameFile(CommandLine command, const QString &what)
{
    // The command comes in by value and keeps its other fields; run and text alone change. The
    // text reads like "scrollhex: OUT and FILE are the same file", without the pointer to --help
    // that usageError adds.
    command.run = CommandLine::Run::UsageError;
    command.text = QStringLiteral("%1: %2 are the same file").arg(command.program, what);
    return command;
}

// --programmer, --part, --port, --baud, --memory, --flash-address and
// --boot-section into `command`; the
// problem, empty when there is none.
QString readProgrammerOptions(const QCommandLineParser &parser, const Options &options, bool programming,
                              CommandLine &command)
{
    // field is a pointer to a member of ProgrammerOptions, so one loop fills a different member on
    // each turn. Options not given stay empty optionals, which the tests below pass over.
    for (const auto &[option, field] : options.programmerOptions()) {
        if (!parser.isSet(*option))
            continue;
        // --memory is the one option here that also goes with --export-sign, so it is stored
        // without --program or --read-sign. Its value is still checked below like any other.
        if (option == &options.memory && parser.isSet(options.exportSign) && !programming) {
            command.programmerOptions.*field = QString::fromLocal8Bit(toBytes(parser.value(*option)));
            continue;
        }
        // A message of its own, because the general one below would leave out --export-sign.
        if (!programming && option == &options.memory)
            return QStringLiteral("--memory goes with --program, --read-sign or --export-sign.");
        if (!programming)
            return QStringLiteral("--%1 goes with --program or --read-sign.").arg(option->names().constLast());
        // These values are kept as text, unlike file names, so the bytes are decoded by the locale
        // here.
        command.programmerOptions.*field = QString::fromLocal8Bit(toBytes(parser.value(*option)));
    }
    const ProgrammerOptions &chosen = command.programmerOptions;
    if (chosen.memory && *chosen.memory != QLatin1String("eeprom") && *chosen.memory != QLatin1String("flash"))
        return QStringLiteral("--memory takes eeprom or flash.");
    if (chosen.baud) {
        // The number is parsed just to check it; the option keeps the text that was given.
        bool number = false;
        const int baud = chosen.baud->toInt(&number);
        if (!number || baud < 1)
            return QStringLiteral("--baud takes a number of bits a second.");
    }
    // parseNumber gives nothing for text it cannot read. Whether the address suits the chip is not
    // judged here.
    if (chosen.flashAddress && !programmer::parseNumber(*chosen.flashAddress))
        return QStringLiteral("--flash-address takes an address in hex with 0x (0x7000) or decimal.");
    if (chosen.bootSection && !programmer::parseNumber(*chosen.bootSection))
        return QStringLiteral("--boot-section takes a number of bytes.");
    // --port= sets an empty value, which is not the same as leaving the option out. An empty
    // --memory or --baud has already failed its own test above.
    for (const std::optional<QString> *id : {&chosen.programmer, &chosen.part, &chosen.port})
        if (*id && (*id)->isEmpty())
            return QStringLiteral("--programmer, --part and --port need a value.");
    return {};
}

// --program FILE or --read-sign OUT.
CommandLine programmingCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
    // file holds the positional argument at this point. --program brings its FILE as the option's
    // value, so a second name beside it would be ambiguous, and --read-sign has no use for one.
    if (!command.file.isEmpty())
        return usageError(QStringLiteral("--program takes its FILE as its value; --read-sign reads no FILE."),
                          command.program);
    // conflicts has refused the two together, so the else branch can only be --read-sign.
    if (parser.isSet(options.program)) {
        command.run = CommandLine::Run::Program;
        command.file = toBytes(parser.value(options.program));
        if (command.file.isEmpty())
            return usageError(QStringLiteral("--program needs a FILE to read."), command.program);
    } else {
        command.run = CommandLine::Run::ReadSign;
        command.output = toBytes(parser.value(options.readSign));
        if (command.output.isEmpty())
            return usageError(QStringLiteral("--read-sign needs the name of the HEX file."), command.program);
    }
    return command;
}

// --export-font OUT.
CommandLine fontExportCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
    command.run = CommandLine::Run::ExportFont;
    command.output = toBytes(parser.value(options.exportFont));
    if (!command.file.isEmpty())
        return usageError(QStringLiteral("--export-font reads no FILE; the font comes with --font."), command.program);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--export-font needs the name of the header file."), command.program);
    // Writing the header over the font would destroy its source. The descriptors of standard input
    // and output go along because either name may be -. With no --font there is no file to
    // compare.
    if (!command.fontFile.isEmpty()
        && files::sameRegularFile(command.fontFile, STDIN_FILENO, command.output, STDOUT_FILENO))
        return sameFile(command, QStringLiteral("OUT and the font file"));
    return command;
}

// --render OUT FILE.
CommandLine renderCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
    command.run = CommandLine::Run::Render;
    command.output = toBytes(parser.value(options.render));
    if (command.file.isEmpty())
        return usageError(QStringLiteral("--render needs a FILE to read."), command.program);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--render needs the name of the GIF file."), command.program);
    // The GIF must replace neither of the two files that are read, so OUT is compared with FILE
    // here and with the font next.
    if (files::sameRegularFile(command.file, STDIN_FILENO, command.output, STDOUT_FILENO))
        return sameFile(command, QStringLiteral("OUT and FILE"));
    if (!command.fontFile.isEmpty()
        && files::sameRegularFile(command.fontFile, STDIN_FILENO, command.output, STDOUT_FILENO))
        return sameFile(command, QStringLiteral("OUT and the font file"));
    // One stream cannot supply both: whichever was read first would leave nothing for the other.
    if (command.file == "-" && command.fontFile == "-")
        return usageError(QStringLiteral("FILE and --font cannot both be standard input (-)."), command.program);
    return command;
}

// --check FILE.
CommandLine checkCommand(CommandLine command)
{
    // Needs no parser, as --check has no value to fetch, and no comparison of files, as this form
    // has no OUT.
    command.run = CommandLine::Run::Check;
    if (command.file.isEmpty())
        return usageError(QStringLiteral("--check needs a FILE to read."), command.program);
    if (command.file == "-" && command.fontFile == "-")
        return usageError(QStringLiteral("FILE and --font cannot both be standard input (-)."), command.program);
    return command;
}

// --export-sign OUT.
CommandLine signExportCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
    // The sign's settings were read and judged in readSignOptions, so just the names are left to
    // check. No input file is read, so OUT has nothing to be compared with.
    command.run = CommandLine::Run::ExportSign;
    command.output = toBytes(parser.value(options.exportSign));
    if (!command.file.isEmpty())
        return usageError(QStringLiteral("--export-sign reads no FILE."), command.program);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--export-sign needs the name of the header file."), command.program);
    return command;
}

// --export OUT FILE.
CommandLine exportCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
    // The font needs no comparison with OUT here, since readFontOptions refuses --font together
    // with --export.
    command.run = CommandLine::Run::Export;
    command.output = toBytes(parser.value(options.exportTo));
    if (command.file.isEmpty())
        return usageError(QStringLiteral("--export needs a FILE to read."), command.program);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--export needs the name of the HEX file."), command.program);
    // Replacing it would lose the message before it is read.
    if (files::sameRegularFile(command.file, STDIN_FILENO, command.output, STDOUT_FILENO))
        return sameFile(command, QStringLiteral("OUT and FILE"));
    return command;
}

// What the parsed arguments ask for, or the usage error they make.
CommandLine validated(const QCommandLineParser &parser, const Options &options, const QString &program)
{
    // Help and version come before the other checks, so --help answers even beside options that
    // exclude each other. An option the parser does not know has already failed before this point.
    if (parser.isSet(options.help))
        return helpFor(parser, program);
    if (parser.isSet(options.version))
        return versionFor(program);

    CommandLine command;
    command.program = program;
    const bool programming = parser.isSet(options.program) || parser.isSet(options.readSign);
    // Each step runs only while no problem has been found, so one message comes out, the first.
    // conflicts goes first because the readers take a single value for each option and would not
    // notice a repeated one.
    QString problem = conflicts(parser, options);
    if (problem.isEmpty())
        problem = readNumbers(parser, options, command);
    if (problem.isEmpty())
        problem = readFontOptions(parser, options, command);
    if (problem.isEmpty())
        problem = readProgrammerOptions(parser, options, programming, command);
    if (problem.isEmpty())
        problem = readSignOptions(parser, options, command);
    if (!problem.isEmpty())
        return usageError(problem, program);
    // Stored after the readers and before the functions for the single forms, which test it. An
    // empty argument looks the same to them as no FILE at all.
    if (!parser.positionalArguments().isEmpty())
        command.file = toBytes(parser.positionalArguments().constFirst());

    // conflicts lets at most one form through, so the order of these branches does not change the
    // result.
    if (programming)
        return programmingCommand(parser, options, command);
    if (parser.isSet(options.exportFont))
        return fontExportCommand(parser, options, command);
    if (parser.isSet(options.exportSign))
        return signExportCommand(parser, options, command);
    if (parser.isSet(options.exportTo))
        return exportCommand(parser, options, command);
    if (parser.isSet(options.render))
        return renderCommand(parser, options, command);
    if (parser.isSet(options.check))
        return checkCommand(command);
    // What is left is the window, and run keeps the value CommandLine starts with. Only FILE is
    // tested: a font from standard input is allowed here.
    if (command.file == "-")
        return usageError(QStringLiteral("Standard input (-) is read only with --export, --render or --check."), program);
    return command;
}

} // namespace

CommandLine parseCommandLine(int argc, char *argv[])
{
    // The bytes are copied, program name included, since the other overload and the Qt parser both
    // expect the name as the first entry.
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return parseCommandLine(arguments);
}

CommandLine parseCommandLine(const QByteArrayList &arguments)
{
    // Messages show the name without its directory: /usr/bin/scrollhex gives scrollhex. An empty
    // list has no first entry to take it from, hence the fixed name.
    const QString program = arguments.isEmpty() ? QStringLiteral("scrollhex")
                                                : QFileInfo(QString::fromLocal8Bit(arguments.first())).fileName();
    QCommandLineParser parser;
    const Options options;
    setUpParser(parser, options);
    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded << fromBytes(argument);
    // parse returns false and leaves the reporting to the caller, where process would print the
    // error and exit by itself. Its error text quotes options in their Latin-1 form, so it goes
    // back to bytes and is decoded by the locale.
    if (!parser.parse(decoded))
        return usageError(QString::fromLocal8Bit(toBytes(parser.errorText())), program);
    return validated(parser, options, program);
}

QByteArray errorLine(const QString &program, const QByteArray &name, const QString &reason)
{
    // The file name goes in as its own bytes, while the program name and the reason are encoded
    // for the locale. For notes.txt the line begins "scrollhex: notes.txt: " and ends in a
    // newline, ready to be written in one piece as warnOfChecks does.
    return program.toLocal8Bit() + ": " + name + ": " + reason.toLocal8Bit() + '\n';
}

} // namespace cli
