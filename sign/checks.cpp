#include "checks.h"

#include "font.h"
#include "message/charset.h"
#include "message/message.h"

namespace sign {

namespace {

QString memoryText(qsizetype neededBytes, qsizetype memoryBytes)
{
    return QStringLiteral("The message needs %1 bytes, but the chosen memory holds %2.")
        .arg(neededBytes)
        .arg(memoryBytes);
}

QString word(const char *begin, const char *end)
{
    return charset::decode(QByteArray(begin, end - begin));
}

QString joinText(int line, const char *lastWord, const char *lineEnd, const char *nextLine, const char *nextWordEnd)
{
    return QStringLiteral("Lines %1 and %2 run together: \"%3\" and \"%4\" have no space between them.")
        .arg(line)
        .arg(line + 1)
        .arg(word(lastWord, lineEnd), word(nextLine, nextWordEnd));
}

} // namespace

const std::vector<MemorySize> &memorySizes()
{
    static const std::vector<MemorySize> sizes{
        {256, "256 B (24C02)"},
        {512, "512 B (24C04)"},
        {1024, "1 KiB (24C08)"},
        {2048, "2 KiB (24C16, 2716)"},
        {4096, "4 KiB (24C32, 2732)"},
        {8192, "8 KiB (24C64, 2764)"},
        {16384, "16 KiB (24C128, 27128)"},
        {32768, "32 KiB (24C256, 27256)"},
        {65536, "64 KiB (27512)"},
    };
    return sizes;
}

QString gaugeText(qsizetype neededBytes, qsizetype memoryBytes)
{
    return QStringLiteral("%1 / %2 bytes").arg(neededBytes).arg(memoryBytes);
}

bool overMemory(qsizetype neededBytes, qsizetype memoryBytes)
{
    return neededBytes > memoryBytes;
}

QString saveQuestion(qsizetype neededBytes, qsizetype memoryBytes)
{
    return memoryText(neededBytes, memoryBytes) + QStringLiteral(" Save anyway?");
}

QStringList messageChecks(const QByteArray &text, qsizetype memoryBytes, const SignFont &font)
{
    const char *const begin = text.constData();
    const char *const end = begin + text.size();

    qsizetype dataSize = 0; // data bytes before `line`
    qsizetype firstOne = -1;
    qsizetype noGlyph = 0;
    qsizetype firstNoGlyph = 0;
    unsigned char firstNoGlyphCode = 0;
    QStringList joins;
    qsizetype moreJoins = 0;

    const auto isBreak = [end](const char *p) { return p + 1 < end && p[0] == '\r' && p[1] == '\n'; };

    const char *line = begin;
    for (int lineNumber = 1;; ++lineNumber) {
        const char *lineEnd = line;
        while (lineEnd < end && !isBreak(lineEnd))
            ++lineEnd;
        for (const char *p = line; p < lineEnd && firstOne < 0; ++p) {
            const unsigned char code = static_cast<unsigned char>(*p);
            if (code == message::kEndMarker) {
                firstOne = dataSize + (p - line);
            } else if (!font.hasGlyph(code) && noGlyph++ == 0) {
                firstNoGlyph = dataSize + (p - line);
                firstNoGlyphCode = code;
            }
        }
        dataSize += lineEnd - line;
        if (lineEnd == end)
            break;

        const char *const next = lineEnd + 2;
        // The join shows when the first byte of the next line still does.
        const bool shown = firstOne < 0 && (next == end || *next != message::kEndMarker);
        if (shown && lineEnd > line && lineEnd[-1] != ' ' && next < end && *next != ' ' && !isBreak(next)) {
            if (joins.size() < kListedJoins) {
                const char *lastWord = lineEnd;
                while (lastWord > line && lastWord[-1] != ' ')
                    --lastWord;
                const char *nextWordEnd = next;
                while (nextWordEnd < end && *nextWordEnd != ' ' && !isBreak(nextWordEnd))
                    ++nextWordEnd;
                joins << joinText(lineNumber, lastWord, lineEnd, next, nextWordEnd);
            } else {
                ++moreJoins;
            }
        }
        line = next;
    }

    QStringList checks;
    if (firstOne >= 0)
        checks << QStringLiteral("Byte %1 is a \"1\": the sign stops there.").arg(firstOne);
    checks << joins;
    if (moreJoins > 0)
        checks << QStringLiteral("and %1 more").arg(moreJoins);
    if (noGlyph > 0)
        checks << QStringLiteral("%1 characters have no glyph on this sign (the first is byte %2, code %3): they show as boxes.")
                      .arg(noGlyph)
                      .arg(firstNoGlyph)
                      .arg(firstNoGlyphCode);
    if (overMemory(message::neededBytes(dataSize), memoryBytes))
        checks << memoryText(message::neededBytes(dataSize), memoryBytes);
    return checks;
}

std::optional<QString> fontCheck(const SignFont &font, int rows)
{
    if (font.font().fitsRows(rows))
        return std::nullopt;
    return QStringLiteral("The font is %1 dots tall, but the sign has %2 rows: only its top %2 rows show.")
        .arg(font.height())
        .arg(rows);
}

} // namespace sign
