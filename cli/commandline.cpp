#include "commandline.h"

#include "files/samefile.h"
#include "hexfile/hexrecord.h"
#include "programmer/settings.h"
#include "sign/font.h"
#include "sign/fontheader.h"
#include "sign/freetype.h"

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
    return QString::fromLatin1(bytes);
}

QByteArray toBytes(const QString &text)
{
    return text.toLatin1();
}

// A page as --help lists it: the default marked, a name with a space quoted.
QString codePageHelpName(sign::CodePage page)
{
    const QString name = sign::codePageName(page);
    if (page == sign::kDefaultCodePage)
        return name + QStringLiteral(" (the default)");
    return name.contains(u' ') ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and exit.")};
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
        QStringLiteral("The sign's font, for the preview or --export-font: a font file in BDF, scrollhex's text "
                       "format, TrueType, OpenType, OTB or PCF (- for standard input). Without it, the built-in "
                       "5x7 font."),
        QStringLiteral("FONT")};
    QCommandLineOption fontSize{
        QStringLiteral("font-size"),
        QStringLiteral("With --font, the size in pixels of a TrueType, OpenType, OTB or PCF font (5 to 16); a "
                       "bitmap font takes the sizes it has, its smallest without it."),
        QStringLiteral("N")};
    QCommandLineOption fromUtf8{
        QStringLiteral("from-utf8"),
        QStringLiteral("With --export, read FILE as UTF-8 text and write it in the code page (--code-page), each "
                       "character it lacks as its close form or ?.")};
    QCommandLineOption strict{QStringLiteral("strict"),
                              QStringLiteral("With --from-utf8, fail instead of replacing a character.")};
    QCommandLineOption codePage{
        QStringLiteral("code-page"),
        QStringLiteral("Which glyph each byte shows: %1.").arg(sign::codePageList(codePageHelpName)),
        QStringLiteral("NAME")};
    QCommandLineOption prefix{
        QStringLiteral("prefix"),
        QStringLiteral("With --export-font, the C name every name in the header starts with (font without it)."),
        QStringLiteral("NAME")};
    QCommandLineOption firstRow{
        QStringLiteral("first-row"),
        QStringLiteral("With --export-font, the font's first row that the sign shows, counted from 1 at its top "
                       "(1 without it)."),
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
    QCommandLineOption memory{QStringLiteral("memory"), QStringLiteral("The chip's memory: eeprom or flash."),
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
        return {{&programmer, &ProgrammerOptions::programmer}, {&part, &ProgrammerOptions::part},
                {&port, &ProgrammerOptions::port}, {&baud, &ProgrammerOptions::baud},
                {&memory, &ProgrammerOptions::memory}, {&flashAddress, &ProgrammerOptions::flashAddress},
                {&bootSection, &ProgrammerOptions::bootSection}};
    }
};

void setUpParser(QCommandLineParser &parser, const Options &options)
{
    parser.addOptions({options.help, options.version, options.exportTo, options.width, options.recordBytes,
                       options.fromUtf8, options.strict, options.exportFont, options.font, options.fontSize,
                       options.codePage, options.prefix, options.firstRow, options.program, options.readSign,
                       options.programmer, options.part, options.port, options.baud, options.memory,
                       options.flashAddress, options.bootSection});
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Text file to load, or HEX file if named .hex, .ihx or .ihex (with --export, - for standard "
                       "input)."),
        QStringLiteral("[FILE]"));
}

CommandLine usageError(const QString &problem, const QString &program)
{
    CommandLine command;
    command.run = CommandLine::Run::UsageError;
    command.program = program;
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
    command.text = QStringLiteral("Usage: %1 [--font FONT] [--code-page NAME] [FILE]\n"
                                  "       %1 --export OUT [--width PIXELS | --record-bytes N] FILE\n"
                                  "       %1 --export-font OUT [--font FONT] [--code-page NAME]\n"
                                  "                 [--prefix NAME]\n"
                                  "       %1 --program FILE | --read-sign OUT [--programmer ID] [--part ID]\n"
                                  "                 [--port PORT] [--baud RATE] [--memory eeprom|flash]\n"
                                  "                 [--flash-address ADDR] [--boot-section BYTES]\n"
                                  "\n"
                                  "Write a scrolling message and save it as an Intel HEX file, one record per\n"
                                  "row the editor shows. --font and --code-page choose the sign's font for the\n"
                                  "preview, and --export-font OUT writes that font as a C header. --program\n"
                                  "puts the message on the sign's chip through avrdude; --read-sign reads it back.\n"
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
    command.text = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(SCROLLHEX_VERSION));
    return command;
}

