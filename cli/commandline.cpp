#include "commandline.h"

#include "files/samefile.h"
#include "hexfile/hexrecord.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <unistd.h>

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
};

void setUpParser(QCommandLineParser &parser, const Options &options)
{
    parser.addOptions({options.help, options.version, options.exportTo, options.width, options.recordBytes});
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
    // The parser's own usage line names neither form of the command, and its
    // description would run past 79 columns.
    const QString text = parser.helpText();
    command.text = QStringLiteral("Usage: %1 [FILE]\n"
                                  "       %1 --export OUT [--width PIXELS | --record-bytes N] FILE\n"
                                  "\n"
                                  "Write a scrolling message and save it as an Intel HEX file, one record per\n"
                                  "row the editor shows.\n"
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
    for (const QCommandLineOption *option : {&options.exportTo, &options.width, &options.recordBytes})
        if (parser.values(*option).size() > 1)
            return QStringLiteral("--%1 can be given once only.").arg(option->names().constLast());
    if (parser.isSet(options.width) && parser.isSet(options.recordBytes))
        return QStringLiteral("--width and --record-bytes exclude each other.");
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
        {options.recordBytes, int(hexrec::kMaxRecordBytes), QStringLiteral("bytes"), command.recordBytes},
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

// What the parsed arguments ask for, or the usage error they make.
CommandLine validated(const QCommandLineParser &parser, const Options &options, const QString &program)
{
    if (parser.isSet(options.help))
        return helpFor(parser, program);
    if (parser.isSet(options.version))
        return versionFor(program);

    CommandLine command;
    command.program = program;
    QString problem = conflicts(parser, options);
    if (problem.isEmpty())
        problem = readNumbers(parser, options, command);
    if (!problem.isEmpty())
        return usageError(problem, program);
    if (!parser.positionalArguments().isEmpty())
        command.file = toBytes(parser.positionalArguments().constFirst());

    if (!parser.isSet(options.exportTo)) {
        if (command.file == "-")
            return usageError(QStringLiteral("Standard input (-) is read only with --export."), program);
        return command;
    }
    command.run = CommandLine::Run::Export;
    command.output = toBytes(parser.value(options.exportTo));
    if (command.file.isEmpty())
        return usageError(QStringLiteral("--export needs a FILE to read."), program);
    if (command.output.isEmpty())
        return usageError(QStringLiteral("--export needs the name of the HEX file."), program);
    if (files::sameRegularFile(command.file, STDIN_FILENO, command.output, STDOUT_FILENO)) {
        // Replacing it would lose the message before it is read; no hint helps.
        command.run = CommandLine::Run::UsageError;
        command.text = QStringLiteral("%1: OUT and FILE are the same file").arg(program);
    }
    return command;
}

} // namespace

CommandLine ParseCommandLine(int argc, char *argv[])
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return ParseCommandLine(arguments);
}

CommandLine ParseCommandLine(const QByteArrayList &arguments)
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

QByteArray ErrorLine(const QString &program, const QByteArray &name, const QString &reason)
{
    return program.toLocal8Bit() + ": " + name + ": " + reason.toLocal8Bit() + '\n';
}
