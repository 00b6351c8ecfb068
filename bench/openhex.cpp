// 5. Opening a HEX file: hexfile::readFile + loadText against loading the same
// message from a text file (readTextFile + loadText), for files saved with
// one record per row and with 16 bytes per record.
#include "bench/benchlib.h"

#include "editor/memo.h"
#include "editor/memoexport.h"
#include "editor/textload.h"
#include "hexfile/readhexfile.h"

#include <QFileInfo>

#include <cstdio>

using namespace bench;

namespace {

struct Layout {
    const char *label;
    const char *kind;
    int recordBytes;
};

void openHex(Env &env, const Layout &layout)
{
    // Two messages that differ, loaded in turn: loading the text already
    // shown does nothing by design. Each HEX file is saved by the export; the
    // text file holds the very text the HEX file opens as.
    QString hexFiles[2], textFiles[2];
    for (int k = 0; k < 2; ++k) {
        hexFiles[k] = env.dir + QStringLiteral("/open%1%2.hex").arg(layout.label).arg(k);
        textFiles[k] = env.dir + QStringLiteral("/open%1%2.txt").arg(layout.label).arg(k);
        loadText(env.memo, rowsText(65000, 200 + k));
        exportHex(*env.memo.Lines, hexFiles[k], layout.recordBytes);
        writeFile(textFiles[k], hexfile::readFile(hexFiles[k]).text);
        if (files::readTextFile(textFiles[k]) != hexfile::readFile(hexFiles[k]).text)
            fail("the text file does not hold the HEX file's message");
    }

    // One editor each, so neither ever loads the text the other just showed.
    TMemo hexMemo, textMemo;
    showEditor(hexMemo);
    showEditor(textMemo);

    const Timing t{2, 21};
    const std::vector<double> ms = mediansMs(t, {
        {[&](int i) { loadText(hexMemo, hexfile::readFile(hexFiles[i % 2]).text); }},
        {[&](int i) { loadText(textMemo, files::readTextFile(textFiles[i % 2])); }},
        {[&](int i) { sink(quint64(hexfile::readFile(hexFiles[i % 2]).text.size())); }},
        {[&](int i) { sink(quint64(files::readTextFile(textFiles[i % 2]).size())); }},
    });
    if (hexMemo.Lines->Text() != textMemo.Lines->Text())
        fail("the two editors hold different texts");

    char what[128];
    std::snprintf(what, sizeof what, "5%s open HEX, %s (%lld B file)", layout.label, layout.kind,
                  (long long)QFileInfo(hexFiles[0]).size());
    ratioLine(what, ms[0], "text file", ms[1], 1.5);
    infoLine("5    hexfile::readFile", ms[2]);
    infoLine("5    readTextFile of the same message", ms[3]);
}

} // namespace

void benchOpenHex(Env &env)
{
    openHex(env, {"a", "a record per row", hexfile::kRecordPerRow});
    openHex(env, {"b", "16 B a record", 16});
}
