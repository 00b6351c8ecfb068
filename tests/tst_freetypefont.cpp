// Fonts through FreeType against references made by other programs from
// Debian's own fonts: pcf2bdf (package pcf2bdf) for Terminus (packages
// fonts-terminus-otb, xfonts-terminus) and X11's PCF fonts (xfonts-base,
// xfonts-75dpi), otf2bdf (package otf2bdf) for DejaVu Sans (fonts-dejavu-core).
#include "font/bdf.h"
#include "font/fontfile.h"
#include "font/freetype.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <QtEndian>

#include <map>

#include <zlib.h>

using message::CodePage;
using font::Font;
using font::SignFont;

Q_DECLARE_METATYPE(message::CodePage)

class TestFreeTypeFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void terminusInBothFormsEqualsPcf2bdf_data();
    void terminusInBothFormsEqualsPcf2bdf();
    void pcfLoadedDirectlyEqualsPcf2bdf_data();
    void pcfLoadedDirectlyEqualsPcf2bdf();
    void dejaVuSansEqualsOtf2bdf_data();
    void dejaVuSansEqualsOtf2bdf();
    void scalableFontLoadsAtTheChosenSize_data();
    void scalableFontLoadsAtTheChosenSize();
    void unusableFontsAreRefused_data();
    void unusableFontsAreRefused();
    void bitmapFontsOfferTheirStrikes();
    void craftedFontsAreReadOrRefusedAtOnce_data();
    void craftedFontsAreReadOrRefusedAtOnce();
};

namespace {

const QString kTerminusOtb = QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb");
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s (is its package installed?)", qPrintable(path));
    return file.readAll();
}

// The BDF font a reference tool writes on its standard output; fails the run
// when it writes none. (otf2bdf 3.1 exits with a status other than 0 after
// a whole font.)
QByteArray toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    const bool ran = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit;
    const QByteArray bdf = tool.readAllStandardOutput();
    if (!ran || !bdf.startsWith("STARTFONT") || !bdf.trimmed().endsWith("ENDFONT"))
        qFatal("%s did not run (package %s): %s", qPrintable(program), qPrintable(program),
               tool.readAllStandardError().constData());
    return bdf;
}

Font readOrFail(const QByteArray &bytes, const QString &name, int pixelSize = 0, CodePage page = CodePage::Windows1252)
{
    const font::FontRead read = font::readFontBytes(bytes, name, pixelSize, page);
    if (!read.ok())
        qFatal("%s: %s", qPrintable(name), qPrintable(read.error));
    return read.font;
}

// A glyph as text: its width, then each column's dots.
QString columnsOf(const font::Glyph &g)
{
    QStringList columns;
    for (int c = 0; c < g.width; ++c)
        columns << QString::number(g.columns[c], 16);
    return QStringLiteral("%1: %2").arg(g.width).arg(columns.join(u' '));
}

// Every byte of `page` as the two fonts draw it; empty when they agree.
QStringList differences(const Font &reference, const Font &font, CodePage page)
{
    QStringList out;
    if (reference.height() != font.height())
        out << QStringLiteral("height %1, reference %2").arg(font.height()).arg(reference.height());
    const SignFont a(reference, page), b(font, page);
    for (int byte = 0; byte < 256; ++byte) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (a.hasGlyph(c) != b.hasGlyph(c))
            out << QStringLiteral("byte %1: glyph %2, reference %3").arg(byte).arg(b.hasGlyph(c)).arg(a.hasGlyph(c));
        else if (a.hasGlyph(c) && columnsOf(a.glyph(c)) != columnsOf(b.glyph(c)))
            out << QStringLiteral("byte %1: %2, reference %3").arg(byte).arg(columnsOf(b.glyph(c)), columnsOf(a.glyph(c)));
    }
    return out;
}

