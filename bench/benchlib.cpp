/*
 * Builds sample messages, runs measured steps in turn and prints their medians. Times flow from
 * mediansMs() through line(), ratioLine() or perRowLine() to standard output, and the same figures
 * gather in gSummary until printSummary() writes them as a table, so that call belongs at the end
 * of a run. The editor helpers give the plain-Qt side of a comparison the same font, size and
 * wrapping. A step that cannot be carried out ends the process through fail() instead of returning
 * an error, so callers have nothing to check.
 */
#include "bench/benchlib.h"

#include "app/Unit1.h"
#include "font/fontfile.h"
#include "sign/layout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace bench {

// The header repeats the number instead of including sign/layout.h; the build stops here if the
// two ever differ.
static_assert(bench::kFrameColumns == sign::kMaxColumns);

namespace {

constexpr int kWidth = 688;
constexpr int kHeight = 434;

// One to nine capital letters. The generator is used directly with %, not through a standard
// distribution, whose results may differ between libraries, so a seed gives the same words
// everywhere.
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
    // Needs at least `size` bytes, since truncate() never lengthens. The loop then runs back to
    // the last letter, overwriting what follows it: "AB CD EF" cut to 6 is "AB CD " and becomes
    // "AB CDX", and a cut just after CR LF leaves two X's.
    text.truncate(size);
    for (qsizetype i = text.size() - 1; i >= 0 && !(text[i] >= 'A' && text[i] <= 'Z'); --i)
        text[i] = 'X';
    return text;
}

// Takes a copy, so sorting leaves the caller's order alone. `v` must not be empty; an even count
// averages the middle two, so 1, 2, 4, 9 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

volatile quint64 gSink = 0;

void fail(const char *what)
{
    std::fprintf(stderr, "scrollhex-bench: %s\n", what);
    std::exit(2);
}

// ---- the sign ------------------------------------------------------------------------

void signFrames(const sign::ShownText &text, int rows, int columns, int count, int rep)
{
    const long loop = text.loopColumns(columns, rows);
    // Each repetition starts elsewhere but repeatably: with a loop of 1000 columns, repetitions 0,
    // 1 and 2 start at 0, 729 and 458. The offset is not wrapped again below, so render() is also
    // handed offsets past the loop's end.
    long offset = (long(rep) * 104729) % loop;
    for (int i = 0; i < count; ++i) {
        const sign::Matrix m = sign::render(text, rows, columns, offset++);
        // One dot of the middle row is enough to make the frame count as used. The remainder keeps
        // the index inside that row when `count` exceeds `columns`.
        sink(m.dots[std::size_t(rows / 2) * std::size_t(columns) + std::size_t(i % columns)]);
    }
}

std::vector<double> fontLoadMs(const QString &file, int pixelSize, message::CodePage page)
{
    // The result holds the font load first and the bare file read second, which shows how much of
    // the load is just fetching the bytes.
    return mediansMs({3, 21}, {
        {[&](int) {
            const font::FontRead read = font::readFontFile(file, pixelSize, page);
            sink(read.font.codes().size() + quint64(read.error.size()));
        }},
        {[&](int) {
            QFile bytes(file);
            bytes.open(QIODevice::ReadOnly);
            sink(quint64(bytes.readAll().size()));
        }},
    });
}

// ---- the widgets ----------------------------------------------------------------

// The main window's own font, so the rows are those a user sees.
QFont appFont()
{
    // The window is built once, on the first call, and destroyed at the end of this statement;
    // only its font is kept. A QApplication must exist by then.
    static const QFont font = TForm1().font();
    return font;
}

void showEditor(QPlainTextEdit &edit)
{
    // Font and size are set before showing, so the first layout already has the final rows.
    edit.setFont(appFont());
    edit.resize(kWidth, kHeight);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        fail("the editor was never shown");
    // Serves what showing the editor queued, so that it does not fall into the first timed step.
    QCoreApplication::processEvents();
}

