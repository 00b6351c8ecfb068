#include "gif.h"

#include "render/timing.h"
#include "files/outputfile.h"
#include "message/error.h"
#include "sign/position.h"

#include <gif_lib.h>

#include <cassert>
#include <cstring>
#include <exception>
#include <memory>

namespace render {

namespace {

// The palette's entries.
enum : GifPixelType {
    kFaceIndex = 0,
    kUnlitIndex = 1,               // kUnlitIndex + level - 1 for the levels 1..kEdgeLevels + 1
    kLitIndex = kUnlitIndex + kEdgeLevels + 1,
    kClearIndex = kLitIndex + kEdgeLevels + 1,  // a dot that stays as the frame before left it
    kPaletteSize = kClearIndex + 1,
};
static_assert(kPaletteSize == 8, "the palette is a power of two");

// The GIF's bytes go to the output file in pieces of this size, not in
// giflib's many small writes.
constexpr int kWriteSize = 64 * 1024;

struct Sink {
    files::OutputFile &out;
    QByteArray pending;
    std::exception_ptr failure;  // the output's error, kept across giflib's C code
};

int put(GifFileType *gif, const GifByteType *bytes, int size)
{
    auto *sink = static_cast<Sink *>(gif->UserData);
    if (sink->failure)
        return 0;
    try {
        sink->pending.append(reinterpret_cast<const char *>(bytes), size);
        if (sink->pending.size() >= kWriteSize) {
            sink->out.write(sink->pending);
            sink->pending.clear();
        }
        return size;
    } catch (...) {
        sink->failure = std::current_exception();
        return 0;
    }
}

// A failed giflib call: the output's own error if it was that, else giflib's.
[[noreturn]] void fail(const Sink &sink, int error)
{
    if (sink.failure)
        std::rethrow_exception(sink.failure);
    const char *text = GifErrorString(error);
    throw message::Error(QStringLiteral("The GIF could not be written: %1")
                             .arg(QString::fromLatin1(text ? text : "giflib failed")));
}

struct GifCloser {
    void operator()(GifFileType *gif) const { EGifCloseFile(gif, nullptr); }
};

ColorMapObject *palette(Rgb lit)
{
    GifColorType colours[kPaletteSize] = {};
    auto set = [&](int index, Rgb rgb) { colours[index] = {rgb.red, rgb.green, rgb.blue}; };
    set(kFaceIndex, kFace);
    set(kClearIndex, kFace);
    for (int level = 1; level <= kEdgeLevels + 1; ++level) {
        set(kUnlitIndex + level - 1, edgeColour(unlitColour(lit), level));
        set(kLitIndex + level - 1, edgeColour(lit, level));
    }
    return GifMakeMapObject(kPaletteSize, colours);
}

// One dot's cell as palette entries, row by row.
std::vector<GifPixelType> cell(const DotStamp &stamp, GifPixelType first)
{
    std::vector<GifPixelType> pixels;
    for (int y = 0; y < stamp.scale(); ++y)
        for (int x = 0; x < stamp.scale(); ++x) {
            const int level = stamp.level(x, y);
            pixels.push_back(level == 0 ? GifPixelType(kFaceIndex) : GifPixelType(first + level - 1));
        }
    return pixels;
}

// Draws the cells of `frame`'s dots into `pixels`; with `before`, a dot lit
// as it was there is left clear.
void drawFrame(const sign::Matrix &frame, const sign::Matrix *before, const DotStamp &stamp,
               const std::vector<GifPixelType> &lit, const std::vector<GifPixelType> &unlit,
               const std::vector<GifPixelType> &clear, std::vector<GifPixelType> &pixels)
{
    const std::size_t scale = std::size_t(stamp.scale());
    const std::size_t width = std::size_t(frame.columns) * scale;
    for (std::size_t i = 0; i < frame.dots.size(); ++i) {
        const bool on = frame.dots[i] != 0;
        const std::vector<GifPixelType> &source =
            before && (before->dots[i] != 0) == on ? clear : on ? lit : unlit;
        const std::size_t r = i / std::size_t(frame.columns), c = i % std::size_t(frame.columns);
        GifPixelType *target = pixels.data() + r * scale * width + c * scale;
        for (std::size_t y = 0; y < scale; ++y)
            std::memcpy(target + y * width, source.data() + y * scale, scale);
    }
}

} // namespace

QString emptyMessageText()
{
    return QStringLiteral("The message is empty: the sign shows nothing.");
}

void writeSignGif(const sign::ShownText &text, const SignLook &look, const files::OutputTarget &target)
{
    assert(look.rows == 8 || look.rows == 16);
    assert(look.columns >= sign::kMinColumns && look.columns <= sign::kMaxColumns);
    assert(look.speed >= 1 && look.scale >= kMinScale && look.scale <= kMaxScale);
    if (text.size() == 0)
        throw message::Error(emptyMessageText());
    const long loop = text.loopColumns(look.columns, look.rows);
    const std::vector<FrameTime> times = frameTimes(loop, look.speed);
    const int width = look.columns * look.scale, height = look.rows * look.scale;
    const long long pixels = (long long)times.size() * width * height;
    if (pixels > kMaxPixels)
        throw message::Error(QStringLiteral("The GIF would be too large: %1 frames of %2 x %3 pixels, %4 million "
                                            "pixels in all, at most %5 million. A smaller scale, fewer columns or "
                                            "a shorter message make it smaller.")
                                 .arg(times.size())
                                 .arg(width)
                                 .arg(height)
                                 .arg((pixels + 999999) / 1000000)
                                 .arg(kMaxPixels / 1000000));

    files::OutputFile out(target);
    Sink sink{out, {}, {}};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&sink, put, &error));
    if (!gif)
        fail(sink, error);
    EGifSetGifVersion(gif.get(), true);
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> colours(palette(look.lit), GifFreeMapObject);
    if (!colours || EGifPutScreenDesc(gif.get(), width, height, 8, kFaceIndex, colours.get()) == GIF_ERROR)
        fail(sink, gif->Error);
    // NETSCAPE2.0: loop for ever (a count of 0).
    const GifByteType loopForEver[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR
        || EGifPutExtensionBlock(gif.get(), 3, loopForEver) == GIF_ERROR
        || EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
        fail(sink, gif->Error);

    const DotStamp stamp(look.scale);
    const std::vector<GifPixelType> lit = cell(stamp, kLitIndex), unlit = cell(stamp, kUnlitIndex);
    const std::vector<GifPixelType> clear(lit.size(), GifPixelType(kClearIndex));
    std::vector<GifPixelType> image(std::size_t(width) * std::size_t(height));
    const long start = sign::startOffset(text, look.rows);
    sign::Matrix before;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const sign::Matrix frame =
            sign::render(text, look.rows, look.columns, sign::steppedOffset(start, times[i].column, loop));
        drawFrame(frame, i == 0 ? nullptr : &before, stamp, lit, unlit, clear, image);
        // Graphics control: left in place for the next frame, the clear entry transparent.
        const GifByteType control[] = {GifByteType(DISPOSE_DO_NOT << 2 | 1),
                                       GifByteType(times[i].centiseconds & 0xFF),
                                       GifByteType(times[i].centiseconds >> 8), GifByteType(kClearIndex)};
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR
            || EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR
            || EGifPutLine(gif.get(), image.data(), width * height) == GIF_ERROR)
            fail(sink, gif->Error);
        before = frame;
    }
    // Closing writes the trailer and frees the file, whatever the outcome.
    GifFileType *closing = gif.release();
    if (EGifCloseFile(closing, &error) == GIF_ERROR)
        fail(sink, error);
    if (sink.failure)
        std::rethrow_exception(sink.failure);
    out.write(sink.pending);
    out.commit();
}

} // namespace render