// The glyphs of a BDF file as lit dots against origin and baseline, with
// their advances, by code: what otf2bdf wrote, read without this program's reader.
std::map<char32_t, font::RenderedGlyph> bdfGlyphs(const QByteArray &bdf)
{
    std::map<char32_t, font::RenderedGlyph> glyphs;
    const QList<QByteArray> lines = bdf.split('\n');
    long code = -1;
    int x0 = 0, y0 = 0, rows = 0, row = -1;
    font::RenderedGlyph g;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f[0] == "ENCODING") {
            code = f[1].toLong();
            g = {};
            g.found = true;
        } else if (f[0] == "DWIDTH") {
            g.advance = f[1].toInt();
        } else if (f[0] == "BBX") {
            rows = f[2].toInt(), x0 = f[3].toInt(), y0 = f[4].toInt();
        } else if (f[0] == "BITMAP") {
            row = 0;
        } else if (f[0] == "ENDCHAR") {
            std::sort(g.dots.begin(), g.dots.end());
            if (code >= 0)
                glyphs[char32_t(code)] = g;
            row = -1;
        } else if (row >= 0) {
            const QByteArray bits = QByteArray::fromHex(f[0]);
            for (int x = 0; x < bits.size() * 8; ++x)
                if ((static_cast<unsigned char>(bits[x / 8]) >> (7 - x % 8)) & 1)
                    g.dots.emplace_back(x0 + x, y0 + rows - 1 - row);
            ++row;
        }
    }
    return glyphs;
}

QString dotsText(const font::RenderedGlyph &g)
{
    QStringList dots;
    for (const auto &[x, y] : g.dots)
        dots << QStringLiteral("%1,%2").arg(x).arg(y);
    return QStringLiteral("advance %1: %2").arg(g.advance).arg(dots.join(u' '));
}


// Big-endian fields, as TrueType writes them.
void put16(QByteArray &out, int value)
{
    out.append(char(value >> 8 & 0xFF)).append(char(value & 0xFF));
}
void put32(QByteArray &out, quint32 value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xFFFF));
}

