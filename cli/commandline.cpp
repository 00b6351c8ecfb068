#include "commandline.h"

#include "hexfile/hexrecord.h"

#include <QCommandLineParser>
#include <QFileInfo>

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

CommandLine usageError(const QString &problem, const QString &program)
{
    CommandLine command;
    command.run = CommandLine::Run::UsageError;
    command.text = QStringLiteral("%1 Try '%2 --help'.").arg(problem, program);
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
    parser.setApplicationDescription(QStringLiteral(
        "Write a scrolling message and save it as an Intel HEX file, one record per row the editor shows."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    const QCommandLineOption exportTo(QStringLiteral("export"),
                                      QStringLiteral("Without a window, save FILE as the HEX file OUT (- for standard output)."),
                                      QStringLiteral("OUT"));
    const QCommandLineOption width(QStringLiteral("width"),
                                   QStringLiteral("With --export, wrap rows at PIXELS of text instead of the main window's width."),
                                   QStringLiteral("PIXELS"));
    const QCommandLineOption recordBytes(
        QStringLiteral("record-bytes"),
        QStringLiteral("With --export, write N data bytes a record (1 to 255) instead of one record per row."),
        QStringLiteral("N"));
    parser.addOptions({help, version, exportTo, width, recordBytes});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Text file to load (with --export, - for standard input)."),
                                 QStringLiteral("[FILE]"));

    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded << fromBytes(argument);
    if (!parser.parse(decoded))
        return usageError(QString::fromLocal8Bit(toBytes(parser.errorText())), program);

    CommandLine command;
    if (parser.isSet(help)) {
        command.run = CommandLine::Run::Help;
        // The parser's own usage line names neither form of the command.
        const QString text = parser.helpText();
        command.text = QStringLiteral("Usage: %1 [FILE]\n       %1 --export OUT [--width PIXELS | --record-bytes N] FILE")
                           .arg(program)
                       + text.mid(text.indexOf(u'\n'));
        return command;
    }
    if (parser.isSet(version)) {
        command.run = CommandLine::Run::Version;
        command.text = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(SCROLLHEX_VERSION));
        return command;
    }

    for (const QCommandLineOption *option : {&exportTo, &width, &recordBytes})
        if (parser.values(*option).size() > 1)
            return usageError(QStringLiteral("--%1 can be given once only.").arg(option->names().constLast()), program);
    if (parser.isSet(width) && parser.isSet(recordBytes))
        return usageError(QStringLiteral("--width and --record-bytes exclude each other."), program);

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QStringLiteral("Only one FILE can be given."), program);
    if (!files.isEmpty())
        command.file = toBytes(files.first());

    const struct {
        const QCommandLineOption &option;
        int most;
        QString unit;
        int &value;
    } numbers[] = {
        {width, kMaxTextWidth, QStringLiteral("pixels"), command.textWidth},
        {recordBytes, int(hexrec::kMaxRecordBytes), QStringLiteral("bytes"), command.recordBytes},
    };
    for (const auto &n : numbers) {
        if (!parser.isSet(n.option))
            continue;
        const QString problem = exportNumber(parser, n.option, parser.isSet(exportTo), n.most, n.unit, n.value);
        if (!problem.isEmpty())
            return usageError(problem, program);
    }
    if (parser.isSet(exportTo)) {
        command.run = CommandLine::Run::Export;
        command.output = toBytes(parser.value(exportTo));
        if (command.file.isEmpty())
            return usageError(QStringLiteral("--export needs a FILE to read."), program);
        if (command.output.isEmpty())
            return usageError(QStringLiteral("--export needs the name of the HEX file."), program);
        return command;
    }
    if (command.file == "-")
        return usageError(QStringLiteral("Standard input (-) is read only with --export."), program);
    return command;
}
