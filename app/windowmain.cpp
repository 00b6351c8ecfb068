#include "app/windowmain.h"

#include "app/Unit1.h"
#include "app/windowrows.h"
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

extern "C" Q_DECL_EXPORT int scrollhexWindowMain(int argc, char *argv[], const CommandLine *command)
{
    if (command->run == CommandLine::Run::Export)
        return RunExport(*command, layOutOffscreen);
    return runWindow(argc, argv, command->file);
}