// A TrueType font of 16 units an em whose one glyph, for every code, is
// two squares of 4 units `dx` and `dy` units apart.
QByteArray farApartSquares(int dx, int dy)
{
    QByteArray glyph;  // glyph 1; glyph 0 is empty
    put16(glyph, 2);  // contours
    put16(glyph, 0), put16(glyph, 0), put16(glyph, dx + 4), put16(glyph, dy + 4);  // box
    put16(glyph, 3), put16(glyph, 7);  // last point of each contour
    put16(glyph, 0);  // no instructions
    glyph.append(8, char(0x01));  // each point on the curve, x and y as 16-bit deltas
    for (const int x : {0, 4, 0, -4, dx, 4, 0, -4})
        put16(glyph, x);
    for (const int y : {0, 0, 4, 0, dy - 4, 0, 4, 0})
        put16(glyph, y);
    const QByteArray &glyf = glyph;
    QByteArray head;
    put32(head, 0x10000), put32(head, 0x10000), put32(head, 0), put32(head, 0x5F0F3CF5);
    put16(head, 0), put16(head, 16);  // flags, units an em
    head.append(16, '\0');  // created, modified
    put16(head, 0), put16(head, 0), put16(head, dx + 4), put16(head, dy + 4);
    put16(head, 0), put16(head, 8), put16(head, 2), put16(head, 0), put16(head, 0);  // short loca
    QByteArray hhea;
    put32(hhea, 0x10000), put16(hhea, 12), put16(hhea, -4), put16(hhea, 0), put16(hhea, 8);
    put16(hhea, 0), put16(hhea, 0), put16(hhea, dx + 4), put16(hhea, 1), put16(hhea, 0), put16(hhea, 0);
    hhea.append(8, '\0');
    put16(hhea, 0), put16(hhea, 2);  // metric format, metrics
    QByteArray maxp;
    put32(maxp, 0x10000), put16(maxp, 2), put16(maxp, 8), put16(maxp, 2);
    for (int i = 0; i < 3; ++i)
        put16(maxp, 0);
    put16(maxp, 2);
    for (int i = 0; i < 8; ++i)
        put16(maxp, 0);
    QByteArray hmtx;
    put16(hmtx, 8), put16(hmtx, 0), put16(hmtx, 8), put16(hmtx, 0);
    QByteArray loca;
    put16(loca, 0), put16(loca, 0), put16(loca, int(glyf.size() / 2));
    QByteArray cmap;  // Unicode's whole plane to glyph 1 (format 13: many codes, one glyph)
    put16(cmap, 0), put16(cmap, 1), put16(cmap, 3), put16(cmap, 10), put32(cmap, 12);
    put16(cmap, 13), put16(cmap, 0), put32(cmap, 28), put32(cmap, 0), put32(cmap, 1);
    put32(cmap, 0), put32(cmap, 0xFFFF), put32(cmap, 1);
    const std::vector<std::pair<const char *, QByteArray>> tables{
        {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
    QByteArray font;
    put32(font, 0x10000), put16(font, int(tables.size())), put16(font, 64), put16(font, 2), put16(font, 48);
    qsizetype offset = 12 + 16 * qsizetype(tables.size());
    QByteArray data;
    for (const auto &[tag, table] : tables) {
        font.append(tag, 4);
        put32(font, 0), put32(font, quint32(offset + data.size())), put32(font, quint32(table.size()));
        data += table;
        data.append((4 - data.size() % 4) % 4, '\0');
    }
    return font + data;
}

QByteArray gunzip(const QByteArray &bytes)
{
    QByteArray out(64 << 20, '\0');
    z_stream z{};
    inflateInit2(&z, 16 + MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END)
        qFatal("not gzip");
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return out;
}

QByteArray gzip(const QByteArray &bytes)
{
    QByteArray out(qsizetype(compressBound(uLong(bytes.size()))) + 64, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        qFatal("gzip failed");
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A PCF font's gzip file whose bitmap table is `padding`
// bytes of blank dots with each glyph's bitmap before the one before it:
// read as a stream, every glyph seeks backwards.
QByteArray backwardsBitmaps(const QString &pcfGz, qsizetype padding)
{
    QByteArray pcf = gunzip(fileBytes(pcfGz));
    const auto le32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(pcf.constData() + at); };
    const quint32 tables = le32(4);
    for (quint32 t = 0; t < tables; ++t) {
        const qsizetype entry = 8 + 16 * t;
        if (le32(entry) != 1 << 3)  // PCF_BITMAPS
            continue;
        const quint32 format = le32(entry + 4);
        const bool bigEndian = format & 4;
        const qsizetype at = le32(entry + 12);
        const quint32 glyphs = bigEndian ? qFromBigEndian<quint32>(pcf.constData() + at + 4)
                                         : qFromLittleEndian<quint32>(pcf.constData() + at + 4);
        QByteArray table(8 + 4 * qsizetype(glyphs) + 16 + padding, '\0');
        const auto put = [&](qsizetype offset, quint32 value) {
            if (bigEndian)
                qToBigEndian(value, table.data() + offset);
            else
                qToLittleEndian(value, table.data() + offset);
        };
        qToLittleEndian(format, table.data());
        put(4, glyphs);
        for (quint32 g = 0; g < glyphs; ++g)
            put(8 + 4 * g, quint32(padding - 64 - (qsizetype(g) * (padding - 64)) / glyphs));
        for (int i = 0; i < 4; ++i)
            put(8 + 4 * glyphs + 4 * i, quint32(padding));
        // In its place: FreeType reads the tables in the order of the file.
        const qsizetype oldSize = le32(entry + 8);
        table.append((4 - (table.size() - oldSize) % 4) % 4, '\0');
        const quint32 grown = quint32(table.size() - oldSize);
        for (quint32 other = 0; other < tables; ++other)
            if (le32(8 + 16 * other + 12) > quint32(at))
                qToLittleEndian(le32(8 + 16 * other + 12) + grown, pcf.data() + 8 + 16 * other + 12);
        qToLittleEndian(quint32(table.size()), pcf.data() + entry + 8);
        return gzip(pcf.left(at) + table + pcf.mid(at + oldSize));
    }
    qFatal("%s has no bitmaps", qPrintable(pcfGz));
    return {};
}

} // namespace

void TestFreeTypeFont::terminusInBothFormsEqualsPcf2bdf_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<CodePage>("page");
    for (const int size : {12, 14, 16})
        for (const CodePage page : {CodePage::Windows1252, CodePage::Iso8859_1})
            QTest::addRow("%d px, %s", size, qPrintable(message::codePageName(page))) << size << page;
}

void TestFreeTypeFont::terminusInBothFormsEqualsPcf2bdf()
{
    QFETCH(int, size);
    QFETCH(CodePage, page);
    const QString pcf = QStringLiteral("/usr/share/fonts/X11/misc/ter-u%1n_iso-8859-1.pcf.gz").arg(size);
    const font::FontRead bdf = font::readBdf(toolOutput(QStringLiteral("pcf2bdf"), {pcf}), page);
    QVERIFY2(bdf.ok(), qPrintable(bdf.error));
    // The OTB's characters beyond ISO-8859-1 (Windows-1252's €, quotes, dashes)
    // are not in the ISO-8859-1 PCF: compared only where the BDF has a glyph.
    const Font otb = readOrFail(fileBytes(kTerminusOtb), QStringLiteral("terminus-normal.otb"), size, page);
    const Font direct = readOrFail(fileBytes(pcf), pcf, size, page);
    QCOMPARE(differences(bdf.font, direct, page).join(u'\n'), QString());
    QStringList otbDifferences = differences(bdf.font, otb, page);
    otbDifferences.removeIf([](const QString &d) { return d.endsWith(QStringLiteral("glyph 1, reference 0")); });
    QCOMPARE(otbDifferences, QStringList());
    // Those are the 27 printable bytes 0x80..0x9F of Windows-1252, all the OTB has.
    const SignFont otbSign(otb, page);
    const SignFont bdfSign(bdf.font, page);
    int onlyOtb = 0;
    for (int byte = 0; byte < 256; ++byte)
        onlyOtb += otbSign.hasGlyph(uchar(byte)) && !bdfSign.hasGlyph(uchar(byte));
    QCOMPARE(onlyOtb, page == CodePage::Windows1252 ? 27 : 0);
}

void TestFreeTypeFont::pcfLoadedDirectlyEqualsPcf2bdf_data()
{
    QTest::addColumn<QString>("pcf");
    QTest::addColumn<CodePage>("page");
    QTest::newRow("5x7, ISO 10646") << QStringLiteral("/usr/share/fonts/X11/misc/5x7.pcf.gz") << CodePage::Windows1252;
    QTest::newRow("6x13, on the PC") << QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz") << CodePage::Cp437;
    QTest::newRow("5x8 ISO-8859-15") << QStringLiteral("/usr/share/fonts/X11/misc/5x8-ISO8859-15.pcf.gz")
                                     << CodePage::Iso8859_15;
    QTest::newRow("helvR08, proportional") << QStringLiteral("/usr/share/fonts/X11/75dpi/helvR08-ISO8859-1.pcf.gz")
                                           << CodePage::Windows1252;
    QTest::newRow("timR10, proportional") << QStringLiteral("/usr/share/fonts/X11/75dpi/timR10-ISO8859-1.pcf.gz")
                                          << CodePage::Iso8859_1;
    // Their boxes hold glyphs of every script, 17 dots tall: the page's glyphs fit.
    QTest::newRow("timR10, ISO 10646") << QStringLiteral("/usr/share/fonts/X11/75dpi/timR10.pcf.gz")
                                       << CodePage::Windows1252;
    QTest::newRow("helvR10, ISO 10646, on the PC") << QStringLiteral("/usr/share/fonts/X11/75dpi/helvR10.pcf.gz")
                                                   << CodePage::Cp437;
    QTest::newRow("courR12, ISO 10646") << QStringLiteral("/usr/share/fonts/X11/75dpi/courR12.pcf.gz")
                                        << CodePage::Iso8859_15;
}

void TestFreeTypeFont::pcfLoadedDirectlyEqualsPcf2bdf()
{
    QFETCH(QString, pcf);
    QFETCH(CodePage, page);
    const font::FontRead bdf = font::readBdf(toolOutput(QStringLiteral("pcf2bdf"), {pcf}), page);
    QVERIFY2(bdf.ok(), qPrintable(bdf.error));
    const Font direct = readOrFail(fileBytes(pcf), pcf, 0, page);
    QCOMPARE(differences(bdf.font, direct, page).join(u'\n'), QString());
    QCOMPARE(direct.codePage(), bdf.font.codePage());
}

void TestFreeTypeFont::dejaVuSansEqualsOtf2bdf_data()
{
    QTest::addColumn<int>("size");
    // The glyphs where the two differ by design. This program asks FreeType
    // for hinting made for monochrome (FT_LOAD_TARGET_MONO: the TrueType
    // interpreter as the font's own instructions expect for black and white,
    // as the sign's dots are); otf2bdf uses FreeType's default hinting, made
    // for grey levels, and then renders in one bit a dot. The two fit
    // strokes to the dots differently, so most glyphs differ by a dot or a
    // column; hinted as otf2bdf hints, every glyph is otf2bdf's (below).
    QTest::addColumn<QString>("monochromeHinted");
    // Glyphs whose dots otf2bdf writes one row higher or lower than FreeType
    // renders them, all else equal: otf2bdf crops the blank rows of
    // FreeType's bitmap and places the rest by the glyph's rounded metrics.
    QTest::addColumn<QString>("otf2bdfMoved");
    QTest::newRow("8 px") << 8
                         << QStringLiteral("\"#$%&()*-/023456789<>?@ABCDEGJKLMOPQRSUVWXYZ[\\]^acdegh"
                         "jmnoqrstuvwxyz~¢£¥§¨©ª«­®²³´µ¶¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÏÐÒÓÔÕ"
                         "ÖØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿŒœŠšŸŽžƒ˜ΓΘΣΦΩαδε"
                         "πστφ–—“”„†‡…‰‹›ⁿ€™∙√≈≤≥⌡░")
                         << QStringLiteral("™⌡░");
    QTest::newRow("11 px") << 11
                         << QStringLiteral("!#%&()*-/023469>?@ABCDFGKMOQRSVWXYZ\\^aegkrsvwxyz~¡¢¤¥§©"
                         "ª«­®²³º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊÌÍÎÐÑÒÓÔÕÖ×ØÙÚÛÜÝßàáâãäåæçèéêëìðñ"
                         "òõøùýÿŒœŠšŸŽžƒ˜ΘΣΦΩαδεπφ—’‚“”„•‰‹›ⁿ€™∙√≈")
                         << QStringLiteral("");
    QTest::newRow("16 px") << 16
                         << QStringLiteral("!\"#$%&'()*+,/0123456789:;<>?@ABCDEFGHJKLMNOPQRSTUVWXYZ["
                         "\\]^`abcdefghijklmnopqrstuvwxyz{}¡¢£¤¥§©ª«¬®¯°±²³´µ¸º»¼½"
                         "¾¿ÀÁÂÃÄÅÆÇÈÉÊËÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö"
                         "øùúûüýþÿŒœŠšŸŽžƒˆ˜ΓΘΣΦΩαδεπστφ‘’‚“”„†‡•…‰‹›ⁿ€™∙√≤≥⌂")
                         << QStringLiteral("ø⌂");
}

void TestFreeTypeFont::dejaVuSansEqualsOtf2bdf()
{
    QFETCH(int, size);
    QFETCH(QString, monochromeHinted);
    QFETCH(QString, otf2bdfMoved);
    const std::map<char32_t, font::RenderedGlyph> reference = bdfGlyphs(
        toolOutput(QStringLiteral("otf2bdf"), {QStringLiteral("-p"), QString::number(size), QStringLiteral("-r"),
                                               QStringLiteral("72"), kDejaVuSans}));
    // Every printable character of the code pages.
    std::vector<char32_t> codes;
    for (const CodePage page : {CodePage::Windows1252, CodePage::Iso8859_15, CodePage::Cp437})
        for (int byte = 0x20; byte < 256; ++byte)
            if (const char32_t ch = message::toUnicode(page, uchar(byte)); ch >= 0x20 && (ch < 0x7F || ch > 0x9F))
                codes.push_back(ch);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const QByteArray font = fileBytes(kDejaVuSans);
    const std::vector<font::RenderedGlyph> sign = font::renderFreeTypeGlyphs(font, size, codes);
    const std::vector<font::RenderedGlyph> greyHinted =
        font::renderFreeTypeGlyphs(font, size, codes, font::Hinting::Default);
    QCOMPARE(sign.size(), codes.size());
    QString differ, moved;
    int compared = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto it = reference.find(codes[i]);
        QCOMPARE(sign[i].found, it != reference.end());
        if (it == reference.end())
            continue;
        ++compared;
        const QString ch = QString::fromUcs4(&codes[i], 1);
        if (dotsText(greyHinted[i]) != dotsText(it->second)) {
            moved += ch;
            font::RenderedGlyph up = greyHinted[i], down = greyHinted[i];
            for (auto &dot : up.dots)
                ++dot.second;
            for (auto &dot : down.dots)
                --dot.second;
            QVERIFY2(dotsText(up) == dotsText(it->second) || dotsText(down) == dotsText(it->second), qPrintable(ch));
        }
        if (dotsText(sign[i]) != dotsText(it->second))
            differ += ch;
    }
    QCOMPARE(compared, 293);
    QCOMPARE(moved, otf2bdfMoved);
    QCOMPARE(differ, monochromeHinted);
}

