// The entry point: the arguments decide between the window and an export
// without one. Help, version, usage errors and an export in fixed-size
// records construct no QApplication, so they start no GUI and need no display.
#include "app/Unit1.h"
#include "app/windowrows.h"
#include "cli/commandline.h"
#include "cli/exportrun.h"
#include "editor/memoexport.h"

#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int runWindow(int argc, char *argv[], const QByteArray &file)
{
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    if (!file.isEmpty())
        QTimer::singleShot(0, &form, [&] { CallHandler([&] { form.openNamedFile(file); }); });
    application.Run();
    Form1 = nullptr;
    return 0;
}

// Only laying out the rows needs Qt's GUI, and never a display.
QList<QByteArray> layOutOffscreen(const QByteArray &text, int textWidth)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notices (a missing runtime folder and the like) are no errors of the export.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    int argc = 1;
    char name[] = "scrollhex";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QList<QByteArray> rows;
    WithWindowRows(text, textWidth, [&](TStrings &lines) { rows = RowsWithEndMarker(lines); });
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine command = ParseCommandLine(argc, argv);
    switch (command.run) {
    case CommandLine::Run::Help:
    case CommandLine::Run::Version:
        if (std::fputs(command.text.toLocal8Bit().constData(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "scrollhex: cannot write to standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    case CommandLine::Run::UsageError:
        std::fprintf(stderr, "%s\n", command.text.toLocal8Bit().constData());
        return kUsageErrorStatus;
    case CommandLine::Run::Export:
        return RunExport(command, layOutOffscreen);
    case CommandLine::Run::Window:
        break;
    }
    return runWindow(argc, argv, command.file);
}