// Reads the whole number from 1 to `most` that an option going with --export
// takes into `value`; the problem when it cannot, empty when it can.
QString exportNumber(const QCommandLineParser &parser, const QCommandLineOption &option, bool exporting, int most,
                     const QString &unit, int &value)
{
    const QString name = QStringLiteral("--") + option.names().constLast();
    if (!exporting)
        return QStringLiteral("%1 goes with --export.").arg(name);
    bool number = false;
    value = parser.value(option).toInt(&number);
    if (!number || value < 1 || value > most)
        return QStringLiteral("%1 takes a number of %2 from 1 to %3.").arg(name, unit).arg(most);
    return {};
}

// Options given twice or together that exclude each other; empty when there are none.
QString conflicts(const QCommandLineParser &parser, const Options &options)
{
    for (const QCommandLineOption *option :
         {&options.exportTo, &options.width, &options.recordBytes, &options.exportFont, &options.font,
          &options.fontSize, &options.codePage, &options.prefix, &options.firstRow, &options.program,
          &options.readSign, &options.programmer, &options.part, &options.port, &options.baud, &options.memory,
          &options.flashAddress, &options.bootSection})
        if (parser.values(*option).size() > 1)
            return QStringLiteral("--%1 can be given once only.").arg(option->names().constLast());
    int runs = 0;
    for (const QCommandLineOption *option : {&options.exportTo, &options.exportFont, &options.program, &options.readSign})
        runs += parser.isSet(*option) ? 1 : 0;
    if (runs > 1 && (parser.isSet(options.program) || parser.isSet(options.readSign)))
        return QStringLiteral("--export, --export-font, --program and --read-sign exclude each other.");
    if (parser.isSet(options.width) && parser.isSet(options.recordBytes))
        return QStringLiteral("--width and --record-bytes exclude each other.");
    if (parser.isSet(options.exportTo) && parser.isSet(options.exportFont))
        return QStringLiteral("--export and --export-font exclude each other.");
    if (parser.positionalArguments().size() > 1)
        return QStringLiteral("Only one FILE can be given.");
    return {};
}

// --width and --record-bytes into `command`; the problem, empty when there is none.
QString readNumbers(const QCommandLineParser &parser, const Options &options, CommandLine &command)
{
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
    if (parser.isSet(options.fromUtf8) && !parser.isSet(options.exportTo))
        return QStringLiteral("--from-utf8 goes with --export.");
    if (parser.isSet(options.strict) && !parser.isSet(options.fromUtf8))
        return QStringLiteral("--strict goes with --from-utf8.");
    command.fromUtf8 = parser.isSet(options.fromUtf8);
    command.strict = parser.isSet(options.strict);
    // The bytes of UTF-8 text depend on the page; any other export's do not.
    for (const QCommandLineOption *option : {&options.font, &options.fontSize, &options.codePage})
        if (parser.isSet(*option)
            && (parser.isSet(options.exportTo) || parser.isSet(options.program) || parser.isSet(options.readSign))
            && !(option == &options.codePage && command.fromUtf8))
            return QStringLiteral("--%1 goes with the window or --export-font.").arg(option->names().constLast());
    if (parser.isSet(options.fontSize)) {
        if (!parser.isSet(options.font))
            return QStringLiteral("--font-size goes with --font.");
        bool number = false;
        command.fontSize = parser.value(options.fontSize).toInt(&number);
        if (!number || command.fontSize < sign::kMinPixelSize || command.fontSize > sign::kMaxPixelSize)
            return QStringLiteral("--font-size takes a number of pixels from %1 to %2.")
                .arg(sign::kMinPixelSize)
                .arg(sign::kMaxPixelSize);
    }
    for (const QCommandLineOption *option : {&options.prefix, &options.firstRow})
        if (parser.isSet(*option) && !parser.isSet(options.exportFont))
            return QStringLiteral("--%1 goes with --export-font.").arg(option->names().constLast());
    if (parser.isSet(options.font)) {
        command.fontFile = toBytes(parser.value(options.font));
        if (command.fontFile.isEmpty())
            return QStringLiteral("--font needs the name of a font file.");
    }
    if (parser.isSet(options.codePage)) {
        const QString name = parser.value(options.codePage);
        const std::optional<sign::CodePage> page = sign::codePageNamed(name);
        if (!page)
            return QStringLiteral("Unknown code page '%1': --code-page takes %2.")
                .arg(QString::fromLocal8Bit(toBytes(name)), sign::codePageList());
        command.codePage = *page;
        command.codePageGiven = true;
    }
    if (parser.isSet(options.prefix)) {
        command.prefix = toBytes(parser.value(options.prefix));
        if (!sign::isCName(command.prefix))
            return QStringLiteral("--prefix takes a C name: letters, digits and _, not starting with a digit.");
    }
    if (parser.isSet(options.firstRow)) {
        bool number = false;
        command.firstRow = parser.value(options.firstRow).toInt(&number);
        if (!number || command.firstRow < 1 || command.firstRow > sign::kMaxFontHeight)
            return QStringLiteral("--first-row takes a row from 1 to %1.").arg(sign::kMaxFontHeight);
    }
    return {};
}

