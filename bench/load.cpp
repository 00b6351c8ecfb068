// 4. Loading a 1 MiB file: time against setPlainText, and peak memory against
// the same process without the load (this program in a memory mode).
#include "bench/benchlib.h"

#include "editor/memo.h"
#include "editor/textload.h"
#include "message/charset.h"

#include <QCoreApplication>

#include <cstdio>

using namespace bench;

namespace {

// 1,048,576 bytes: the length asked of rowsText and the divisor of the memory ratio.
constexpr qsizetype kLoadBytes = 1 << 20;

} // namespace

// The timing runs here, on a TMemo and a QPlainTextEdit in turn. The memory figures come from
// child processes, because a process's peak does not fall again and this one has already held both
// editors and all the texts.
void benchLoad(Env &env)
{
    // Two texts that differ, loaded in turn: loading the text already shown
    // does nothing by design.
    const QString files[2] = {env.dir + QStringLiteral("/load0.txt"), env.dir + QStringLiteral("/load1.txt")};
    AnsiString loadedText[2];
    // Decoded ahead of the timing, so setPlainText is charged neither for reading the file nor for
    // decoding it.
    QString decoded[2];
    for (int k = 0; k < 2; ++k) {
        const QByteArray text = rowsText(kLoadBytes, 100 + k);
        writeFile(files[k], text);
        loadedText[k] = files::readTextFile(files[k]);
        decoded[k] = message::decode(loadedText[k]);
        // Counts on one decoded character for each byte, line breaks included.
        if (decoded[k].size() != kLoadBytes)
            fail("the sample file did not load whole");
    }

    TMemo memo;
    showEditor(memo);
    QPlainTextEdit plain;
    makeLikeMemo(plain);
    showEditor(plain);

    const Timing t{2, 21};
    // Counts finished loads so that (loads - 1) % 2 picks the text shown last: after 3 loads it is
    // 2 % 2 = 0, the first file. This needs i to run 0, 1, 2 in step with the loads.
    int loads = 0;
    const std::vector<double> ms = mediansMs(t, {
        {[&](int i) { loadText(memo, files::readTextFile(files[i % 2])); }, {}, [&](int) { ++loads; }},
        {[&](int i) { plain.setPlainText(decoded[i % 2]); }},
        // Where the load's time goes beyond setting the text.
        {[&](int i) { sink(quint64(files::readTextFile(files[i % 2]).size())); }},
        // The no-change check at its dearest: the text shown, whole.
        {[&](int) {
            if (!memo.Lines->HasText(loadedText[(loads - 1) % 2]))
                fail("the no-change check missed the text shown");
        }},
    });
    if (message::decode(memo.Lines->Text()) != decoded[(loads - 1) % 2])
        fail("the file did not load");
    const double loadMs = ms[0], plainMs = ms[1], readMs = ms[2], sameMs = ms[3];

    char what[128];
    std::snprintf(what, sizeof what, "4  load %lld B file: readTextFile + loadText", (long long)kLoadBytes);
    ratioLine(what, loadMs, "setPlainText", plainMs, 1.5);
    infoLine("4    readTextFile", readMs);
    infoLine("4    loadText's no-change check, text shown", sameMs);

    // Loaded and baseline runs alternate, and the median of three drops a single outlier on either
    // side.
    std::vector<long> loaded, base;
    for (int i = 0; i < 3; ++i) {
        loaded.push_back(childPeakKiB(QStringLiteral("--load-memory"), files[0]));
        base.push_back(childPeakKiB(QStringLiteral("--load-memory-baseline"), files[0]));
    }
    const long loadedKiB = medianOf(loaded);
    const long baseKiB = medianOf(base);
    const double extraMiB = double(loadedKiB - baseKiB) / 1024;
    // KiB to bytes, then over the file size: 10240 KiB extra gives 10485760 / 1048576 = 10.00x.
    const double ratio = double(loadedKiB - baseKiB) * 1024 / double(kLoadBytes);
    std::printf("%-48s %9.1f MiB | peak %ld - no-load peak %ld KiB | %6.2fx file size | target <= 20x   %s\n",
                "4  load memory peak over a no-load run", extraMiB, loadedKiB, baseKiB, ratio,
                ratio <= 20 ? "met" : "NOT MET");
    char value[32], against[64], times[32];
    std::snprintf(value, sizeof value, "%.1f MiB", extraMiB);
    std::snprintf(against, sizeof against, "the file's size, %.1f MiB", double(kLoadBytes) / (1024 * 1024));
    std::snprintf(times, sizeof times, "%.2fx", ratio);
    summaryRow("4 load memory peak over a no-load run", value, against, times,
               ratio <= 20 ? "<= 20x, met" : "<= 20x, NOT MET");
}

// Both modes build and show the same editor, so subtracting their peaks leaves out what start-up
// takes.
int loadMemoryRun(bool load, const QString &file)
{
    TMemo memo;
    showEditor(memo);
    if (load) {
        loadText(memo, files::readTextFile(file));
        // Lets queued layout and paint events run first, so their memory counts in the peak.
        QCoreApplication::processEvents();
        // An empty QTextDocument already counts 1 character, its final paragraph separator.
        if (memo.document()->characterCount() < 2)
            fail("nothing was loaded");
    }
    std::printf("peak_rss_kib %ld\n", peakRssKiB());
    return 0;
}
