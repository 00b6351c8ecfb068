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

#include <map>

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
    const font::FontRead bdf = font::readBdf(toolOutput(QStringLiteral("pcf2bdf"), {pcf}));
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
}

void TestFreeTypeFont::pcfLoadedDirectlyEqualsPcf2bdf()
{
    QFETCH(QString, pcf);
    QFETCH(CodePage, page);
    const font::FontRead bdf = font::readBdf(toolOutput(QStringLiteral("pcf2bdf"), {pcf}));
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
                                     << QStringLiteral("f at 18 px is 18 dots tall, at most 16.");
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
}

QTEST_GUILESS_MAIN(TestFreeTypeFont)
#include "tst_freetypefont.moc"
