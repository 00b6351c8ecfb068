// 3. Enter at the end of the message, with the closing space the window
// adds, against a plain insertBlock.
#include "bench/benchlib.h"

#include "editor/memo.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"

#include <QTest>

#include <cstdio>

using namespace bench;

namespace {

void enterMessage(TMemo &memo, const Message &m)
{
    const QByteArray &message = m.text;
    loadText(memo, message);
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

    const auto enterRule = [&memo](unsigned char &key) {
        if (key == 13)
            typingfilter::addClosingSpace(*memo.Lines);
    };
    const auto returnKey = [&](int) {
        QTest::keyClick(&memo, Qt::Key_Return);
        sink(quint64(memo.Lines->Count()));
    };
    const std::vector<double> ms = mediansMs(t, {
        {returnKey, [&](int i) { memo.OnKeyPress = enterRule; atEnd(i); }, undo(2)},
        // Without the closing space: what the key itself costs.
        {returnKey, [&](int i) { memo.OnKeyPress = nullptr; atEnd(i); }, undo(1)},
        {[&](int) {
            QTextCursor c(memo.document());
            c.movePosition(QTextCursor::End);
            c.insertBlock();
            sink(quint64(memo.Lines->Count()));
        }, {}, undo(1)},
    });
    memo.OnKeyPress = nullptr;
    if (memo.Lines->Text() != message)
        fail("Enter was not undone");
    const double enterMs = ms[0], keyMs = ms[1], plainMs = ms[2];

    char what[128];
    std::snprintf(what, sizeof what, "3%s Enter at the end, %s", m.label, m.kind);
    line(what, enterMs, 16);
    std::snprintf(what, sizeof what, "3%s Enter vs plain insertBlock", m.label);
    ratioLine(what, enterMs, "insertBlock", plainMs, 0);
    std::snprintf(what, sizeof what, "3%s   Return key alone (no closing space)", m.label);
    ratioLine(what, keyMs, "insertBlock", plainMs, 0);
}

} // namespace

void benchEnter(Env &env)
{
    for (const Message &m : env.messages)
        enterMessage(env.memo, m);
}