void TestFreeTypeFont::scalableFontLoadsAtTheChosenSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("height");
    QTest::newRow("8 px") << 8 << CodePage::Windows1252 << 10;
    QTest::newRow("11 px") << 11 << CodePage::Iso8859_1 << 14;
    QTest::newRow("14 px") << 14 << CodePage::Windows1252 << 16;
}

void TestFreeTypeFont::scalableFontLoadsAtTheChosenSize()
{
    QFETCH(int, size);
    QFETCH(CodePage, page);
    QFETCH(int, height);
    const Font font = readOrFail(fileBytes(kDejaVuSans), QStringLiteral("DejaVuSans.ttf"), size, page);
    QCOMPARE(font.height(), height);
    QCOMPARE(font.name(), QStringLiteral("DejaVuSans.ttf at %1 px (DejaVu Sans Book)").arg(size));
    // Every dot FreeType lights is in the glyph, against the font's top row.
    const SignFont sign(font, page);
    const std::vector<font::RenderedGlyph> w = font::renderFreeTypeGlyphs(fileBytes(kDejaVuSans), size, {U'W'});
    const font::Glyph g = sign.glyph('W');
    int lit = 0;
    for (int c = 0; c < g.width; ++c)
        for (int r = 0; r < font.height(); ++r)
            lit += g.lit(r, c);
    QCOMPARE(lit, int(w[0].dots.size()));
    QVERIFY(g.width >= w[0].advance);
}

