// scrollhex-bench: the editor's heavy paths timed against plain Qt doing the
// least that the same job needs, on the same widget in the same run, so the
// ratios hold on any machine. Run it by hand; see bench/README.md.
//
//   scrollhex-bench                        every area, in the order below
//   scrollhex-bench AREA...                only those areas (e.g. export)
//   scrollhex-bench --load-memory FILE     loads FILE once, prints peak RSS
//   scrollhex-bench --load-memory-baseline FILE
//                                          the same process without the load
//   scrollhex-bench --preview-memory FILE  the window with FILE and the sign
//                                          preview open, prints peak RSS
//   scrollhex-bench --preview-memory-baseline FILE
//                                          the same with the preview never opened

#include "bench/benchlib.h"

#include "editor/memo.h"

#include <QApplication>
#include <QFontInfo>
#include <QTemporaryDir>

#include <cstdio>

void benchExport(bench::Env &env);
void benchLastLine(bench::Env &env);
void benchEnter(bench::Env &env);
void benchLoad(bench::Env &env);
void benchOpenHex(bench::Env &env);
void benchLongWord(bench::Env &env);
void benchSignFrame(bench::Env &env);
void benchPreview(bench::Env &env);
void benchSignFont(bench::Env &env);
void benchFreeTypeFont(bench::Env &env);
void benchProgram(bench::Env &env);
void benchRenderGif(bench::Env &env);
int loadMemoryRun(bool load, const QString &file);
int previewMemoryRun(bool open, const QString &file);

namespace {

struct Area {
    const char *name;
    void (*run)(bench::Env &);
};

// A full run runs them all in this order. A new area: its file in
// CMakeLists.txt, its declaration above and one line here.
const Area kAreas[] = {
    {"export", benchExport},
    {"lastline", benchLastLine},
    {"enter", benchEnter},
    {"load", benchLoad},
    {"openhex", benchOpenHex},
    {"signframe", benchSignFrame},
    {"longword", benchLongWord},
    {"preview", benchPreview},
    {"signfont", benchSignFont},
    {"program", benchProgram},
    {"freetype", benchFreeTypeFont},
    {"render", benchRenderGif},
};

constexpr qsizetype kMessageBytes = 65000;

const Area *findArea(const QString &name)
{
    for (const Area &a : kAreas)
        if (name == QLatin1String(a.name))
            return &a;
    return nullptr;
}

int usage()
{
    std::fprintf(stderr, "usage: scrollhex-bench [AREA...] | --load-memory FILE | --load-memory-baseline FILE"
                         " | --preview-memory FILE | --preview-memory-baseline FILE\nareas:");
    for (const Area &a : kAreas)
        std::fprintf(stderr, " %s", a.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Real layout without a display: the offscreen platform with real fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && (args[1] == QLatin1String("--load-memory") || args[1] == QLatin1String("--load-memory-baseline")))
        return loadMemoryRun(args[1] == QLatin1String("--load-memory"), args[2]);
    if (args.size() == 3 && (args[1] == QLatin1String("--preview-memory") || args[1] == QLatin1String("--preview-memory-baseline")))
        return previewMemoryRun(args[1] == QLatin1String("--preview-memory"), args[2]);

    std::vector<const Area *> chosen;
    for (int i = 1; i < args.size(); ++i) {
        const Area *a = findArea(args[i]);
        if (!a)
            return usage();
        chosen.push_back(a);
    }
    if (chosen.empty())
        for (const Area &a : kAreas)
            chosen.push_back(&a);

    QTemporaryDir dir;
    if (!dir.isValid())
        bench::fail("no temporary folder");

    TMemo memo;
    bench::showEditor(memo);
    const QFontInfo fi(memo.font());
    std::printf("scrollhex-bench: Qt %s, platform %s, editor %dx%d (viewport %dx%d), font %s %dpt; medians of 21 runs (101 for 2), warmed up\n",
                qVersion(), qPrintable(QGuiApplication::platformName()), memo.width(), memo.height(),
                memo.viewport()->width(), memo.viewport()->height(), qPrintable(fi.family()), fi.pointSize());

    bench::Env env{memo, dir.path(), {
        {bench::rowsText(kMessageBytes, 1), "a", "lines"},
        {bench::paragraphText(kMessageBytes, 2), "b", "1 paragraph"},
    }};
    for (const Area *a : chosen) {
        a->run(env);
        std::fflush(stdout);
    }
    bench::printSummary();
    return bench::gSink == 42 ? 1 : 0;
}
