// 8. Enter at the end of the message with the sign preview open and playing,
// against the same with it hidden; what the preview's catch-up after an edit
// costs; and the memory the open preview takes.
#include "bench/benchlib.h"

#include "app/signpreview.h"
#include "app/Unit1.h"
#include "editor/memo.h"
#include "editor/textload.h"
#include "message/message.h"
#include "sign/checks.h"

#include <QTest>

#include <cstdio>

using namespace bench;

namespace {

// Long enough between repetitions for a few scroll steps and the frame that
// takes the last edit.
constexpr int kSettleMs = 40;

void enterWithPreview(TForm1 &form, const Message &m)
{
    TMemo &memo = *form.Memo1;
    SignPreview &preview = *form.signPreview;
    loadText(memo, m.text);
    memo.Lines->Count();
    const Timing t{3, 31};
    const auto settle = [&](bool open) {
        if (open && !preview.isVisible())
            preview.show();
        if (!open && preview.isVisible())
            preview.hide();
        memo.moveCursor(QTextCursor::End);
        QTest::qWait(kSettleMs);
        if (preview.scrolling() != open)
            fail("the preview does not scroll while open, or does while hidden");
    };
    // The window's own OnKeyPress adds the closing space; the layout of the
    // changed rows is forced, as in line 3.
    const auto enter = [&](int) {
        QTest::keyClick(&memo, Qt::Key_Return);
        sink(quint64(memo.Lines->Count()));
    };
    const auto undo = [&](int) {
        chopEnd(memo, 2);
        memo.Lines->Count();
    };
    const std::vector<double> ms = mediansMs(t, {
        {enter, [&](int) { settle(true); }, undo},
        {enter, [&](int) { settle(false); }, undo},
        // What the next frame adds, whole, to the keystroke.
        {[&](int i) {
            enter(i);
            preview.refresh();
        }, [&](int) { settle(true); }, undo},
        {[&](int) { preview.refresh(); }, [&](int) { settle(true); }},
    });
    if (memo.Lines->Text() != m.text)
        fail("Enter was not undone");
    // Capital words hold no "1": the sign reads every data byte.
    preview.refresh();
    if (preview.shown() != message::dataBytes(m.text))
        fail("the preview did not take the text");
    const double openMs = ms[0], hiddenMs = ms[1], catchUpMs = ms[2], refreshMs = ms[3];

    char what[128];
    std::snprintf(what, sizeof what, "8%s Enter, preview playing vs hidden, %s", m.label, m.kind);
    ratioLine(what, openMs, "preview hidden", hiddenMs, 1.2);
    std::snprintf(what, sizeof what, "8%s Enter + the next frame's catch-up", m.label);
    ratioLine(what, catchUpMs, "preview hidden", hiddenMs, 0);
    std::snprintf(what, sizeof what, "8%s   catch-up alone (text, checks, frame)", m.label);
    infoLine(what, refreshMs);
}

} // namespace

void benchPreview(Env &env)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        fail("the main window did not show");
    form.showSignPreview();
    for (const Message &m : env.messages)
        enterWithPreview(form, m);

    const QString file = env.dir + QStringLiteral("/preview.txt");
    writeFile(file, env.messages.front().text);
    std::vector<long> open, hidden;
    for (int i = 0; i < 3; ++i) {
        open.push_back(childPeakKiB(QStringLiteral("--preview-memory"), file));
        hidden.push_back(childPeakKiB(QStringLiteral("--preview-memory-baseline"), file));
    }
    const long openKiB = medianOf(open);
    const long hiddenKiB = medianOf(hidden);
    const double extraMiB = double(openKiB - hiddenKiB) / 1024;
    std::printf("%-48s %9.2f MiB | peak %ld - hidden peak %ld KiB | target <= 2 MiB   %s\n",
                "8  preview open, memory peak over hidden", extraMiB, openKiB, hiddenKiB,
                extraMiB <= 2 ? "met" : "NOT MET");
    char value[32];
    std::snprintf(value, sizeof value, "%.2f MiB", extraMiB);
    summaryRow("8 preview open, memory peak over hidden", value, "", "", extraMiB <= 2 ? "<= 2 MiB, met" : "<= 2 MiB, NOT MET");
}

int previewMemoryRun(bool open, const QString &file)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        fail("the main window did not show");
    loadText(*form.Memo1, files::readTextFile(file));
    if (open)
        form.showSignPreview();
    // Some scrolling, and an edit for the preview to follow.
    QTest::qWait(200);
    form.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    QTest::qWait(200);
    if (open && !form.signPreview->scrolling())
        fail("the preview does not scroll");
    std::printf("peak_rss_kib %ld\n", peakRssKiB());
    return 0;
}