void TestFreeTypeFont::unusableFontsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");
    const QByteArray dejaVu = fileBytes(kDejaVuSans);
    const QByteArray terminus = fileBytes(kTerminusOtb);
    QTest::newRow("cut TrueType") << dejaVu.left(2000) << 8
                                  << QStringLiteral("f is not a font that can be read (FreeType: unknown file format).");
    QTest::newRow("PCF magic alone") << QByteArray("\1fcp\0\0\0\0", 8) << 0
                                     << QStringLiteral("f is not a font that can be read (FreeType: invalid stream operation).");
    QTest::newRow("too tall at 16 px") << dejaVu << 16
                                       << QStringLiteral("f at 16 px is 19 dots tall (\"À\" to \"_\"), at most 16: 14 px fits.");
    QTest::newRow("scalable needs a size") << dejaVu << 0
                                           << QStringLiteral("f is a scalable font: choose its size, 5 to 16 px.");
    QTest::newRow("no such strike") << terminus << 13
                                    << QStringLiteral("f has no 13 px size: its sizes are 12, 14, 16, 18, 20, 22, 24, 28 "
                                                      "and 32 px.");
    QTest::newRow("strike too tall") << terminus << 18
                                     << QStringLiteral("f at 18 px is 18 dots tall, at most 16: 16 px fits.");
}

