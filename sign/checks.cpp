#include "checks.h"

#include "message/conversion.h"
#include "font/font.h"
#include "message/charset.h"
#include "message/message.h"

#include <algorithm>
#include <bitset>

namespace sign {

namespace {

QString word(const char *begin, const char *end)
{
    return message::decode(QByteArray(begin, end - begin));
}

// "byte B at address AAAA" and the like: B from 1, the address from 0.
QString byteNumber(qsizetype index)
{
    return QString::number(index + 1);
}

QString address(qsizetype index)
{
    return message::hexNumber(qulonglong(index), 4);
}

QString joinText(int line, int nextLine, const QString &lastWord, const QString &nextWord)
{
    return QStringLiteral("Lines %1 and %2 run together: \"%3\" and \"%4\" have no space between them.")
        .arg(line)
        .arg(nextLine)
        .arg(lastWord, nextWord);
}

QString noGlyphText(qsizetype count, qsizetype index, unsigned char code)
{
    if (count == 1)
        return QStringLiteral("1 character has no glyph on this sign (byte %1 at address %2, code %3): it shows as a box.")
            .arg(byteNumber(index), address(index))
            .arg(code);
    return QStringLiteral("%1 characters have no glyph on this sign (the first is byte %2 at address %3, code %4): they "
                          "show as boxes.")
        .arg(count)
        .arg(byteNumber(index), address(index))
        .arg(code);
}

// What the message checks are made of, gathered in one pass over the text.
struct TextScan {
    qsizetype dataSize = 0;  // data bytes so far: those before the line being scanned
    qsizetype firstOne = -1; // the data byte of the first marker, -1 while none
    qsizetype noGlyph = 0;   // shown bytes without a glyph
    qsizetype firstNoGlyph = 0;
    unsigned char firstNoGlyphCode = 0;
    std::vector<MessageCheck> joins; // the first kListedJoins
    qsizetype moreJoins = 0;
    int firstMoreJoin = 0;
    // The last line that was not empty, while it ends in a character other than space.
    int openLine = 0;
    const char *openWord = nullptr, *openEnd = nullptr;
};

// Hard line `lineNumber`, from `line` to `lineEnd`: its join with the open
// line, if it makes one, and whether it is open itself. An empty line
// leaves the open line open.
void scanJoin(TextScan &scan, int lineNumber, const char *line, const char *lineEnd)
{
    if (lineEnd == line)
        return;
    // The join shows when the first byte of this line still does.
    if (scan.openLine > 0 && scan.firstOne < 0 && *line != ' ' && *line != message::kEndMarker) {
        if (scan.joins.size() < kListedJoins) {
            const char *wordEnd = line;
            while (wordEnd < lineEnd && *wordEnd != ' ')
                ++wordEnd;
            scan.joins.push_back(
                {joinText(scan.openLine, lineNumber, word(scan.openWord, scan.openEnd), word(line, wordEnd)),
                 {CheckPlace::LineEnd, scan.openLine}});
        } else if (scan.moreJoins++ == 0) {
            scan.firstMoreJoin = scan.openLine;
        }
    }
    scan.openLine = 0;
    if (lineEnd[-1] != ' ') {
        scan.openLine = lineNumber;
        scan.openEnd = lineEnd;
        scan.openWord = lineEnd;
        while (scan.openWord > line && scan.openWord[-1] != ' ')
            --scan.openWord;
    }
}

// A line's bytes up to the first marker of the text: that marker, and the
// bytes without a glyph.
void scanBytes(TextScan &scan, const char *line, const char *lineEnd, const font::SignFont &font)
{
    for (const char *p = line; p < lineEnd && scan.firstOne < 0; ++p) {
        const unsigned char code = static_cast<unsigned char>(*p);
        if (code == message::kEndMarker) {
            scan.firstOne = scan.dataSize + (p - line);
        } else if (!font.hasGlyph(code) && scan.noGlyph++ == 0) {
            scan.firstNoGlyph = scan.dataSize + (p - line);
            scan.firstNoGlyphCode = code;
        }
    }
}

// The text line by line, its hard line breaks CR LF.
TextScan scanText(const QByteArray &text, const font::SignFont &font)
{
    const char *const end = text.constData() + text.size();
    const auto isBreak = [end](const char *p) { return p + 1 < end && p[0] == '\r' && p[1] == '\n'; };
    TextScan scan;
    const char *line = text.constData();
    for (int lineNumber = 1;; ++lineNumber) {
        const char *lineEnd = line;
        while (lineEnd < end && !isBreak(lineEnd))
            ++lineEnd;
        scanJoin(scan, lineNumber, line, lineEnd);
        scanBytes(scan, line, lineEnd, font);
        scan.dataSize += lineEnd - line;
        if (lineEnd == end)
            return scan;
        line = lineEnd + 2;
    }
}

} // namespace

std::vector<MessageCheck> messageChecks(const QByteArray &text, qsizetype memoryBytes, const font::SignFont &font)
{
    const TextScan scan = scanText(text, font);
    std::vector<MessageCheck> checks;
    // First: it explains the wrong characters the other checks may find.
    if (const std::optional<message::Utf8Hint> hint = message::utf8Hint(text, font.codePage()))
        checks.push_back({hint->text, {CheckPlace::ConvertFromUtf8, 0}});
    if (message::overMemory(message::neededBytes(scan.dataSize), memoryBytes)) {
        // The data bytes the memory holds beside the end marker: the first
        // byte past them is where deleting makes the message fit.
        const qsizetype fitting = std::max<qsizetype>(memoryBytes - message::neededBytes(0), 0);
        checks.push_back({message::memoryText(message::neededBytes(scan.dataSize), memoryBytes),
                          {CheckPlace::Byte, std::min(fitting, scan.dataSize)}});
    }
    if (scan.firstOne >= 0)
        checks.push_back({QStringLiteral("Byte %1 (address %2) is a \"1\": the sign stops there.")
                              .arg(byteNumber(scan.firstOne), address(scan.firstOne)),
                          {CheckPlace::Byte, scan.firstOne}});
    checks.insert(checks.end(), scan.joins.begin(), scan.joins.end());
    if (scan.moreJoins > 0)
        checks.push_back({QStringLiteral("... and %1 more lines run together.").arg(scan.moreJoins),
                          {CheckPlace::LineEnd, scan.firstMoreJoin}});
    if (scan.noGlyph > 0)
        checks.push_back({noGlyphText(scan.noGlyph, scan.firstNoGlyph, scan.firstNoGlyphCode),
                          {CheckPlace::Byte, scan.firstNoGlyph}});
    return checks;
}

QStringList checkTexts(const std::vector<MessageCheck> &checks)
{
    QStringList texts;
    for (const MessageCheck &check : checks)
        texts << check.text;
    return texts;
}

std::optional<QString> fontCheck(const font::SignFont &font, int rows)
{
    if (font.fitsRows(rows))
        return std::nullopt;
    const FontRows shown = shownRows(font, rows);
    const QString which = shown.first == 1 ? QStringLiteral("its top %1 rows").arg(rows)
                                           : QStringLiteral("its rows %1 to %2").arg(shown.first).arg(shown.last);
    return QStringLiteral("The font is %1 dots tall, but the sign has %2 rows: only %3 show.")
        .arg(font.font().height())
        .arg(rows)
        .arg(which);
}

FontRows shownRows(const font::SignFont &font, int rows)
{
    return {font.firstRow(), std::min(font.font().height(), font.firstRow() + rows - 1)};
}

namespace {

// The font rows byte `b`'s glyph lights, as bits (bit r is font row r + 1), in all of the font's rows.
unsigned glyphRows(const font::SignFont &font, unsigned char b)
{
    const font::Glyph glyph = font.hasGlyph(b) ? font.font().glyph(char32_t(font.fontCode(b))) : font.font().missingGlyph();
    unsigned lit = 0;
    for (int c = 0; c < glyph.width; ++c)
        lit |= glyph.columns[c];
    return lit;
}

std::bitset<256> presentBytes(const QByteArray &shown)
{
    std::bitset<256> present;
    for (const char c : shown)
        present.set(static_cast<unsigned char>(c));
    return present;
}

} // namespace

std::optional<FontRows> litRows(const QByteArray &shown, const font::SignFont &font)
{
    // Each byte's glyph once.
    const std::bitset<256> present = presentBytes(shown);
    unsigned lit = 0;
    for (int byte = 0; byte < 256; ++byte)
        if (present[std::size_t(byte)])
            lit |= glyphRows(font, static_cast<unsigned char>(byte));
    if (lit == 0)
        return std::nullopt;
    int first = 1;
    while (!(lit & (1u << (first - 1))))
        ++first;
    int last = font.font().height();
    while (!(lit & (1u << (last - 1))))
        --last;
    return FontRows{first, last};
}

std::optional<RowsCheck> cutLettersCheck(const QByteArray &shown, const font::SignFont &font, int rows,
                                         std::optional<SizeFit> fit)
{
    const std::optional<FontRows> lit = litRows(shown, font);
    const FontRows sign = shownRows(font, rows);
    if (!lit || lit->last - lit->first + 1 <= rows || (lit->first >= sign.first && lit->last <= sign.last))
        return std::nullopt;
    // The letters that lose a lit row, in byte order, as the editor shows them.
    unsigned outside = 0;
    for (int row = 1; row <= font.font().height(); ++row)
        if (row < sign.first || row > sign.last)
            outside |= 1u << (row - 1);
    const std::bitset<256> present = presentBytes(shown);
    QStringList letters;
    int cutFirst = 0, cutLast = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const unsigned lost = present[std::size_t(byte)] ? glyphRows(font, static_cast<unsigned char>(byte)) & outside : 0;
        if (lost == 0)
            continue;
        letters << message::shownChar(font.codePage(), static_cast<unsigned char>(byte));
        for (int row = 1; row <= font.font().height(); ++row)
            if (lost & (1u << (row - 1))) {
                cutFirst = cutFirst == 0 ? row : std::min(cutFirst, row);
                cutLast = std::max(cutLast, row);
            }
    }
    const qsizetype listed = std::min<qsizetype>(letters.size(), kListedJoins);
    QString names = letters.mid(0, listed).join(QStringLiteral(", "));
    if (letters.size() > listed)
        names += QStringLiteral(" and %1 more").arg(letters.size() - listed);
    const bool one = letters.size() == 1;
    const QString cutRows = cutFirst == cutLast ? QStringLiteral("font row %1").arg(cutFirst)
                                                : QStringLiteral("font rows %1 to %2").arg(cutFirst).arg(cutLast);
    const QString lose = (one ? QStringLiteral("The letter %1 loses %2: the sign shows rows %3 to %4. ")
                              : QStringLiteral("The letters %1 lose %2: the sign shows rows %3 to %4. "))
                             .arg(names, cutRows)
                             .arg(sign.first)
                             .arg(sign.last);
    if (!fit)
        return RowsCheck{lose + QStringLiteral("No size of this font fits %1: a smaller font does.")
                                    .arg(one ? QStringLiteral("it") : QStringLiteral("them")),
                         font.firstRow(), 0};
    return RowsCheck{lose + QStringLiteral("At size %1 from First row %2 %3.")
                                .arg(fit->pixelSize)
                                .arg(fit->firstRow)
                                .arg(one ? QStringLiteral("it fits") : QStringLiteral("they fit")),
                     fit->firstRow, fit->pixelSize};
}

std::optional<RowsCheck> rowsCheck(const QByteArray &shown, const font::SignFont &font, int rows)
{
    const std::optional<FontRows> lit = litRows(shown, font);
    if (!lit)
        return std::nullopt;
    const int first = lit->first;
    const int last = lit->last;
    const FontRows sign = shownRows(font, rows);
    if ((first >= sign.first && last <= sign.last) || first == sign.first)
        return std::nullopt;
    return RowsCheck{QStringLiteral("The message's glyphs use font rows %1 to %2, but the sign shows rows %3 to %4: "
                                    "set First row to %1.")
                         .arg(first)
                         .arg(last)
                         .arg(sign.first)
                         .arg(sign.last),
                     first};
}

} // namespace sign
