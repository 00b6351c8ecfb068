// The entry point: the arguments decide between the window and an export
// without one. Help, version, usage errors, an export in fixed-size records,
// the font's export and a font that cannot be read construct no
// QApplication, so they start no GUI and need no display.
#include "app/Unit1.h"
#include "app/windowrows.h"
#include "app/windowstart.h"
#include "cli/commandline.h"
#include "cli/display.h"
#include "cli/exportrun.h"
#include "cli/fontrun.h"
#include "editor/memoexport.h"
#include "files/standardstreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// Qt's messages while it connects to the display, held back: when it cannot
// connect, one line says so in place of Qt's several and its abort.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler gPassOn = nullptr;
QList<HeldMessage> gHeld;
QByteArray gNoDisplayLine;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs(gNoDisplayLine.constData(), stderr);
        ::_exit(1);  // before Qt aborts
    }
    gHeld.append({type, context.category, text});
}

class DisplayConnection {
public:
    explicit DisplayConnection(const QByteArray &noDisplayLine)
    {
        gNoDisplayLine = noDisplayLine;
        gPassOn = qInstallMessageHandler(holdMessage);
    }
    // Connected: what Qt said meanwhile goes out as it would have.
    ~DisplayConnection()
    {
        qInstallMessageHandler(gPassOn);
        for (const HeldMessage &message : std::as_const(gHeld))
            gPassOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
        gHeld.clear();
    }
};

QByteArray noDisplayLine(const QString &program)
{
    return program.toLocal8Bit() + ": " + NoDisplayReason(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")).toLocal8Bit()
         + '\n';
}

int runWindow(int argc, char *argv[], const CommandLine &command)
{
    // A font that cannot be read stops the start before any window.
    sign::SignFont font;
    if (const int status = ReadChosenFont(command, font))
        return status;
    if (!DisplayToTry(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"))) {
        std::fputs(noDisplayLine(command.program).constData(), stderr);
        return 1;
    }
    std::optional<DisplayConnection> connecting(std::in_place, noDisplayLine(command.program));
    TApplication application(argc, argv);
    connecting.reset();
    TForm1 form;
    Form1 = &form;
    StartWindow(form, command, font);
    form.show();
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

// Help and version, which fail when they cannot be written.
int print(const CommandLine &command)
{
    if (std::fputs(command.text.toLocal8Bit().constData(), stdout) == EOF || std::fflush(stdout) != 0) {
        const QByteArray line = ErrorLine(command.program, "standard output", QString::fromLocal8Bit(std::strerror(errno)));
        std::fputs(line.constData(), stderr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything opens a file that could take a closed one's number.
    files::holdClosedStandardStreams();
    const CommandLine command = ParseCommandLine(argc, argv);
    switch (command.run) {
    case CommandLine::Run::Help:
    case CommandLine::Run::Version:
        return print(command);
    case CommandLine::Run::UsageError:
        std::fprintf(stderr, "%s\n", command.text.toLocal8Bit().constData());
        return kUsageErrorStatus;
    case CommandLine::Run::Export:
        return RunExport(command, layOutOffscreen);
    case CommandLine::Run::ExportFont:
        return RunFontExport(command);
    case CommandLine::Run::Window:
        break;
    }
    return runWindow(argc, argv, command);
}