void TestFreeTypeFont::unusableFontsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, size);
    QFETCH(QString, error);
    const font::FontRead read = font::readFontBytes(bytes, QStringLiteral("f"), size, CodePage::Windows1252);
    QCOMPARE(read.error, error);
}

void TestFreeTypeFont::bitmapFontsOfferTheirStrikes()
{
    const font::FontSizes terminus = font::freeTypeSizes(fileBytes(kTerminusOtb), QStringLiteral("t"));
    QVERIFY(!terminus.scalable);
    QCOMPARE(terminus.strikes, (std::vector<int>{12, 14, 16}));
    const font::FontSizes dejaVu = font::freeTypeSizes(fileBytes(kDejaVuSans), QStringLiteral("d"));
    QVERIFY(dejaVu.scalable);
    QVERIFY(dejaVu.strikes.empty());
    // Its smallest strike without a size.
    QCOMPARE(readOrFail(fileBytes(kTerminusOtb), QStringLiteral("t")).height(), 12);
    // A PCF strike by its pixel size, not its cell's 16 rows.
    const QByteArray helvR14 = fileBytes(QStringLiteral("/usr/share/fonts/X11/75dpi/helvR14-ISO8859-1.pcf.gz"));
    QCOMPARE(font::freeTypeSizes(helvR14, QStringLiteral("h")).strikes, std::vector<int>{14});
    // Its accented capitals light 17 rows: refused at its own size, by that size.
    const font::FontRead at14 = font::readFontBytes(helvR14, QStringLiteral("h"), 14, CodePage::Windows1252);
    QCOMPARE(at14.error, QStringLiteral("h at 14 px is 17 dots tall, at most 16."));
    QCOMPARE(at14.pixelSizes, std::vector<int>{14});
    QCOMPARE(readOrFail(fileBytes(QStringLiteral("/usr/share/fonts/X11/75dpi/helvR12-ISO8859-1.pcf.gz")),
                        QStringLiteral("h"), 12).height(), 15);
}

