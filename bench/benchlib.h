// What every scrollhex-bench area shares: the shown editor, the messages,
// timing and the output lines. An area is one file with one entry,
//
//   void benchArea(bench::Env &env);
//
// that times its cases with mediansMs() and prints each figure with line(),
// ratioLine() or infoLine(); main.cpp lists the areas.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <string>
#include <vector>

class TMemo;

namespace message {
enum class CodePage;
}
namespace sign {
class ShownText;
}

namespace bench {

// ---- the run ----------------------------------------------------------------

// One of the two messages an area times on the shared editor: its text, the
// letter after the area's number ("a", "b") and the word for its kind.
struct Message {
    QByteArray text;
    const char *label;
    const char *kind;
};

// Handed to every area: the editor shown at the window's size and font, a
// temporary folder that lives for the run, and the messages (a) rows of
// words joined with CR LF and (b) one paragraph, 65,000 bytes each.
struct Env {
    TMemo &memo;
    QString dir;
    std::vector<Message> messages;
};

// Ends the run with `what` on stderr and exit code 2.
[[noreturn]] void fail(const char *what);

// Results are folded in here so the compiler cannot drop the measured work.
extern volatile quint64 gSink;
inline void sink(quint64 value) { gSink = gSink + value; }

// ---- the widgets, set up as the application does ------------------------------

QFont appFont();
// Gives `edit` the application's font and the editor's size, shows it and
// waits until it is exposed.
void showEditor(QPlainTextEdit &edit);
// A plain editor that wraps like TMemo, so both lay out the same rows.
void makeLikeMemo(QPlainTextEdit &edit);

// ---- messages: capital words, as they are typed ---------------------------------

// Rows of 60 to 80 characters joined with CR LF, exactly `size` bytes.
QByteArray rowsText(qsizetype size, unsigned variant);
// One paragraph that the editor wraps itself, exactly `size` bytes.
QByteArray paragraphText(qsizetype size, unsigned variant);
void writeFile(const QString &name, const QByteArray &bytes);

// ---- timing ---------------------------------------------------------------------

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

// Median in milliseconds of each case, in the order given. The cases take
// turns, one repetition each per round, so a busy machine slows all of them
// alike and the ratios between them hold.
std::vector<double> mediansMs(Timing t, const std::vector<Case> &cases);

// ---- output: one line a figure ----------------------------------------------------

// A time as printed: milliseconds, or microseconds below a tenth of one.
std::string duration(double ms);

// A time against a target in milliseconds.
void line(const char *what, double ms, double target);
// A time against a baseline; `target` is the most ratio allowed, 0 for none.
void ratioLine(const char *what, double ms, const char *baseName, double baseMs, double target);
// A share of the line above, for explaining it.
void infoLine(const char *what, double ms);
// Times of `rows` and `baseRows` rows compared per row, in microseconds;
// `target` is the most ratio allowed, 0 for none.
void perRowLine(const char *what, double ms, int rows, const char *baseName, double baseMs, int baseRows,
                double target);
// A figure printed by its area itself (a memory peak), for the table below.
void summaryRow(const std::string &what, const std::string &value, const std::string &against,
                const std::string &ratio, const std::string &target);
// Every line(), ratioLine(), perRowLine() and summaryRow() of the run as one
// Markdown table, for the READMEs.
void printSummary();

// ---- plain-Qt baselines -------------------------------------------------------------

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

std::vector<QByteArray> rowsOf(QPlainTextEdit &edit);
// All rows collected into one text; returns rows + bytes for the sink.
quint64 walkRows(QPlainTextEdit &edit);
// Edits the document the way TMemoStrings::Put does: without undo.
void editWithoutUndo(QPlainTextEdit &edit, const std::function<void(QTextCursor &)> &change);
// Removes the last `n` characters (a line break counts one).
void chopEnd(QPlainTextEdit &edit, int n);

// ---- the sign ------------------------------------------------------------------------

// `count` frames of `text` in a row on `rows` x `columns`, from a start that
// moves with each repetition `rep`, so a long message is drawn at many places
// along its loop.
void signFrames(const sign::ShownText &text, int rows, int columns, int count, int rep);
// Frames per timed step of the sign's frames (areas 6, 9, 11): one frame is
// about a microsecond, below what a single timing resolves well.
constexpr int kFrames = 1000;
// The widest matrix, sign::kMaxColumns.
constexpr int kFrameColumns = 256;
// The most a HEX file holds besides its marker.
constexpr qsizetype kLongMessage = 0xFFFF;
// Medians in ms of loading the font `file` (font::readFontFile at
// `pixelSize` for `page`) and of QFile::readAll of its bytes, taking turns.
std::vector<double> fontLoadMs(const QString &file, int pixelSize, message::CodePage page);

// ---- other processes ------------------------------------------------------------------

// The peak resident memory of this process image, from VmHWM.
long peakRssKiB();
// Runs this program as `scrollhex-bench mode file` and returns the peak it
// prints ("peak_rss_kib N").
long childPeakKiB(const QString &mode, const QString &file);
long medianOf(std::vector<long> v);

} // namespace bench
