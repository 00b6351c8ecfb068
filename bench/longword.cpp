// 7. The largest text the editor takes as one word, against the same number
// of characters as words in one paragraph: loading it, and Enter at its end.
// Qt alone would take the one word in time that grows with its length squared.
#include "bench/benchlib.h"

#include "editor/memo.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"
#include "message/message.h"

#include <QTest>

#include <cstdio>

using namespace bench;

namespace {

// Room left for Enter's closing space and line break.
constexpr qsizetype kBytes = message::kMemoCapacity - 3;

QByteArray oneWord(unsigned variant)
{
    return QByteArray(kBytes, char('A' + variant));
}

} // namespace

void benchLongWord(Env &env)
{
    // Two texts of each shape, loaded in turn: loading the text already shown
    // does nothing by design.
    QString wordFiles[2], wordsFiles[2];
    for (unsigned k = 0; k < 2; ++k) {
        wordFiles[k] = env.dir + QStringLiteral("/word%1.txt").arg(k);
        wordsFiles[k] = env.dir + QStringLiteral("/words%1.txt").arg(k);
        writeFile(wordFiles[k], oneWord(k));
        writeFile(wordsFiles[k], paragraphText(kBytes, 200 + k));
    }
    TMemo &memo = env.memo;
    // Every load ends with all rows laid out, as the first paint of a single
    // paragraph lays out all of it.
    const auto load = [&memo](const QString &file) {
        loadText(memo, files::readTextFile(file));
        sink(quint64(memo.Lines->Count()));
    };
    const Timing loads{1, 5};
    const std::vector<double> loadMs = mediansMs(loads, {
        {[&](int i) { load(wordFiles[i % 2]); }},
        {[&](int i) { load(wordsFiles[i % 2]); }},
    });
    char what[128];
    std::snprintf(what, sizeof what, "7  load %lld B as one word", (long long)kBytes);
    ratioLine(what, loadMs[0], "as words", loadMs[1], 2);

    memo.OnKeyPress = [&memo](unsigned char &key) {
        if (key == 13)
            typingfilter::addClosingSpace(*memo.Lines);
    };
    const auto enter = [&memo](int) {
        QTest::keyClick(&memo, Qt::Key_Return);
        sink(quint64(memo.Lines->Count()));
    };
    const auto setUp = [&memo](const QString &file) {
        return [&memo, file](int) {
            loadText(memo, files::readTextFile(file));
            memo.Lines->Count();
            memo.moveCursor(QTextCursor::End);
        };
    };
    const Timing enters{1, 5};
    const std::vector<double> enterMs = mediansMs(enters, {
        {enter, setUp(wordFiles[0])},
        {enter, setUp(wordsFiles[0])},
    });
    memo.OnKeyPress = nullptr;
    if (!memo.Lines->Text().endsWith(" \r\n"))
        fail("Enter did not go in");
    std::snprintf(what, sizeof what, "7  Enter at the end of that word");
    ratioLine(what, enterMs[0], "of those words", enterMs[1], 2);
}
