// 1. Export: exportHex against a plain-Qt walk over the displayed rows, and
// where the export's time goes.
#include "bench/benchlib.h"

#include "editor/memo.h"
#include "editor/memoexport.h"
#include "editor/textload.h"
#include "files/outputfile.h"
#include "hexfile/hexrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace bench;

namespace {

void exportMessage(TMemo &memo, const Message &m, const QString &dir)
{
    const QByteArray &message = m.text;
    loadText(memo, message);
    const int rows = memo.Lines->Count();
    const QString hexName = dir + QStringLiteral("/message.hex");
    const Timing t{3, 21};

    // The same export into memory-backed storage, where fsync costs nothing:
    // what is left is the export's own work, free of the disk's mood.
    QTemporaryDir shm(QStringLiteral("/dev/shm/scrollhex-bench-XXXXXX"));
    const QString shmHexName = shm.isValid() ? shm.path() + QStringLiteral("/message.hex") : hexName;
    const std::vector<QByteArray> rowTexts = rowsOf(memo);
    QByteArray hex;
    QByteArray hexBytes;
    // The floor: what any export of these rows costs, reading them with Qt's
    // calls and writing the very same file through the same safely replaced
    // output, its flush to disk included.
    exportHex(*memo.Lines, hexName);
    QFile written(hexName);
    if (!written.open(QIODevice::ReadOnly))
        fail("cannot read the exported file back");
    const QByteArray exportedHex = written.readAll();
    const auto floor = [&](const QString &name) {
        sink(walkRows(memo));
        files::OutputFile out(name);
        out.write(exportedHex);
        out.commit();
    };
    const QString floorName = dir + QStringLiteral("/floor.hex");
    const QString shmFloorName = shm.isValid() ? shm.path() + QStringLiteral("/floor.hex") : floorName;
    const std::vector<double> ms = mediansMs(t, {
        {[&](int) { exportHex(*memo.Lines, hexName); }},
        {[&](int) { exportHex(*memo.Lines, shmHexName); }},
        {[&](int) { floor(floorName); }},
        {[&](int) { floor(shmFloorName); }},
        // Where the export's time goes: reading the rows through the list,
        // the rows the marker makes of the last one, the records, the file.
        {[&](int) {
            const int n = memo.Lines->Count();
            for (int i = 0; i < n; ++i)
                sink(quint64(memo.Lines->Get(i).size()));
        }},
        {[&](int) {
            const int last = memo.Lines->Count() - 1;
            sink(quint64(memo.Lines->LinesWithAppended(last, "1").size()));
        }},
        {[&](int) {
            hex.clear();
            std::uint32_t address = 0;
            for (const QByteArray &r : rowTexts) {
                hexfile::appendLineRecords(hex, address, r);
                address += std::uint32_t(r.size());
            }
            hex += QByteArrayView(hexfile::endRecord());
        }, {}, [&](int) { hexBytes = hex; }},
        {[&](int) {
            files::OutputFile out(dir + QStringLiteral("/plain.hex"));
            out.write(hexBytes);
            out.commit();
        }},
    });
    if (memo.Lines->Text() != message)
        fail("the export changed the text");
    if (QFileInfo(hexName).size() < 2 * message.size())
        fail("the HEX file is too short");
    const double exportMs = ms[0], shmMs = ms[1], floorMs = ms[2], shmFloorMs = ms[3], listMs = ms[4],
                 markerMs = ms[5], recordsMs = ms[6], fileMs = ms[7];

    const char *label = m.label;
    char what[128];
    std::snprintf(what, sizeof what, "1%s export %lld B, %s, %d rows", label, (long long)message.size(), m.kind, rows);
    ratioLine(what, exportMs, "row walk + file", floorMs, 2);
    std::snprintf(what, sizeof what, "1%s export to %s", label, shm.isValid() ? "/dev/shm (no disk flush)" : "the same folder");
    ratioLine(what, shmMs, "row walk + file", shmFloorMs, 0);
    std::snprintf(what, sizeof what, "1%s   Count + Get of every row", label);
    infoLine(what, listMs);
    std::snprintf(what, sizeof what, "1%s   the marker's rows (LinesWithAppended)", label);
    infoLine(what, markerMs);
    std::snprintf(what, sizeof what, "1%s   HEX records of the rows", label);
    infoLine(what, recordsMs);
    std::snprintf(what, sizeof what, "1%s   file write + fsync (OutputFile)", label);
    infoLine(what, fileMs);
}

// One long paragraph against the very same bytes as hard lines, one a row:
// the same records, so the difference is what the paragraph itself costs.
void exportParagraphAgainstLines(TMemo &memo, const QByteArray &paragraph, const QString &dir)
{
    loadText(memo, paragraph);
    QByteArray lines;
    for (const QByteArray &row : rowsOf(memo))
        lines += (lines.isEmpty() ? QByteArray() : QByteArray("\r\n")) + row;
    TMemo asLines;
    showEditor(asLines);
    loadText(asLines, lines);
    const QString paragraphHex = dir + QStringLiteral("/paragraph.hex");
    const QString linesHex = dir + QStringLiteral("/lines.hex");
    const std::vector<double> ms = mediansMs({3, 21}, {
        {[&](int) { exportHex(*memo.Lines, paragraphHex); }},
        {[&](int) { exportHex(*asLines.Lines, linesHex); }},
    });
    if (QFileInfo(paragraphHex).size() != QFileInfo(linesHex).size())
        fail("the paragraph and its lines gave different files");
    ratioLine("1c export, 1 paragraph vs its rows as lines", ms[0], "as lines", ms[1], 2);
}

// One word of 65,000 letters set into a shown editor and exported, at the
// editor's width and at a few pixels, where it makes 40 to 90 times the rows:
// each row should cost about the same, however many rows its paragraph has.
// Two words of different letters take turns, so every run lays them out anew.
void exportRowsOfOneParagraph(TMemo &wide, const QString &dir)
{
    const AnsiString words[2] = {AnsiString(65000, 'A'), AnsiString(65000, 'B')};
    QTemporaryDir shm(QStringLiteral("/dev/shm/scrollhex-bench-XXXXXX"));
    const QString hexName = (shm.isValid() ? shm.path() : dir) + QStringLiteral("/word.hex");
    TMemo narrow20, narrow1;
    TMemo *memos[3] = {&wide, &narrow20, &narrow1};
    const int textWidths[3] = {0, 20, 1};  // 0: as shown
    int rows[3] = {};
    std::vector<Case> cases;
    for (int k = 0; k < 3; ++k) {
        TMemo &memo = *memos[k];
        if (textWidths[k] > 0) {
            showEditor(memo);
            const int margins = memo.viewport()->width() - textWidths[k] - 2 * qRound(memo.document()->documentMargin());
            memo.resize(memo.width() - margins, memo.height());
        }
        memo.Lines->SetText(words[0]);
        rows[k] = memo.Lines->Count();
        cases.push_back({[&memo, &words, &hexName](int i) {
            memo.Lines->SetText(words[(i + 1) % 2]);
            exportHex(*memo.Lines, hexName);
        }});
    }
    const std::vector<double> ms = mediansMs({1, 11}, cases);
    if (QFileInfo(hexName).size() < 2 * words[0].size())
        fail("the HEX file of the word is too short");
    char what[128], base[32];
    std::snprintf(base, sizeof base, "%d rows", rows[0]);
    std::snprintf(what, sizeof what, "1d export a row, 65000-letter word, %d rows", rows[1]);
    perRowLine(what, ms[1], rows[1], base, ms[0], rows[0], 1.5);
    std::snprintf(what, sizeof what, "1d export a row, the same word, %d rows", rows[2]);
    perRowLine(what, ms[2], rows[2], base, ms[0], rows[0], 0);
}

} // namespace

void benchExport(Env &env)
{
    for (const Message &m : env.messages)
        exportMessage(env.memo, m, env.dir);
    exportParagraphAgainstLines(env.memo, env.messages[1].text, env.dir);
    exportRowsOfOneParagraph(env.memo, env.dir);
}
