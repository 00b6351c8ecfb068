// scrollhex-bench: the editor's heavy paths (export, Enter, loading) timed
// against plain Qt doing the least that the same job needs, on the same widget
// in the same run, so the ratios hold on any machine. Run it by hand; see
// bench/README.md for what each line means.
//
//   scrollhex-bench                        every figure
//   scrollhex-bench --load-memory FILE     loads FILE once, prints peak RSS
//   scrollhex-bench --load-memory-baseline FILE
//                                          the same process without the load

#include "app/Unit1.h"
#include "editor/memo.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"
#include "export/hexexport.h"
#include "export/hexrecord.h"
#include "export/outputfile.h"
#include "vcl/charset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 688;
constexpr int kHeight = 434;
constexpr qsizetype kMessageBytes = 65000;
constexpr qsizetype kLoadBytes = 1 << 20;

// Results are folded in here so the compiler cannot drop the measured work.
volatile quint64 gSink = 0;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "scrollhex-bench: %s\n", what);
    std::exit(2);
}

// ---- the widgets, set up as the application does --------------------------

// The main window's own font, so the rows are those a user sees.
QFont appFont()
{
    static const QFont font = TForm1().font();
    return font;
}

void showEditor(QPlainTextEdit &edit)
{
    edit.setFont(appFont());
    edit.resize(kWidth, kHeight);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        fail("the editor was never shown");
    QCoreApplication::processEvents();
}

// A plain editor that wraps like TMemo, so both lay out the same rows.
void makeLikeMemo(QPlainTextEdit &edit)
{
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// ---- messages: capital words, as they are typed ---------------------------

QByteArray word(std::mt19937 &rng)
{
    QByteArray w(1 + int(rng() % 9), Qt::Uninitialized);
    for (char &c : w)
        c = char('A' + rng() % 26);
    return w;
}

// Cut to exactly `size` bytes, ending in a letter so no row ends blank.
QByteArray cutTo(QByteArray text, qsizetype size)
{
    text.truncate(size);
    for (qsizetype i = text.size() - 1; i >= 0 && !(text[i] >= 'A' && text[i] <= 'Z'); --i)
        text[i] = 'X';
    return text;
}

// Rows of 60 to 80 characters joined with CR LF.
QByteArray rowsText(qsizetype size, unsigned variant)
{
    std::mt19937 rng(variant);
    QByteArray text;
    text.reserve(size + 100);
    while (text.size() < size) {
        const int target = 60 + int(rng() % 21);
        QByteArray row = word(rng);
        while (row.size() < target) {
            const QByteArray w = word(rng);
            if (row.size() + 1 + w.size() > 80)
                break;
            row += ' ' + w;
        }
        if (!text.isEmpty())
            text += "\r\n";
        text += row;
    }
    return cutTo(text, size);
}

// One paragraph: the editor wraps it into rows itself.
QByteArray paragraphText(qsizetype size, unsigned variant)
{
    std::mt19937 rng(variant);
    QByteArray text;
    text.reserve(size + 20);
    while (text.size() < size) {
        if (!text.isEmpty())
            text += ' ';
        text += word(rng);
    }
    return cutTo(text, size);
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail("cannot write a sample file");
}

// ---- timing ---------------------------------------------------------------

struct Timing {
    int warmups;
    int reps;
};

// One measured step: `body` is timed; `before` and `after` run untimed around
// it (setting up, undoing). Each gets the number of the repetition.
struct Case {
    std::function<void(int)> body;
    std::function<void(int)> before = {};
    std::function<void(int)> after = {};
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Median in milliseconds of each case. The cases take turns, one repetition
// each per round, so a busy machine slows all of them alike and the ratios
// between them hold. Pending events (painting) are served after every step
// so each one starts from a settled widget.
std::vector<double> mediansMs(Timing t, const std::vector<Case> &cases)
{
    std::vector<std::vector<double>> ms(cases.size());
    for (int i = 0; i < t.warmups + t.reps; ++i) {
        for (size_t c = 0; c < cases.size(); ++c) {
            if (cases[c].before)
                cases[c].before(i);
            QElapsedTimer timer;
            timer.start();
            cases[c].body(i);
            const qint64 ns = timer.nsecsElapsed();
            if (cases[c].after)
                cases[c].after(i);
            QCoreApplication::processEvents();
            if (i >= t.warmups)
                ms[c].push_back(double(ns) / 1e6);
        }
    }
    std::vector<double> medians;
    for (const auto &m : ms)
        medians.push_back(median(m));
    return medians;
}

// ---- output ---------------------------------------------------------------

void line(const char *what, double ms, double target)
{
    std::printf("%-48s %9.3f ms                                | target <= %g ms   %s\n", what, ms, target,
                ms <= target ? "met" : "NOT MET");
}

void ratioLine(const char *what, double ms, const char *baseName, double baseMs, double target)
{
    const double ratio = ms / baseMs;
    if (target > 0)
        std::printf("%-48s %9.3f ms | %-18s %9.3f ms | %6.2fx | target <= %gx   %s\n", what, ms, baseName, baseMs,
                    ratio, target, ratio <= target ? "met" : "NOT MET");
    else
        std::printf("%-48s %9.3f ms | %-18s %9.3f ms | %6.2fx | no target\n", what, ms, baseName, baseMs, ratio);
}

void infoLine(const char *what, double ms)
{
    std::printf("%-48s %9.3f ms   share of the line above, no target\n", what, ms);
}

// ---- plain-Qt baselines ---------------------------------------------------

// Hands every displayed row's text, read with Qt's own calls, to `use`.
template <class Use>
void forEachRow(QPlainTextEdit &edit, Use &&use)
{
    QTextDocument *doc = edit.document();
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(doc->documentLayout());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        layout->ensureBlockLayout(b);
        const QString text = b.text();
        const QTextLayout *tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine row = tl->lineAt(i);
            use(QStringView(text).mid(row.textStart(), row.textLength()));
        }
    }
}

