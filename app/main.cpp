// The entry point: the arguments decide between the window and an export
// without one; help, version, usage errors and an export in fixed-size
// records need neither, nor any of Qt's GUI libraries, which only the window
// part loads (app/windowmain.h).
#include "app/windowmain.h"
#include "cli/commandline.h"
#include "cli/exportrun.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

// Where the window part is: beside the program in a build folder, in its
// library folder once installed.
QByteArrayList windowPartCandidates()
{
    const QString dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return {QFile::encodeName(dir + QLatin1String("/" SCROLLHEX_WINDOW_PART_FROM_BINDIR)),
            QFile::encodeName(dir + QLatin1String("/" SCROLLHEX_WINDOW_PART))};
}

int runWindowPart(int argc, char *argv[], const CommandLine &command)
{
    QByteArray errors;
    for (const QByteArray &path : windowPartCandidates()) {
        void *part = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!part) {
            errors = ::dlerror();
            continue;
        }
        const auto windowMain = reinterpret_cast<WindowMain>(::dlsym(part, SCROLLHEX_WINDOW_MAIN));
        if (!windowMain) {
            errors = ::dlerror();
            continue;
        }
        return windowMain(argc, argv, &command);
    }
    std::fprintf(stderr, "scrollhex: cannot load its window part: %s\n", errors.constData());
    return 1;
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
        // Records of a fixed size do not depend on the rows: nothing to lay out.
        if (command.recordBytes > 0)
            return RunExport(command, {});
        break;
    case CommandLine::Run::Window:
        break;
    }
    return runWindowPart(argc, argv, command);
}