// The same file named twice, which replacing would lose; no hint helps.
CommandLine sameFile(CommandLine command, const QString &what)
{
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
    for (const auto &[option, field] : options.programmerOptions()) {
        if (!parser.isSet(*option))
            continue;
        if (!programming)
            return QStringLiteral("--%1 goes with --program or --read-sign.").arg(option->names().constLast());
        command.programmerOptions.*field = QString::fromLocal8Bit(toBytes(parser.value(*option)));
    }
    const ProgrammerOptions &chosen = command.programmerOptions;
    if (chosen.memory && *chosen.memory != QLatin1String("eeprom") && *chosen.memory != QLatin1String("flash"))
        return QStringLiteral("--memory takes eeprom or flash.");
    if (chosen.baud) {
        bool number = false;
        const int baud = chosen.baud->toInt(&number);
        if (!number || baud < 1)
            return QStringLiteral("--baud takes a number of bits a second.");
    }
    if (chosen.flashAddress && !programmer::parseNumber(*chosen.flashAddress))
        return QStringLiteral("--flash-address takes an address in hex with 0x (0x7000) or decimal.");
    if (chosen.bootSection && !programmer::parseNumber(*chosen.bootSection))
        return QStringLiteral("--boot-section takes a number of bytes.");
    for (const std::optional<QString> *id : {&chosen.programmer, &chosen.part, &chosen.port})
        if (*id && (*id)->isEmpty())
            return QStringLiteral("--programmer, --part and --port need a value.");
    return {};
}

// --program FILE or --read-sign OUT.
CommandLine programmingCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
    if (!command.file.isEmpty())
        return usageError(QStringLiteral("--program takes its FILE as its value; --read-sign reads no FILE."),
                          command.program);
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
    if (!command.fontFile.isEmpty()
        && files::sameRegularFile(command.fontFile, STDIN_FILENO, command.output, STDOUT_FILENO))
        return sameFile(command, QStringLiteral("OUT and the font file"));
    return command;
}

// --export OUT FILE.
CommandLine exportCommand(const QCommandLineParser &parser, const Options &options, CommandLine command)
{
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
    if (parser.isSet(options.help))
        return helpFor(parser, program);
    if (parser.isSet(options.version))
        return versionFor(program);

    CommandLine command;
    command.program = program;
    const bool programming = parser.isSet(options.program) || parser.isSet(options.readSign);
    QString problem = conflicts(parser, options);
    if (problem.isEmpty())
        problem = readNumbers(parser, options, command);
    if (problem.isEmpty())
        problem = readFontOptions(parser, options, command);
    if (problem.isEmpty())
        problem = readProgrammerOptions(parser, options, programming, command);
    if (!problem.isEmpty())
        return usageError(problem, program);
    if (!parser.positionalArguments().isEmpty())
        command.file = toBytes(parser.positionalArguments().constFirst());

    if (programming)
        return programmingCommand(parser, options, command);
    if (parser.isSet(options.exportFont))
        return fontExportCommand(parser, options, command);
    if (parser.isSet(options.exportTo))
        return exportCommand(parser, options, command);
    if (command.file == "-")
        return usageError(QStringLiteral("Standard input (-) is read only with --export."), program);
    return command;
}

} // namespace

CommandLine parseCommandLine(int argc, char *argv[])
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return parseCommandLine(arguments);
}

CommandLine parseCommandLine(const QByteArrayList &arguments)
{
    const QString program = arguments.isEmpty() ? QStringLiteral("scrollhex")
                                                : QFileInfo(QString::fromLocal8Bit(arguments.first())).fileName();
    QCommandLineParser parser;
    const Options options;
    setUpParser(parser, options);
    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded << fromBytes(argument);
    if (!parser.parse(decoded))
        return usageError(QString::fromLocal8Bit(toBytes(parser.errorText())), program);
    return validated(parser, options, program);
}

QByteArray errorLine(const QString &program, const QByteArray &name, const QString &reason)
{
    return program.toLocal8Bit() + ": " + name + ": " + reason.toLocal8Bit() + '\n';
}

} // namespace cli