std::vector<QByteArray> rowsOf(QPlainTextEdit &edit)
{
    std::vector<QByteArray> rows;
    forEachRow(edit, [&](QStringView row) { rows.push_back(row.toLatin1()); });
    return rows;
}

// The baseline: all rows collected into one text.
quint64 walkRows(QPlainTextEdit &edit)
{
    QByteArray bytes;
    quint64 rows = 0;
    forEachRow(edit, [&](QStringView row) {
        bytes += row.toLatin1();
        ++rows;
    });
    return rows + quint64(bytes.size());
}

// Edits the document the way TMemoStrings::Put does: without undo.
void editWithoutUndo(QPlainTextEdit &edit, const std::function<void(QTextCursor &)> &change)
{
    QTextDocument *doc = edit.document();
    QTextCursor cursor(doc);
    doc->setUndoRedoEnabled(false);
    change(cursor);
    doc->setUndoRedoEnabled(true);
}

// Removes the last `n` characters (a line break counts one).
void chopEnd(QPlainTextEdit &edit, int n)
{
    editWithoutUndo(edit, [n](QTextCursor &c) {
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n);
        c.removeSelectedText();
    });
}

// ---- 1. export ------------------------------------------------------------

void benchExport(TMemo &memo, const QByteArray &message, const char *label, const char *kind, const QString &dir)
{
    LoadText(memo, message);
    const int rows = memo.Lines->Count();
    const QString hexName = dir + QStringLiteral("/message.hex");
    const Timing t{3, 21};

    // The same export into memory-backed storage, where fsync costs nothing:
    // what is left is the export's own work, free of the disk's mood.
    QTemporaryDir shm(QStringLiteral("/dev/shm/scrollhex-bench-XXXXXX"));
    const QString shmHexName = shm.isValid() ? shm.path() + QStringLiteral("/message.hex") : hexName;
    const std::vector<QByteArray> rowTexts = rowsOf(memo);
    std::string hex;
    QByteArray hexBytes;
    const std::vector<double> ms = mediansMs(t, {
        {[&](int) { ExportHex(*memo.Lines, hexName); }},
        {[&](int) { ExportHex(*memo.Lines, shmHexName); }},
        // Baselines: reading the rows with Qt's calls, and the same after
        // the relayout that any edit of the last paragraph costs.
        {[&](int) { gSink = gSink + walkRows(memo); }},
        {[&](int) {
            editWithoutUndo(memo, [](QTextCursor &c) {
                c.movePosition(QTextCursor::End);
                c.insertText(QStringLiteral("1"));
                c.deletePreviousChar();
            });
            gSink = gSink + walkRows(memo);
        }},
        // Where the export's time goes: reading the rows through the list,
        // the marker going in and out, the records, the file.
        {[&](int) {
            const int n = memo.Lines->Count();
            for (int i = 0; i < n; ++i)
                gSink = gSink + quint64(memo.Lines->Get(i).size());
        }},
        {[&](int) {
            int last = memo.Lines->Count() - 1;
            memo.Lines->Put(last, memo.Lines->Get(last) + '1');
            last = memo.Lines->Count() - 1;
            memo.Lines->Put(last, memo.Lines->Get(last).chopped(1));
        }},
        {[&](int) {
            hex.clear();
            std::uint32_t address = 0;
            for (const QByteArray &r : rowTexts) {
                hex += hexrec::lineRecords(address, std::string_view(r.constData(), size_t(r.size())));
                address += std::uint32_t(r.size());
            }
            hex += hexrec::endRecord();
        }, {}, [&](int) { hexBytes = QByteArray::fromStdString(hex); }},
        {[&](int) {
            OutputFile out(dir + QStringLiteral("/plain.hex"));
            out.write(hexBytes);
            out.commit();
        }},
    });
    if (memo.Lines->Text() != message)
        fail("the export changed the text");
    if (QFileInfo(hexName).size() < 2 * message.size())
        fail("the HEX file is too short");
    const double exportMs = ms[0], shmMs = ms[1], walkMs = ms[2], relayoutMs = ms[3], listMs = ms[4],
                 markerMs = ms[5], recordsMs = ms[6], fileMs = ms[7];

    char what[128];
    std::snprintf(what, sizeof what, "1%s export %lld B, %s, %d rows", label, (long long)message.size(), kind, rows);
    ratioLine(what, exportMs, "row walk", walkMs, 2);
    std::snprintf(what, sizeof what, "1%s export vs Qt's relayout + row walk", label);
    ratioLine(what, exportMs, "append/remove+walk", relayoutMs, 0);
    std::snprintf(what, sizeof what, "1%s export to %s", label, shm.isValid() ? "/dev/shm (no disk flush)" : "the same folder");
    ratioLine(what, shmMs, "row walk", walkMs, 0);
    std::snprintf(what, sizeof what, "1%s   Count + Get of every row", label);
    infoLine(what, listMs);
    std::snprintf(what, sizeof what, "1%s   marker in and out (2 Put)", label);
    infoLine(what, markerMs);
    std::snprintf(what, sizeof what, "1%s   HEX records of the rows", label);
    infoLine(what, recordsMs);
    std::snprintf(what, sizeof what, "1%s   file write + fsync (OutputFile)", label);
    infoLine(what, fileMs);
}

