// 9. The sign in other fonts: frames in a proportional font against frames in
// the built-in one, and loading a BDF font against reading its bytes.
#include "bench/benchlib.h"

#include "message/message.h"

#include "font/bdf.h"
#include "sign/checks.h"
#include "sign/layout.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace bench;

namespace {


// `font` as BDF with every glyph cut to its lit columns (a blank one 3 wide):
// a proportional font, read back through the BDF reader.
QByteArray proportionalBdf(const font::Font &font)
{
    // Columns are found by scanning each glyph for its first and last lit one, and the bytes are
    // assembled as BDF text because that is the form readBdf takes.
    const int h = font.height();
    QByteArray bdf = "STARTFONT 2.1\nFONT proportional\nFONTBOUNDINGBOX 16 " + QByteArray::number(h) +
        " 0 0\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
    for (const char32_t code : font.codes()) {
        const font::Glyph g = font.glyph(code);
        // These start values mark a blank glyph: with no lit column, last stays -1 and the test
        // after the loop catches it.
        int first = g.width, last = -1;
        for (int c = 0; c < g.width; ++c)
            if (g.columns[c]) {
                first = std::min(first, c);
                last = c;
            }
        // Without this a blank such as the space would get width 0. The min keeps a glyph narrower
        // than 3 columns within its own width.
        if (last < 0)
            first = 0, last = std::min(2, g.width - 1);
        const int w = last - first + 1;
        // The advance equals the box width, so the BDF itself adds no gap between glyphs.
        bdf += "STARTCHAR c\nENCODING " + QByteArray::number(uint(code)) + "\nDWIDTH " + QByteArray::number(w) +
            " 0\nBBX " + QByteArray::number(w) + ' ' + QByteArray::number(h) + " 0 0\nBITMAP\n";
        for (int r = 0; r < h; ++r) {
            // BDF rows are padded on the right to whole bytes, so column c goes to bit 15 - c.
            // With w = 5 and columns 0 and 4 lit, bits is 0x8800; shifted by 8 it is written as
            // 88. Above 8 columns all four digits stay.
            uint bits = 0;
            for (int c = 0; c < w; ++c)
                bits |= uint(g.lit(r, first + c)) << (15 - c);
            bdf += QByteArray::number(bits >> (w > 8 ? 0 : 8), 16).rightJustified(w > 8 ? 4 : 2, '0') + '\n';
        }
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

font::Font readOrFail(QByteArrayView bdf)
{
    const font::FontRead read = font::readBdf(bdf);
    if (!read.ok())
        fail(qPrintable(read.error));
    return read.font;
}

} // namespace

void benchSignFont(Env &env)
{
    // Debian's 6x13 (xfonts-base), all its glyphs, through pcf2bdf.
    const QString bdfName = env.dir + QStringLiteral("/6x13.bdf");
    // execute returns a negative number when the program cannot start or crashes, so a missing
    // pcf2bdf ends here as well as a failed conversion.
    if (QProcess::execute(QStringLiteral("pcf2bdf"),
                          {QStringLiteral("-o"), bdfName, QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz")}) !=
        0)
        fail("pcf2bdf could not convert 6x13.pcf.gz (packages pcf2bdf, xfonts-base)");
    QFile bdfFile(bdfName);
    if (!bdfFile.open(QIODevice::ReadOnly))
        fail("cannot read 6x13.bdf");
    const QByteArray bdf = bdfFile.readAll();
    const font::Font sixBy13 = readOrFail(bdf);

    const QByteArray data = message::dataBytes(rowsText(kLongMessage * 2, 5)).left(kLongMessage);
    // Each text is laid out before the timing starts, so the medians hold the drawing of frames
    // alone.
    const sign::ShownText builtIn(data);
    const font::SignFont proportional13(readOrFail(proportionalBdf(sixBy13)));
    const font::SignFont proportional7(readOrFail(proportionalBdf(font::Font())));
    // Were the cut glyphs equally wide, the ratios below would no longer set a proportional font
    // against a fixed one.
    if (proportional13.fixedWidth() != 0 || proportional7.fixedWidth() != 0)
        fail("the cut fonts are not proportional");
    const sign::ShownText text13(data, proportional13);
    const sign::ShownText text7(data, proportional7);

    struct FontCase {
        const char *label;
        const sign::ShownText &text;
        int rows;
        const char *font;
    };
    for (const FontCase &c :
         {FontCase{"a", text13, 16, "6x13 cut proportional"}, FontCase{"b", text7, 8, "5x7 cut proportional"}}) {
        // The medians come back in the order of the lambdas: ms[0] is the proportional font, ms[1]
        // the built-in one at the same rows.
        const std::vector<double> ms = mediansMs({10, 21},
                                                 {
                                                     {[&](int rep) { signFrames(c.text, c.rows, kFrameColumns, kFrames, rep); }},
                                                     {[&](int rep) { signFrames(builtIn, c.rows, kFrameColumns, kFrames, rep); }},
                                                 });
        char what[128];
        std::snprintf(what, sizeof what, "9%s one frame, %s, 64 KiB, %d x %d", c.label, c.font, c.rows, kFrameColumns);
        // One repetition draws kFrames frames, hence the division; the ratio needs none, as both
        // sides draw as many.
        line(what, ms[0] / kFrames, 1);
        std::snprintf(what, sizeof what, "9%s %d frames, %s vs built-in", c.label, kFrames, c.font);
        ratioLine(what, ms[0], "built-in font", ms[1], 1.2);
    }

    const std::vector<double> ms = fontLoadMs(bdfName, 0, message::kDefaultCodePage);
    char what[128];
    std::snprintf(what, sizeof what, "9c load 6x13 BDF, %zu glyphs, %lld KiB", sixBy13.codes().size(),
                  static_cast<long long>(bdf.size() / 1024));
    line(what, ms[0], 50);
    ratioLine("9c load 6x13 BDF vs reading its bytes", ms[0], "QFile::readAll", ms[1], 0);
}
