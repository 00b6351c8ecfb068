// scrollhex-process-bench: whole processes, timed from launch to exit and
// taking turns with a bare Qt program doing the least that the same job needs,
// so a busy machine slows both alike. See bench/README.md.
//
//   scrollhex-process-bench [RUNS]     (start-up needs an X display: xvfb-run -a)
#include "app/Unit1.h"
#include "app/windowrows.h"
#include "bench/benchlib.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Command = std::vector<std::string>;

// The caller's environment with QT_QPA_PLATFORM set to `platform`, or removed.
std::vector<std::string> environmentWith(const char *platform)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    if (platform)
        env.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> out;
    for (std::string &s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Milliseconds from launch to exit; the output goes nowhere.
double runMs(Command command, std::vector<std::string> env)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv = pointers(command);
    std::vector<char *> envp = pointers(env);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        bench::fail("cannot start a program");
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
        bench::fail("a timed program failed");
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A and B in turn, after two warm-up rounds; the ratio is the median of each
// round's A / B. A target of 0: none.
void compare(const char *what, const Command &a, const char *baseline, const Command &b,
             const std::vector<std::string> &env, int runs, double target)
{
    std::vector<double> ta, tb, ratios;
    for (int i = -2; i < runs; ++i) {
        const double x = runMs(a, env);
        const double y = runMs(b, env);
        if (i < 0)
            continue;
        ta.push_back(x);
        tb.push_back(y);
        ratios.push_back(x / y);
    }
    const double ratio = median(ratios);
    std::printf("%-34s %6.1f ms | %-16s %6.1f ms | %5.2fx | ", what, median(ta), baseline, median(tb), ratio);
    if (target > 0)
        std::printf("target <= %.2fx %s\n", target, ratio <= target ? "met" : "NOT MET");
    else
        std::printf("no target\n");
    std::fflush(stdout);

    char value[32], against[64], times[32], limit[48];
    std::snprintf(value, sizeof value, "%.1f ms", median(ta));
    std::snprintf(against, sizeof against, "%s, %.1f ms", baseline, median(tb));
    std::snprintf(times, sizeof times, "%.2fx", ratio);
    if (target > 0)
        std::snprintf(limit, sizeof limit, "<= %gx, %s", target, ratio <= target ? "met" : "NOT MET");
    else
        std::snprintf(limit, sizeof limit, "none");
    bench::summaryRow(what, value, against, times, limit);
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string text = QFile::encodeName(dir.filePath("lines.txt")).toStdString();
    const std::string out = QFile::encodeName(dir.filePath("lines.hex")).toStdString();
    bench::writeFile(dir.filePath("lines.txt"), bench::rowsText(65536, 1));
    const std::string textWidth = std::to_string(windowTextWidth());
    const std::string editorWidth = std::to_string(mainWindowBounds().width());

    std::printf("scrollhex-process-bench: whole processes, medians of %d runs each in turn, after 2 warm-up rounds\n",
                runs);
    const Command exportCommand{SCROLLHEX_PROGRAM, "--export", out, text};
    compare("1 --export, 64 KiB of lines", exportCommand, "bare editor", {BARE_EDITOR_PROGRAM, text, editorWidth},
            environmentWith(nullptr), runs, 1.2);
    compare("1 --export, 64 KiB of lines", exportCommand, "bare QTextLayout", {BARE_TEXTLAYOUT_PROGRAM, text, textWidth},
            environmentWith(nullptr), runs, 0);
    if (display.isEmpty())
        std::printf("2 start-up: skipped, no X display (run it under xvfb-run -a)\n");
    else {
        std::vector<std::string> startupEnv = environmentWith("xcb");
        startupEnv.push_back(std::string("LD_PRELOAD=") + FIRST_PAINT_MODULE);
        compare("2 start-up to a visible window", {SCROLLHEX_PROGRAM}, "bare window", {BARE_WINDOW_PROGRAM},
                startupEnv, runs, 1.15);
    }

    // Records of 16 bytes need no layout: against objcopy writing the same
    // bytes (the message and its marker) as 16-byte records too. No target:
    // starting any Qt program costs more than objcopy's whole run. Both write
    // into memory: scrollhex flushes a file to disk before it replaces the
    // old one, objcopy does not, and the disk is not what is measured here.
    QTemporaryDir shm(QStringLiteral("/dev/shm/scrollhex-process-bench-XXXXXX"));
    const QTemporaryDir &fast = shm.isValid() ? shm : dir;
    QByteArray data = bench::rowsText(65536, 1).replace("\r\n", "") + '1';
    bench::writeFile(fast.filePath("data.bin"), data);
    const std::string dataFile = QFile::encodeName(fast.filePath("data.bin")).toStdString();
    const std::string objcopyOut = QFile::encodeName(fast.filePath("objcopy.hex")).toStdString();
    const std::string recordsOut = QFile::encodeName(fast.filePath("records.hex")).toStdString();
    compare("3 --export --record-bytes 16", {SCROLLHEX_PROGRAM, "--export", recordsOut, "--record-bytes", "16", text},
            "objcopy", {"/usr/bin/objcopy", "-I", "binary", "-O", "ihex", dataFile, objcopyOut},
            environmentWith(nullptr), runs, 0);
    bench::printSummary();
    return 0;
}