// ---- 2. the lookups every Enter does ---------------------------------------

void benchLastLine(TMemo &memo, const QByteArray &message, const char *label, const char *kind)
{
    LoadText(memo, message);
    memo.Lines->Count();
    const double ms = mediansMs({5, 101}, {{[&](int) {
        const int n = memo.Lines->Count();
        gSink = gSink + quint64(memo.Lines->Get(n - 1).size());
    }}})[0];
    char what[128];
    std::snprintf(what, sizeof what, "2%s Count() + Get(Count()-1), %s", label, kind);
    line(what, ms, 2);
}

// ---- 3. Enter -------------------------------------------------------------

void benchEnter(TMemo &memo, const QByteArray &message, const char *label, const char *kind)
{
    LoadText(memo, message);
    memo.Lines->Count();
    const Timing t{3, 31};
    const auto atEnd = [&](int) { memo.moveCursor(QTextCursor::End); };
    // Every measured step ends with the layout of the changed rows forced
    // the same way, so neither side leaves work for the next paint.
    const auto undo = [&](int n) {
        return [&memo, n](int) {
            chopEnd(memo, n);
            memo.Lines->Count();
        };
    };

    const auto enterRule = [&memo](QObject *, unsigned char &key) {
        if (key == 13)
            typingfilter::addClosingSpace(*memo.Lines);
    };
    const auto returnKey = [&](int) {
        QTest::keyClick(&memo, Qt::Key_Return);
        gSink = gSink + quint64(memo.Lines->Count());
    };
    const std::vector<double> ms = mediansMs(t, {
        {returnKey, [&](int i) { memo.OnKeyPress = enterRule; atEnd(i); }, undo(2)},
        // Without the closing space: what the key itself costs.
        {returnKey, [&](int i) { memo.OnKeyPress = nullptr; atEnd(i); }, undo(1)},
        {[&](int) {
            QTextCursor c(memo.document());
            c.movePosition(QTextCursor::End);
            c.insertBlock();
            gSink = gSink + quint64(memo.Lines->Count());
        }, {}, undo(1)},
    });
    memo.OnKeyPress = nullptr;
    if (memo.Lines->Text() != message)
        fail("Enter was not undone");
    const double enterMs = ms[0], keyMs = ms[1], plainMs = ms[2];

    char what[128];
    std::snprintf(what, sizeof what, "3%s Enter at the end, %s", label, kind);
    line(what, enterMs, 16);
    std::snprintf(what, sizeof what, "3%s Enter vs plain insertBlock", label);
    ratioLine(what, enterMs, "insertBlock", plainMs, 0);
    std::snprintf(what, sizeof what, "3%s   Return key alone (no closing space)", label);
    ratioLine(what, keyMs, "insertBlock", plainMs, 0);
}

