// The entry point: the arguments decide between the window and an export
// without one; help, version and usage errors need neither.
#include "app/Unit1.h"
#include "app/windowrows.h"
#include "cli/commandline.h"
#include "cli/exportrun.h"

#include <QTimer>
#include <cstdio>

namespace {

int runWindow(int argc, char *argv[], const QByteArray &file)
{
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    if (!file.isEmpty())
        QTimer::singleShot(0, &form, [&] { CallHandler([&] { form.OpenNamedFile(file); }); });
    application.Run();
    Form1 = nullptr;
    return 0;
}

// Only laying out the rows needs Qt's GUI, and never a display.
void layOutOffscreen(const AnsiString &text, int textWidth, const std::function<void(TStrings &)> &use)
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
    WithWindowRows(text, textWidth, use);
}

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine command = ParseCommandLine(argc, argv);
    switch (command.run) {
    case CommandLine::Run::Help:
    case CommandLine::Run::Version:
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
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
