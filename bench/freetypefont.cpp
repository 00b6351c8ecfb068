// 11. The sign in a font that FreeType reads: DejaVu Sans loaded for every
// byte of Windows-1252, and frames drawn in it against frames in the
// built-in font, at the largest pixel size the sign's 16 dots take.
#include "bench/benchlib.h"

#include "message/message.h"

#include "font/fontfile.h"
#include "font/freetype.h"
#include "sign/layout.h"

#include <QFile>

#include <cstdio>

using namespace bench;

namespace {

constexpr int kRows = 16;
constexpr message::CodePage kPage = message::CodePage::Windows1252;

} // namespace

void benchFreeTypeFont(Env &)
{
    const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(file))
        fail("no DejaVuSans.ttf (package fonts-dejavu-core)");

    // At 16 px its accented capitals and descenders light more than 16 rows,
    // and the reader refuses it, as it must: the largest size it takes is measured.
    int size = font::kMaxPixelSize;
    font::FontRead read = font::readFontFile(file, size, kPage);
    const QString refused = read.error;
    while (!read.ok() && --size >= font::kMinPixelSize)
        read = font::readFontFile(file, size, kPage);
    if (!read.ok())
        fail(qPrintable(read.error));
    if (size < font::kMaxPixelSize)
        std::printf("11 refused at %d px: %s\n", font::kMaxPixelSize, qPrintable(refused));

    const std::vector<double> loadMs = fontLoadMs(file, size, kPage);
    char what[128];
    std::snprintf(what, sizeof what, "11a load DejaVu Sans %d px, Windows-1252, %zu glyphs", size,
                  read.font.codes().size());
    line(what, loadMs[0], 50);
    ratioLine("11a load DejaVu Sans vs reading its bytes", loadMs[0], "QFile::readAll", loadMs[1], 0);

    const QByteArray data = message::dataBytes(rowsText(kLongMessage * 2, 5)).left(kLongMessage);
    const sign::ShownText builtIn(data);
    const sign::ShownText dejaVu(data, font::SignFont(read.font, kPage));
    const std::vector<double> ms = mediansMs({10, 21}, {
        {[&](int rep) { signFrames(dejaVu, kRows, kFrameColumns, kFrames, rep); }},
        {[&](int rep) { signFrames(builtIn, kRows, kFrameColumns, kFrames, rep); }},
    });
    std::snprintf(what, sizeof what, "11b one frame, DejaVu Sans %d px (%d dots), 64 KiB, %d x %d", size,
                  read.font.height(), kRows, kFrameColumns);
    line(what, ms[0] / kFrames, 1);
    std::snprintf(what, sizeof what, "11b %d frames, DejaVu Sans %d px vs built-in", kFrames, size);
    ratioLine(what, ms[0], "built-in font", ms[1], 1.2);
}