// Small files made to keep a reader busy: each is read or refused at once
// (the outcome is checked here; the time in bench/).
void TestFreeTypeFont::craftedFontsAreReadOrRefusedAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");  // the start of the error; empty: read
    QTest::newRow("two squares 30000 units apart, up, at 5 px")
        << farApartSquares(0, 30000) << 5 << QStringLiteral("f at 5 px is 9376 dots tall (U+0000 to U+0000), at most 16.");
    QTest::newRow("two squares 30000 units apart, up, at 16 px")
        << farApartSquares(0, 30000) << 16 << QStringLiteral("f at 16 px is 30004 dots tall");
    QTest::newRow("two squares 30000 units apart, across")
        << farApartSquares(30000, 0) << 16 << QStringLiteral("f at 16 px has a glyph 30004 dots wide");
    QTest::newRow("two squares 30000 units apart, both ways")
        << farApartSquares(30000, 30000) << 16 << QStringLiteral("f at 16 px is 30004 dots tall");
    QTest::newRow("squares 8 units apart: a glyph") << farApartSquares(8, 0) << 16 << QString();
    QTest::newRow("PCF bitmaps backwards in 8 MiB, gzip")
        << backwardsBitmaps(QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz"), 8 << 20) << 0 << QString();
    QTest::newRow("gzip of more than a font file may hold")
        << gzip(QByteArray(font::kMaxFontFileBytes + 1, '\1')) << 0
        << QStringLiteral("f cannot be unpacked: a broken gzip file, or one holding more than 67108864 bytes.");
}

void TestFreeTypeFont::craftedFontsAreReadOrRefusedAtOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, size);
    QFETCH(QString, error);
    const font::FontRead read = font::readFontBytes(bytes, QStringLiteral("f"), size, CodePage::Windows1252);
    if (error.isEmpty())
        QVERIFY2(read.ok(), qPrintable(read.error));
    else
        QVERIFY2(read.error.startsWith(error), qPrintable(read.error));
}

QTEST_GUILESS_MAIN(TestFreeTypeFont)
#include "tst_freetypefont.moc"