// ---- 4. loading -----------------------------------------------------------

// The peak of this process image. Not getrusage's ru_maxrss: Linux carries
// that over fork and exec, so a child would report its parent's peak.
long peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail("cannot read /proc/self/status");
    for (const QByteArray &l : status.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').constFirst().toLong();
    fail("no VmHWM in /proc/self/status");
}

// Runs this program in a memory mode and returns the peak it reports.
long childPeakKiB(const QString &mode, const QString &file)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {mode, file});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail("a memory run failed");
    bool ok = false;
    const long kib = QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(u' ', -1).toLong(&ok);
    if (!ok)
        fail("a memory run printed no peak");
    return kib;
}

long medianOf(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void benchLoad(const QString &dir)
{
    // Two texts that differ, loaded in turn: loading the text already shown
    // does nothing by design.
    const QString files[2] = {dir + QStringLiteral("/load0.txt"), dir + QStringLiteral("/load1.txt")};
    AnsiString loadedText[2];
    QString decoded[2];
    for (int k = 0; k < 2; ++k) {
        const QByteArray text = rowsText(kLoadBytes, 100 + k);
        writeFile(files[k], text);
        loadedText[k] = ReadTextFile(files[k]);
        decoded[k] = charset::decode(loadedText[k]);
        if (decoded[k].size() != kLoadBytes)
            fail("the sample file did not load whole");
    }

    TMemo memo;
    showEditor(memo);
    QPlainTextEdit plain;
    makeLikeMemo(plain);
    showEditor(plain);

    const Timing t{2, 21};
    int loads = 0;
    const std::vector<double> ms = mediansMs(t, {
        {[&](int i) { LoadText(memo, ReadTextFile(files[i % 2])); }, {}, [&](int) { ++loads; }},
        {[&](int i) { plain.setPlainText(decoded[i % 2]); }},
        // Where the load's time goes beyond setting the text.
        {[&](int i) { gSink = gSink + quint64(ReadTextFile(files[i % 2]).size()); }},
        // The no-change check at its dearest: the text shown, whole.
        {[&](int) {
            if (!memo.Lines->HasText(loadedText[(loads - 1) % 2]))
                fail("the no-change check missed the text shown");
        }},
    });
    if (charset::decode(memo.Lines->Text()) != decoded[(loads - 1) % 2])
        fail("the file did not load");
    const double loadMs = ms[0], plainMs = ms[1], readMs = ms[2], sameMs = ms[3];

    char what[128];
    std::snprintf(what, sizeof what, "4  load %lld B file: ReadTextFile + LoadText", (long long)kLoadBytes);
    ratioLine(what, loadMs, "setPlainText", plainMs, 1.5);
    infoLine("4    ReadTextFile", readMs);
    infoLine("4    LoadText's no-change check, text shown", sameMs);

    std::vector<long> loaded, base;
    for (int i = 0; i < 3; ++i) {
        loaded.push_back(childPeakKiB(QStringLiteral("--load-memory"), files[0]));
        base.push_back(childPeakKiB(QStringLiteral("--load-memory-baseline"), files[0]));
    }
    const long loadedKiB = medianOf(loaded);
    const long baseKiB = medianOf(base);
    const double extraMiB = double(loadedKiB - baseKiB) / 1024;
    const double ratio = double(loadedKiB - baseKiB) * 1024 / double(kLoadBytes);
    std::printf("%-48s %9.1f MiB | peak %ld - no-load peak %ld KiB | %6.2fx file size | target <= 20x   %s\n",
                "4  load memory peak over a no-load run", extraMiB, loadedKiB, baseKiB, ratio,
                ratio <= 20 ? "met" : "NOT MET");
}

// ---- the memory modes -------------------------------------------------------

int memoryRun(bool load, const QString &file)
{
    TMemo memo;
    showEditor(memo);
    if (load) {
        LoadText(memo, ReadTextFile(file));
        QCoreApplication::processEvents();
        if (memo.document()->characterCount() < 2)
            fail("nothing was loaded");
    }
    std::printf("peak_rss_kib %ld\n", peakRssKiB());
    return 0;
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
        return memoryRun(args[1] == QLatin1String("--load-memory"), args[2]);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: scrollhex-bench [--load-memory FILE | --load-memory-baseline FILE]\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");

    TMemo memo;
    showEditor(memo);
    const QFontInfo fi(memo.font());
    std::printf("scrollhex-bench: Qt %s, platform %s, editor %dx%d (viewport %dx%d), font %s %dpt; medians of 21 runs (101 for 2), warmed up\n",
                qVersion(), qPrintable(QGuiApplication::platformName()), memo.width(), memo.height(),
                memo.viewport()->width(), memo.viewport()->height(), qPrintable(fi.family()), fi.pointSize());

    const QByteArray rows = rowsText(kMessageBytes, 1);
    const QByteArray paragraph = paragraphText(kMessageBytes, 2);

    benchExport(memo, rows, "a", "lines", dir.path());
    benchExport(memo, paragraph, "b", "1 paragraph", dir.path());
    benchLastLine(memo, rows, "a", "lines");
    benchLastLine(memo, paragraph, "b", "1 paragraph");
    benchEnter(memo, rows, "a", "lines");
    benchEnter(memo, paragraph, "b", "1 paragraph");
    benchLoad(dir.path());
    return gSink == 42 ? 1 : 0;
}