void makeLikeMemo(QPlainTextEdit &edit)
{
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // With both bars off the viewport keeps its width however long the text grows; a bar appearing
    // would narrow it and change the wrapping.
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// ---- messages -------------------------------------------------------------------

QByteArray rowsText(qsizetype size, unsigned variant)
{
    // The seed alone fixes the words, so equal arguments give equal bytes.
    std::mt19937 rng(variant);
    QByteArray text;
    text.reserve(size + 100);
    while (text.size() < size) {
        const int target = 60 + int(rng() % 21);
        QByteArray row = word(rng);
        while (row.size() < target) {
            const QByteArray w = word(rng);
            // A word has at most 9 letters, so this can stop a row only from 71 characters up, and
            // the minimum of 60 holds. At 74 characters with a target of 78, a word of 6 would
            // make 81: the row ends at 74 and the word is dropped.
            if (row.size() + 1 + w.size() > 80)
                break;
            row += ' ' + w;
        }
        if (!text.isEmpty())
            text += "\r\n";
        text += row;
    }
    // The loop overshoots `size`, so the last row is cut and may be shorter than 60.
    return cutTo(text, size);
}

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
    // A short write counts as failure too, or a later timing would run on a smaller sample than it
    // reports.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail("cannot write a sample file");
}

// ---- timing ---------------------------------------------------------------------

