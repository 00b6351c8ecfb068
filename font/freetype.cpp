#include "freetype.h"

#include "bdf.h"
#include "fontfile.h"

#include <QFileInfo>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_OUTLINE_H

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace font {

namespace {

// FreeType's own text for an error code; FT_Error_String is empty unless
// FreeType was built with its strings.
QString errorText(FT_Error error)
{
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
    static const struct {
        int code;
        const char *text;
    } kErrors[] =
#include FT_ERRORS_H
        for (const auto &e : kErrors) if (e.text && e.code == error) return QString::fromLatin1(e.text);
    return QStringLiteral("error %1").arg(error);
}

QString notReadable(const QString &name, FT_Error error)
{
    return QStringLiteral("%1 is not a font that can be read (FreeType: %2).").arg(name, errorText(error));
}

QString quoted(char32_t ch)
{
    // A control character would not show, or would end the line.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        return QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
    return u'"' + QString::fromUcs4(&ch, 1) + u'"';
}

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// A gzip file's contents, at most kMaxFontFileBytes of them; empty when it
// cannot be read or holds more. FreeType would read the stream itself, but
// decompress it from its start again for every seek backwards: a file whose
// tables point backwards would keep it busy for minutes.
QByteArray gunzipped(QByteArrayView bytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype done = out.size();
        const qsizetype more = std::min<qsizetype>(std::max<qsizetype>(done, 1 << 16), kMaxFontFileBytes + 1 - done);
        if (more <= 0)
            break;
        out.resize(done + more);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(more);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(done + more - qsizetype(stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= kMaxFontFileBytes ? out : QByteArray();
}

// A face of the font's bytes (the first of a collection); the bytes must
// outlive it. A gzip file is read through its contents in memory.
class Face {
public:
    Face(QByteArrayView bytes)
    {
        FT_Library library = nullptr;
        error_ = FT_Init_FreeType(&library);
        library_.reset(library);
        if (error_)
            return;
        if (bytes.startsWith("\x1f\x8b")) {
            unpacked_ = gunzipped(bytes);
            if (unpacked_.isEmpty()) {
                error_ = FT_Err_Invalid_File_Format;
                notUnpacked_ = true;
                return;
            }
            bytes = unpacked_;
        }
        FT_Face face = nullptr;
        error_ = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(bytes.data()), FT_Long(bytes.size()), 0,
                                    &face);
        face_.reset(face);
        if (!error_ && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
    }
    FT_Error error() const { return error_; }
    // Why the face could not be made, a sentence naming the font `name`.
    QString errorText(const QString &name) const
    {
        if (notUnpacked_)
            return QStringLiteral("%1 cannot be unpacked: a broken gzip file, or one holding more than %2 bytes.")
                .arg(name)
                .arg(kMaxFontFileBytes);
        return notReadable(name, error_);
    }
    FT_Face operator->() const { return face_.get(); }
    FT_Face get() const { return face_.get(); }

    bool scalable() const { return FT_IS_SCALABLE(face_.get()); }
    // A strike's pixel size: the font's own (PCF's PIXEL_SIZE, the em), not
    // its cell's height, which may be more.
    int strikeSize(int i) const { return int((face_->available_sizes[i].y_ppem + 32) >> 6); }
    // The bitmap strikes' pixel sizes, ascending.
    std::vector<int> strikes() const
    {
        std::vector<int> sizes;
        for (int i = 0; i < face_->num_fixed_sizes; ++i)
            sizes.push_back(strikeSize(i));
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        return sizes;
    }
    FT_Error setPixelSize(int pixelSize) const
    {
        if (scalable())
            return FT_Set_Pixel_Sizes(face_.get(), 0, FT_UInt(pixelSize));
        for (int i = 0; i < face_->num_fixed_sizes; ++i)
            if (strikeSize(i) == pixelSize)
                return FT_Select_Size(face_.get(), i);
        return FT_Err_Invalid_Pixel_Size;
    }
    // What the glyphs' codes are: Unicode, or a PCF font's own registry.
    std::optional<message::CodePage> codes() const
    {
        const char *encoding = nullptr;
        const char *registry = nullptr;
        if (FT_Get_BDF_Charset_ID(face_.get(), &encoding, &registry) == 0 && encoding && registry)
            return registryCodePage(registry, encoding);
        return face_->charmap && face_->charmap->encoding == FT_ENCODING_UNICODE
            ? std::nullopt
            : std::optional<message::CodePage>(message::CodePage::FontOrder);
    }

private:
    QByteArray unpacked_;  // a gzip file's contents, before the face that reads them
    std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
    std::unique_ptr<FT_FaceRec_, FaceDone> face_;
    FT_Error error_ = 0;
    bool notUnpacked_ = false;
};

// A glyph rendered in one bit a dot: the bitmap as FreeType leaves it in
// the face's slot, valid until the next glyph is loaded. An outline whose
// box lies far outside any sign's glyph is not rendered (its bitmap could
// be thousands of dots each way): it is `oversized`, with no bits and its
// box's place and size.
struct Rendered {
    const unsigned char *bits = nullptr;
    int width = 0, rows = 0, pitch = 0;
    int left = 0, top = 0;  // bitmap_left, bitmap_top
    int advance = 0;
    bool oversized = false;
    bool lit(int row, int x) const { return (bits[row * pitch + x / 8] >> (7 - x % 8)) & 1; }
};

// An oversized glyph's numbers, held within int.
constexpr FT_Pos kHeldDots = 1 << 24;

// Rows or columns past which an outline is not rendered: four times a sign's glyph.
constexpr FT_Pos kOversized = 4 * kMaxGlyphWidth;

// Monochrome, as FreeType's own rasteriser decides each dot; false when the
// font has no glyph for `code`.
bool render(const Face &face, char32_t code, Rendered &out, std::vector<unsigned char> &scratch,
            Hinting hinting = Hinting::Monochrome)
{
    const FT_UInt index = FT_Get_Char_Index(face.get(), code);
    if (index == 0)
        return false;
    if (FT_Load_Glyph(face.get(), index, hinting == Hinting::Monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        // In whole dots, rounded outwards.
        const FT_Pos left = box.xMin >> 6, right = (box.xMax + 63) >> 6;
        const FT_Pos bottom = box.yMin >> 6, top = (box.yMax + 63) >> 6;
        if (right - left > kOversized || top - bottom > kOversized) {
            out = {};
            out.oversized = true;
            out.width = int(std::min<FT_Pos>(right - left, kHeldDots));
            out.rows = int(std::min<FT_Pos>(top - bottom, kHeldDots));
            out.left = int(std::clamp<FT_Pos>(left, -kHeldDots, kHeldDots));
            out.top = int(std::clamp<FT_Pos>(top, -kHeldDots, kHeldDots));
            out.advance = int(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, -kHeldDots, kHeldDots));
            return true;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_Bitmap &bitmap = slot->bitmap;
    out = {};
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = int((slot->advance.x + 32) >> 6);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        out.bits = bitmap.buffer;
        out.pitch = bitmap.pitch;
        return true;
    }
    // A strike of grey levels: lit from half on.
    out.pitch = (out.width + 7) / 8;
    scratch.assign(std::size_t(out.pitch) * std::size_t(out.rows), 0);
    for (int r = 0; r < out.rows; ++r)
        for (int x = 0; x < out.width; ++x) {
            const unsigned char level = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? bitmap.buffer[r * bitmap.pitch + x] : 0;
            if (level >= 128)
                scratch[std::size_t(r * out.pitch + x / 8)] |= (0x80 >> (x % 8));
        }
    out.bits = scratch.data();
    return true;
}

// A glyph's lit dots against the baseline: the rows above it its top reaches
// and below it its bottom.
struct Extent {
    int above = 0;
    int below = 0;
    bool any = false;
};

Extent extentOf(const Rendered &g)
{
    Extent e;
    if (g.oversized)
        return {g.top, g.rows - g.top, true};
    for (int r = 0; r < g.rows; ++r)
        for (int x = 0; x < g.width; ++x)
            if (g.lit(r, x)) {
                e.above = e.any ? std::max(e.above, g.top - r) : g.top - r;
                e.below = e.any ? std::max(e.below, r + 1 - g.top) : r + 1 - g.top;
                e.any = true;
                break;
            }
    return e;
}

// The glyph's dots for font::glyphColumns, its first row placed below the
// font's top row as the baseline lies `ascent` rows down.
GlyphBitmap bitmapOf(const Rendered &g, int ascent)
{
    GlyphBitmap bitmap;
    bitmap.width = g.width;
    bitmap.rows = g.rows;
    bitmap.pitch = g.pitch;
    bitmap.bits = g.bits;
    bitmap.left = g.left;
    bitmap.top = ascent - g.top;
    bitmap.advance = g.advance;
    return bitmap;
}

// "12, 14 and 16 px"
QString sizeList(const std::vector<int> &sizes)
{
    QStringList texts;
    for (const int size : sizes)
        texts << QString::number(size);
    const QString last = texts.takeLast();
    return (texts.isEmpty() ? last : texts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
        + QStringLiteral(" px");
}

// The codes the font is asked for: the page's 256 bytes as the font numbers them.
std::vector<long> pageCodes(std::optional<message::CodePage> fontCodes, message::CodePage page)
{
    std::vector<long> codes;
    for (int byte = 0; byte < 256; ++byte)
        codes.push_back(fontCode(page, fontCodes, static_cast<unsigned char>(byte)));
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    codes.erase(codes.begin(), std::upper_bound(codes.begin(), codes.end(), -1L));
    return codes;
}

// The rows the page's glyphs light at the face's size, with the glyphs at its top and bottom.
struct Height {
    int above = 0, below = 0;
    char32_t top = 0, bottom = 0;
    bool found = false;  // a glyph of the page at all
    int rows() const { return above + below; }
};

Height heightAt(const Face &face, const std::vector<long> &codes, std::vector<unsigned char> &scratch)
{
    Height h;
    int litAbove = -kMaxFontHeight * 64, litBelow = litAbove;
    bool lit = false;
    Rendered g;
    std::vector<FT_UInt> measured;  // a glyph of many codes is measured once
    for (const long code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), FT_ULong(code));
        if (index != 0 && std::find(measured.begin(), measured.end(), index) != measured.end())
            continue;
        measured.push_back(index);
        if (!render(face, char32_t(code), g, scratch))
            continue;
        h.found = true;
        const Extent e = extentOf(g);
        lit = lit || e.any;
        if (e.any && e.above > litAbove)
            litAbove = e.above, h.top = char32_t(code);
        if (e.any && e.below > litBelow)
            litBelow = e.below, h.bottom = char32_t(code);
    }
    if (lit) {
        h.above = litAbove;
        h.below = litBelow;
    }
    if (!face.scalable()) {
        // A bitmap font's whole cell, as its BDF has it.
        h.above = std::max(h.above, int(face->size->metrics.ascender >> 6));
        h.below = std::max(h.below, int(-(face->size->metrics.descender >> 6)));
    }
    return h;
}

// The sizes a font offers: every size from kMinPixelSize to kMaxPixelSize
// for a scalable font, a bitmap font's strikes up to kMaxPixelSize.
std::vector<int> offeredSizes(const Face &face)
{
    std::vector<int> sizes;
    if (face.scalable()) {
        for (int size = kMinPixelSize; size <= kMaxPixelSize; ++size)
            sizes.push_back(size);
    } else {
        for (const int size : face.strikes())
            if (size <= kMaxPixelSize)
                sizes.push_back(size);
    }
    return sizes;
}

// Why a font read without a size cannot be: a scalable font has no size of
// its own, a bitmap font none that fits.
QString noSizeText(const Face &face, const QString &name)
{
    if (face.scalable())
        return QStringLiteral("%1 is a scalable font: choose its size, %2 to %3 px.")
            .arg(name)
            .arg(kMinPixelSize)
            .arg(kMaxPixelSize);
    return QStringLiteral("%1 has no size of at most %2 px: its sizes are %3.")
        .arg(name)
        .arg(kMaxPixelSize)
        .arg(sizeList(face.strikes()));
}

// Why the font at `pixelSize` is refused for its `height`: for a scalable
// font, with the glyphs at its top and bottom and the largest size that fits.
QString tooTallText(const Face &face, const std::vector<long> &codes, std::vector<unsigned char> &scratch,
                    const QString &name, int pixelSize, const Height &height)
{
    // The largest smaller size that fits: of a scalable font any, of a bitmap font its strikes.
    std::vector<int> smaller;
    if (face.scalable()) {
        for (int size = pixelSize - 1; size >= kMinPixelSize; --size)
            smaller.push_back(size);
    } else {
        for (const int size : face.strikes())
            if (size < pixelSize)
                smaller.insert(smaller.begin(), size);
    }
    QString fits;
    for (const int size : smaller)
        if (face.setPixelSize(size) == 0 && heightAt(face, codes, scratch).rows() <= kMaxFontHeight) {
            fits = QStringLiteral(": %1 px fits").arg(size);
            break;
        }
    // A scalable font's rows are its glyphs': name those at the top and the bottom.
    const QString glyphs = face.scalable()
        ? QStringLiteral(" (%1 to %2)").arg(quoted(height.top), quoted(height.bottom))
        : QString();
    return QStringLiteral("%1 at %2 px is %3 dots tall%4, at most %5%6.")
        .arg(name)
        .arg(pixelSize)
        .arg(height.rows())
        .arg(glyphs)
        .arg(kMaxFontHeight)
        .arg(fits);
}

// The glyphs of `codes` in the face at `pixelSize`, each on the font's
// baseline, into read.font; or the error of a glyph too wide.
void buildFont(const Face &face, std::optional<message::CodePage> fontCodes, const std::vector<long> &codes,
               std::vector<unsigned char> &scratch, const Height &height, const QString &name, int pixelSize,
               FontRead &read)
{
    FontBuilder builder(std::max(1, height.rows()));
    // The header names the file (without its folder) and the size.
    builder.setName(QStringLiteral("%1 at %2 px (%3 %4)")
                        .arg(QFileInfo(name).fileName())
                        .arg(pixelSize)
                        .arg(QString::fromUtf8(face->family_name ? face->family_name : ""),
                             QString::fromUtf8(face->style_name ? face->style_name : ""))
                        .replace(QStringLiteral(" ( )"), QString()));
    builder.setCodePage(fontCodes);
    Rendered g;
    // A glyph of many codes is rendered once.
    std::vector<std::pair<FT_UInt, GlyphColumns>> built;
    for (const long code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), FT_ULong(code));
        const auto same = std::find_if(built.begin(), built.end(), [&](const auto &b) { return b.first == index; });
        GlyphColumns glyph;
        if (index != 0 && same != built.end()) {
            glyph = same->second;
        } else {
            if (!render(face, char32_t(code), g, scratch))
                continue;
            if (g.oversized)
                glyph.width = g.width;  // wider than any sign's glyph: refused below
            else
                glyph = glyphColumns(bitmapOf(g, height.above), height.rows());
            built.emplace_back(index, glyph);
        }
        const std::int64_t width = glyph.width;
        if (width > kMaxGlyphWidth) {
            read.error = QStringLiteral("%1 at %2 px has a glyph %3 dots wide (%4), at most %5.")
                             .arg(name)
                             .arg(pixelSize)
                             .arg(width)
                             .arg(quoted(char32_t(code)))
                             .arg(kMaxGlyphWidth);
            return;
        }
        // A glyph that neither moves on nor lights a dot (a combining mark) shows nothing.
        if (width > 0)
            builder.addGlyph(char32_t(code), int(width), glyph.columns.data());
    }
    read.font = builder.build();
}

} // namespace

bool isFreeTypeFont(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\0\1\0\0", 4)) || bytes.startsWith("OTTO") || bytes.startsWith("true")
        || bytes.startsWith("ttcf") || bytes.startsWith("\1fcp") || bytes.startsWith("\x1f\x8b");
}

FontSizes freeTypeSizes(QByteArrayView bytes, const QString &name)
{
    FontSizes sizes;
    const Face face(bytes);
    if (face.error()) {
        sizes.error = face.errorText(name);
        return sizes;
    }
    sizes.scalable = face.scalable();
    if (!sizes.scalable)
        sizes.strikes = offeredSizes(face);
    return sizes;
}

FontRead readFreeTypeFont(QByteArrayView bytes, const QString &name, int pixelSize, message::CodePage page)
{
    FontRead read;
    const Face face(bytes);
    if (face.error()) {
        read.error = face.errorText(name);
        return read;
    }
    read.pixelSizes = offeredSizes(face);
    if (pixelSize == 0) {
        // A bitmap font's first strike that fits; a scalable font has no size of its own.
        if (face.scalable() || read.pixelSizes.empty()) {
            read.error = noSizeText(face, name);
            return read;
        }
        pixelSize = read.pixelSizes.front();
    }
    read.pixelSize = pixelSize;
    if (const FT_Error error = face.setPixelSize(pixelSize)) {
        read.error = face.scalable() ? notReadable(name, error)
                                     : QStringLiteral("%1 has no %2 px size: its sizes are %3.")
                                           .arg(name)
                                           .arg(pixelSize)
                                           .arg(sizeList(face.strikes()));
        return read;
    }
    const std::optional<message::CodePage> fontCodes = face.codes();
    const std::vector<long> codes = pageCodes(fontCodes, page);
    std::vector<unsigned char> scratch;
    const Height height = heightAt(face, codes, scratch);
    if (!height.found)
        read.error = QStringLiteral("%1 has no glyph for any character of %2.").arg(name, message::codePageName(page));
    else if (height.rows() > kMaxFontHeight)
        read.error = tooTallText(face, codes, scratch, name, pixelSize, height);
    else
        buildFont(face, fontCodes, codes, scratch, height, name, pixelSize, read);
    return read;
}

std::vector<RenderedGlyph> renderFreeTypeGlyphs(QByteArrayView bytes, int pixelSize, const std::vector<char32_t> &codes,
                                                Hinting hinting)
{
    std::vector<RenderedGlyph> glyphs;
    const Face face(bytes);
    if (face.error() || face.setPixelSize(pixelSize))
        return glyphs;
    std::vector<unsigned char> scratch;
    Rendered g;
    for (const char32_t code : codes) {
        RenderedGlyph out;
        if (render(face, code, g, scratch, hinting)) {
            out.found = true;
            out.advance = g.advance;
            for (int r = 0; r < g.rows && !g.oversized; ++r)
                for (int x = 0; x < g.width; ++x)
                    if (g.lit(r, x))
                        out.dots.emplace_back(g.left + x, g.top - r - 1);
            std::sort(out.dots.begin(), out.dots.end());
        }
        glyphs.push_back(std::move(out));
    }
    return glyphs;
}

} // namespace font
