#include "fontheader.h"

#include <QByteArrayList>

#include <cassert>
#include <map>
#include <vector>

namespace sign {

namespace {

// Text safe inside a C comment: printable ASCII, and never "*/".
QByteArray commentText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? char(c.unicode()) : '?';
    return out.replace("*/", "* /");
}

QByteArray hex(unsigned value, int digits)
{
    return "0x" + QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// `values` as initialiser rows of `perRow`, indented.
QByteArray table(const std::vector<unsigned> &values, int digits, int perRow)
{
    QByteArray out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += i % std::size_t(perRow) == 0 ? "    " : " ";
        out += digits > 0 ? hex(values[i], digits) : QByteArray::number(values[i]);
        out += ',';
        if (i % std::size_t(perRow) == std::size_t(perRow) - 1 || i + 1 == values.size())
            out += '\n';
    }
    return out;
}

} // namespace

bool isCName(QByteArrayView name)
{
    if (name.isEmpty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

QByteArray fontHeader(const SignFont &font, const QByteArray &prefix)
{
    assert(isCName(prefix));
    const QByteArray p = prefix;
    const QByteArray P = prefix.toUpper();
    const int height = font.height();
    const bool wide = height > 8;
    const QByteArray column = p + "_column_t";

    // Each glyph once, in byte order, with the bytes that draw it.
    std::vector<unsigned> widths(256, 0);
    std::vector<unsigned> offsets(256, 0);
    std::map<long, unsigned> offsetOfCode;
    QByteArray columns;
    unsigned total = 0;
    int fixedWidth = -1;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        if (!font.hasGlyph(b))
            continue;
        const Glyph glyph = font.glyph(b);
        widths[std::size_t(byte)] = unsigned(glyph.width);
        fixedWidth = fixedWidth < 0 || fixedWidth == glyph.width ? glyph.width : 0;
        const auto known = offsetOfCode.find(font.fontCode(b));
        if (known != offsetOfCode.end()) {
            offsets[std::size_t(byte)] = known->second;
            continue;
        }
        offsetOfCode.emplace(font.fontCode(b), total);
        offsets[std::size_t(byte)] = total;
        total += unsigned(glyph.width);
        columns += "    /* " + hex(unsigned(byte), 2);
        if (byte > 0x20 && byte < 0x7F && byte != '\\')
            columns += QByteArray(" '") + char(byte) + '\'';
        columns += " */";
        for (int c = 0; c < glyph.width; ++c)
            columns += ' ' + hex(glyph.columns[c], wide ? 4 : 2) + ',';
        columns += '\n';
    }
    if (total == 0)
        columns = "    0, /* no glyphs */\n";

    QByteArray out;
    out += "/* " + p + ".h: a font for a scrolling sign, written by scrollhex.\n";
    out += " * Font \"" + commentText(font.font().name()) + "\", " + QByteArray::number(height)
        + " dots tall, bytes read as " + commentText(codePageName(font.codePage())) + ".\n";
    out += " *\n"
           " * Byte b has " + p + "_widths[b] columns, from " + p + "_columns[" + p + "_offsets[b]] on;\n"
           " * each column is one " + column + ", bit 0 the top dot. A byte without a glyph\n"
           " * has width 0. Leave one blank column after each character.\n"
           " *\n"
           " * Drawing byte c at LED column x (set_led(x, y) lights one LED, y = 0 at\n"
           " * the top); it returns where the next character starts:\n"
           " *\n";
    const QByteArray draw =
        "int " + p + "_draw(unsigned char c, int x)\n"
        "{\n"
        "    const " + column + " *column = &" + p + "_columns[" + p + "_offsets[c]];\n"
        "    int i, y;\n"
        "    for (i = 0; i < " + p + "_widths[c]; i++, x++)\n"
        "        for (y = 0; y < " + P + "_HEIGHT; y++)\n"
        "            if ((column[i] >> y) & 1)\n"
        "                set_led(x, y);\n"
        "    return x + 1;\n"
        "}\n";
    for (const QByteArray &line : draw.split('\n'))
        if (!line.isEmpty())
            out += " *     " + line + '\n';
    out += " */\n"
           "#ifndef SCROLLHEX_" + P + "_H\n"
           "#define SCROLLHEX_" + P + "_H\n"
           "\n"
           "#include <stdint.h>\n"
           "\n"
           "#define " + P + "_HEIGHT " + QByteArray::number(height) + "\n";
    if (fixedWidth > 0)
        out += "#define " + P + "_WIDTH " + QByteArray::number(fixedWidth) + " /* every glyph */\n";
    out += "\n"
           "typedef " + QByteArray(wide ? "uint16_t" : "uint8_t") + ' ' + column + ";\n"
           "\n"
           "static const uint8_t " + p + "_widths[256] = {\n" + table(widths, 0, 16) + "};\n"
           "\n"
           "static const uint16_t " + p + "_offsets[256] = {\n" + table(offsets, 0, 16) + "};\n"
           "\n"
           "static const " + column + ' ' + p + "_columns[" + QByteArray::number(std::max(total, 1u)) + "] = {\n"
        + columns + "};\n"
           "\n"
           "/* Byte c's glyph: its width, and its first column. */\n"
           "static inline uint8_t " + p + "_width(unsigned char c)\n"
           "{\n"
           "    return " + p + "_widths[c];\n"
           "}\n"
           "\n"
           "static inline const " + column + " *" + p + "_glyph(unsigned char c)\n"
           "{\n"
           "    return &" + p + "_columns[" + p + "_offsets[c]];\n"
           "}\n"
           "\n"
           "#endif\n";
    return out;
}

} // namespace sign