// Pending events (painting) are served after every step so each one starts
// from a settled widget.
std::vector<double> mediansMs(Timing t, const std::vector<Case> &cases)
{
    std::vector<std::vector<double>> ms(cases.size());
    // Warm-up rounds run in full but are not recorded, and the number passed on counts them: with
    // 3 and 21 there are 24 rounds, and those numbered 3 to 23 are kept. `reps` must be at least 1
    // for a median to exist.
    for (int i = 0; i < t.warmups + t.reps; ++i) {
        for (size_t c = 0; c < cases.size(); ++c) {
            if (cases[c].before)
                cases[c].before(i);
            QElapsedTimer timer;
            timer.start();
            cases[c].body(i);
            // The clock is read before `after` and the event loop run, so undoing and painting
            // stay out of the figure.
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

// ---- output ---------------------------------------------------------------------

namespace {

// A line of the summary table that ends the run.
struct SummaryRow {
    std::string what, median, against, ratio, target;
};
std::vector<SummaryRow> gSummary;

// The attribute lets the compiler check the arguments against the format, as for printf.
std::string formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Below a tenth of a millisecond, milliseconds would show mostly zeros.
std::string unpaddedDuration(double ms)
{
    // 0.0425 gives "42.50 µs", while exactly 0.1 gives "0.100 ms".
    return ms < 0.1 ? formatted("%.2f µs", ms * 1000) : formatted("%.3f ms", ms);
}

// A target as people write it: 16 ms, 1 ms.
std::string targetDuration(double ms)
{
    return ms < 0.1 ? formatted("%g µs", ms * 1000) : formatted("%g ms", ms);
}

} // namespace

std::string duration(double ms)
{
    // Right-aligned in 12 columns; "µ" takes two bytes but one column.
    return formatted(ms < 0.1 ? "%13s" : "%12s", unpaddedDuration(ms).c_str());
}

void line(const char *what, double ms, double target)
{
    const std::string verdict = ms <= target ? "met" : "NOT MET";
    std::printf("%-48s %s                                | target <= %s   %s\n", what, duration(ms).c_str(),
                duration(target).c_str(), verdict.c_str());
    summaryRow(what, unpaddedDuration(ms), "", "", formatted("<= %s, %s", targetDuration(target).c_str(), verdict.c_str()));
}

void ratioLine(const char *what, double ms, const char *baseName, double baseMs, double target)
{
    // The unrounded ratio is judged: 2.004 against a target of 2 prints as 2.00x and NOT MET.
    // `baseMs` must not be zero.
    const double ratio = ms / baseMs;
    const std::string verdict = target > 0 ? formatted("target <= %gx   %s", target, ratio <= target ? "met" : "NOT MET")
                                           : std::string("no target");
    std::printf("%-48s %s | %-18s %s | %6.2fx | %s\n", what, duration(ms).c_str(), baseName, duration(baseMs).c_str(),
                ratio, verdict.c_str());
    summaryRow(what, unpaddedDuration(ms), formatted("%s, %s", baseName, unpaddedDuration(baseMs).c_str()),
               formatted("%.2fx", ratio),
               target > 0 ? formatted("<= %gx, %s", target, ratio <= target ? "met" : "NOT MET") : "none");
}

// Leaves gSummary alone, so these shares do not appear in the closing table.
void infoLine(const char *what, double ms)
{
    std::printf("%-48s %s   share of the line above, no target\n", what, duration(ms).c_str());
}

void summaryRow(const std::string &what, const std::string &value, const std::string &against,
                const std::string &ratio, const std::string &target)
{
    // Line labels are padded for the columns of the lines above; not here.
    const auto simplified = [](const std::string &s) {
        // Skips leading spaces and shortens each run to one, so "1a   HEX records" becomes "1a HEX
        // records".
        std::string out;
        for (const char c : s)
            if (c != ' ' || (!out.empty() && out.back() != ' '))
                out += c;
        return out;
    };
    gSummary.push_back({simplified(what), value, against, ratio, target});
}

void printSummary()
{
    if (gSummary.empty())
        return;
    std::printf("\n| line | median | against | ratio | target |\n|---|---|---|---|---|\n");
    for (const SummaryRow &row : gSummary)
        std::printf("| %s | %s | %s | %s | %s |\n", row.what.c_str(), row.median.c_str(), row.against.c_str(),
                    row.ratio.c_str(), row.target.c_str());
}

void perRowLine(const char *what, double ms, int rows, const char *baseName, double baseMs, int baseRows,
                double target)
{
    // For example, 20 ms over 2000 rows against 5 ms over 400 compares 10 µs with 12.5 µs, a ratio
    // of 0.80. Neither row count may be zero.
    const double perRowMs = ms / rows, basePerRowMs = baseMs / baseRows;
    char base[64];
    std::snprintf(base, sizeof base, "%s, a row", baseName);
    char line[128];
    std::snprintf(line, sizeof line, "%s, a row", what);
    ratioLine(line, perRowMs, base, basePerRowMs, target);
}

// ---- plain-Qt baselines -----------------------------------------------------------

std::vector<QByteArray> rowsOf(QPlainTextEdit &edit)
{
    std::vector<QByteArray> rows;
    // The view points into a string that forEachRow() drops after each block, so the text has to
    // be copied here.
    forEachRow(edit, [&](QStringView row) { rows.push_back(row.toLatin1()); });
    return rows;
}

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

void editWithoutUndo(QPlainTextEdit &edit, const std::function<void(QTextCursor &)> &change)
{
    QTextDocument *doc = edit.document();
    QTextCursor cursor(doc);
    // Switching undo off also clears the document's history, so edits made before this call can no
    // longer be undone once it is back on.
    doc->setUndoRedoEnabled(false);
    change(cursor);
    doc->setUndoRedoEnabled(true);
}

void chopEnd(QPlainTextEdit &edit, int n)
{
    editWithoutUndo(edit, [n](QTextCursor &c) {
        c.movePosition(QTextCursor::End);
        // Keeping the anchor at the end selects the last `n` positions: "AB", a line break and a
        // space with `n` of 2 leaves "AB".
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n);
        c.removeSelectedText();
    });
}

// ---- other processes ----------------------------------------------------------------

// Not getrusage's ru_maxrss: Linux carries that over fork and exec, so a child
// would report its parent's peak.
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

long childPeakKiB(const QString &mode, const QString &file)
{
    QProcess p;
    // A process's peak never falls by itself, so each measurement gets a fresh process that has
    // not already been driven higher by other work.
    p.start(QCoreApplication::applicationFilePath(), {mode, file});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail("a memory run failed");
    bool ok = false;
    // Takes the last space-separated field, so "peak_rss_kib 48212" gives 48212; `ok` tells a real
    // zero from text that is no number.
    const long kib = QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(u' ', -1).toLong(&ok);
    if (!ok)
        fail("a memory run printed no peak");
    return kib;
}

long medianOf(std::vector<long> v)
{
    // Unlike median(), an even count yields the upper of the middle two: 1, 2, 3, 4 gives 3. `v`
    // must not be empty.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
