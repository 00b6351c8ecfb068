// The entry point: the arguments decide between the window and an export
// without one. Help, version, usage errors, an export in fixed-size records,
// the font's export, the GIF, the programmer's runs and a font that cannot
// be read construct no QApplication, so they start no GUI and need no display.
#include "app/windowstart.h"
#include "cli/checkrun.h"
#include "cli/commandline.h"
#include "cli/display.h"
#include "cli/exportrun.h"
#include "cli/fontrun.h"
#include "cli/programrun.h"
#include "cli/renderrun.h"
#include "cli/signrun.h"
#include "files/standardstreams.h"
#include "font/font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The window, unless there is no display to open it on or the font chosen
// for it cannot be read.
int runWindow(int argc, char *argv[], const cli::CommandLine &command)
{
    // A font that cannot be read stops the start before any window.
    font::FontRead font;
    if (const int status = cli::readChosenFont(command, font))
        return status;
    const QByteArray noDisplay = command.program.toLocal8Bit() + ": "
                               + cli::noDisplayReason(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")).toLocal8Bit() + '\n';
    if (!cli::displayToTry(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"))) {
        std::fputs(noDisplay.constData(), stderr);
        return 1;
    }
    return RunWindow(argc, argv, command, font, noDisplay);
}

// Help and version, which fail when they cannot be written.
int print(const cli::CommandLine &command)
{
    if (std::fputs(command.text.toLocal8Bit().constData(), stdout) == EOF || std::fflush(stdout) != 0) {
        const QByteArray line = cli::errorLine(command.program, "standard output", QString::fromLocal8Bit(std::strerror(errno)));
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
    const cli::CommandLine command = cli::parseCommandLine(argc, argv);
    switch (command.run) {
    case cli::CommandLine::Run::Help:
    case cli::CommandLine::Run::Version:
        return print(command);
    case cli::CommandLine::Run::UsageError:
        std::fprintf(stderr, "%s\n", command.text.toLocal8Bit().constData());
        return cli::kUsageErrorStatus;
    case cli::CommandLine::Run::Export:
        return cli::runExport(command, layOutOffscreen);
    case cli::CommandLine::Run::ExportFont:
        return cli::runFontExport(command);
    case cli::CommandLine::Run::Render:
        return cli::runRender(command);
    case cli::CommandLine::Run::Check:
        return cli::runCheck(command);
    case cli::CommandLine::Run::ExportSign:
        return cli::runSignExport(command);
    case cli::CommandLine::Run::Program:
    case cli::CommandLine::Run::ReadSign:
        return cli::runProgrammer(argc, argv, command);
    case cli::CommandLine::Run::Window:
        break;
    }
    return runWindow(argc, argv, command);
}
