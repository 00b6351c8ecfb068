#pragma once
// What the font tests share: fonts drawn as text ('#' lit, '.' dark), BDF
// and text-format fonts made from parts, a few small fonts, and Debian's X
// fonts as BDF through pcf2bdf (packages pcf2bdf, xfonts-base, xfonts-75dpi).

#include "font/bdf.h"
#include "font/fonttext.h"
#include "message/codepage.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace fontfixtures {

using font::Font;


// A glyph's rows, '#' lit and '.' dark, joined by "|".
inline QString picture(const font::Glyph &glyph, int height)
{
    QStringList rows;
    for (int r = 0; r < height; ++r) {
        QString row;
        for (int c = 0; c < glyph.width; ++c)
            row += glyph.lit(r, c) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows.join(QLatin1Char('|'));
}

// A font as lines of text: its height, name and codes, each glyph, the missing glyph.
inline QStringList describe(const Font &font)
{
    QStringList lines{QStringLiteral("height %1").arg(font.height())};
    if (!font.name().isEmpty())
        lines << QStringLiteral("name ") + font.name();
    if (font.codePage())
        lines << QStringLiteral("codes ") + message::codePageName(*font.codePage());
    for (const char32_t code : font.codes())
        lines << QStringLiteral("0x") + QString::number(uint(code), 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                QLatin1Char(' ') + picture(font.glyph(code), font.height());
    lines << QStringLiteral("missing ") + picture(font.missingGlyph(), font.height());
    return lines;
}

// Each glyph of a BDF file, by its ENCODING, as its own lines draw it: the
// BITMAP rows placed by the BBX in the font's box, from the leftmost of its
// origin and its first lit dot to the rightmost of its DWIDTH and its last
// lit dot.
inline QHash<int, QString> bitmapPictures(const QByteArray &bdf)
{
    const QList<QByteArray> lines = bdf.split('\n');
    QHash<int, QString> pictures;
    int boxHeight = 0, boxBottom = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words[0] == "FONTBOUNDINGBOX") {
            boxHeight = words[2].toInt();
            boxBottom = words[4].toInt();
        }
        if (words[0] != "ENCODING")
            continue;
        const int encoding = words[1].toInt();
        int dwidth = 0, w = 0, h = 0, x = 0, y = 0;
        for (++i; !lines[i].startsWith("BITMAP"); ++i) {
            const QList<QByteArray> f = lines[i].split(' ');
            if (f[0] == "DWIDTH")
                dwidth = f[1].toInt();
            if (f[0] == "BBX")
                w = f[1].toInt(), h = f[2].toInt(), x = f[3].toInt(), y = f[4].toInt();
        }
        // The lit dots as (row, x from the origin).
        QList<QPair<int, int>> dots;
        const int top = boxHeight + boxBottom - (y + h);
        for (int r = 0; r < h; ++r) {
            const QByteArray &row = lines[i + 1 + r];
            for (int c = 0; c < w; ++c)
                if ((QByteArray(1, row[c / 4]).toInt(nullptr, 16) >> (3 - c % 4)) & 1)
                    dots.append({top + r, x + c});
        }
        int left = 0, right = dwidth;
        for (const auto &[r, c] : dots)
            left = std::min(left, c), right = std::max(right, c + 1);
        QStringList rows(boxHeight, QString(right - left, QLatin1Char('.')));
        for (const auto &[r, c] : dots)
            rows[r][c - left] = QLatin1Char('#');
        pictures.insert(encoding, rows.join(QLatin1Char('|')));
    }
    return pictures;
}

inline QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

inline Font textFont(const QByteArray &text)
{
    const font::FontRead read = font::readFontText(text);
    if (!read.ok())
        qFatal("fixture: %s", qPrintable(read.error));
    return read.font;
}

// One glyph of a BDF font.
inline QByteArray bdfGlyph(const QByteArray &code, const QByteArray &dwidth, const QByteArray &bbx, const QByteArray &rows)
{
    QByteArray glyph = "STARTCHAR g" + code + "\nENCODING " + code + "\nSWIDTH 500 0\n";
    if (!dwidth.isEmpty())
        glyph += "DWIDTH " + dwidth + " 0\n";
    glyph += "BBX " + bbx + "\nBITMAP\n";
    for (const QByteArray &row : rows.split(' '))
        if (!row.isEmpty())
            glyph += row + '\n';
    return glyph + "ENDCHAR\n";
}

// A BDF font: its box, registry and encoding (no properties when empty), glyphs.
inline QByteArray bdfFont(const QByteArray &box, const QByteArray &registry, const QByteArray &encoding,
                   const QByteArray &glyphs, const QByteArray &name = "-Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y")
{
    QByteArray font =
        "STARTFONT 2.1\nCOMMENT a test font\nFONT " + name + "\nSIZE 5 75 75\nFONTBOUNDINGBOX " + box + '\n';
    if (!registry.isEmpty())
        font += "STARTPROPERTIES 3\nCHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding +
            "\"\nFONT_ASCENT 4\nENDPROPERTIES\n";
    return font + "CHARS 1\n" + glyphs + "ENDFONT\n";
}

// Glyphs on the baseline of a box 5 dots tall with 4 above the baseline: a
// dotted i, a g below the baseline, a quote moved right, a comma moved left
// (a column wider, left of its origin), a glyph wider than its advance (as
// wide as its dots), one taller than the box, one without DWIDTH, and two
// that are left out (ENCODING -1, DWIDTH 0).
inline const QByteArray kProportionalGlyphs = bdfGlyph("105", "2", "1 4 0 0", "80 00 80 80") +
    bdfGlyph("103", "3", "2 3 0 -1", "C0 40 C0") + bdfGlyph("39", "3", "1 1 1 2", "80") +
    bdfGlyph("44", "2", "2 2 -1 -1", "C0 40") + bdfGlyph("87", "2", "3 1 0 0", "E0") +
    bdfGlyph("124", "1", "1 7 0 -2", "80 80 80 80 80 80 80") + bdfGlyph("45", "", "2 1 1 1", "C0") +
    bdfGlyph("-1", "2", "1 1 0 0", "80") + bdfGlyph("768", "0", "1 1 0 0", "80");

inline const QByteArray kProportionalBdf = bdfFont("4 5 0 -1", "ISO10646", "1", kProportionalGlyphs);

// A proportional font of three glyphs, 3 dots tall.
inline const QByteArray kNarrowFont = "height 3\n"
                               "char 0x49  # I\n#\n#\n#\n"
                               "char 0x57  # W\n#...#\n#.#.#\n.#.#.\n"
                               "char 0x2D  # -\n..\n##\n..\n";

// A font 10 dots tall: an I two dots wide, a dot on the baseline row 9.
inline const QByteArray kTallFont = "height 10\n"
                             "char 0x49\n##\n##\n##\n##\n##\n##\n##\n##\n##\n##\n"
                             "char 0x2E\n.\n.\n.\n.\n.\n.\n.\n.\n.\n#\n";

// `pcf` as BDF in the file `bdf`; the error, empty when it worked.
inline QString pcfAsBdf(const QString &pcf, const QString &bdf)
{
    QProcess pcf2bdf;
    pcf2bdf.start(QStringLiteral("pcf2bdf"), {QStringLiteral("-o"), bdf, pcf});
    if (!pcf2bdf.waitForFinished())
        return QStringLiteral("pcf2bdf (package pcf2bdf) did not run");
    if (pcf2bdf.exitStatus() != QProcess::NormalExit || pcf2bdf.exitCode() != 0)
        return pcf + QStringLiteral(": ") + QString::fromLocal8Bit(pcf2bdf.readAllStandardError());
    return {};
}

} // namespace fontfixtures
