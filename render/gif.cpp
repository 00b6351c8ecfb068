#include "gif.h"

#include "render/timing.h"
#include "files/outputfile.h"
#include "message/error.h"
#include "sign/position.h"

#include <gif_lib.h>

#include <algorithm>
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
};
// A GIF's palette has a power of two entries; the rest are the face too.
constexpr int kPaletteSize = 8;
static_assert(kClearIndex < kPaletteSize, "the palette holds every entry");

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
    GifColorType colours[kPaletteSize];
    auto set = [&](int index, Rgb rgb) { colours[index] = {rgb.red, rgb.green, rgb.blue}; };
    for (int i = 0; i < kPaletteSize; ++i)
        set(i, kFace);
    for (int level = 1; level <= kEdgeLevels + 1; ++level) {
        set(kUnlitIndex + level - 1, edgeColour(unlitColour(lit), level));
        set(kLitIndex + level - 1, edgeColour(lit, level));
    }
    return GifMakeMapObject(kPaletteSize, colours);
}

// One dot's cell as palette entries, row by row; `face` for the pixels between dots.
std::vector<GifPixelType> cell(const DotStamp &stamp, GifPixelType first, GifPixelType face)
{
    std::vector<GifPixelType> pixels;
    for (int y = 0; y < stamp.scale(); ++y)
        for (int x = 0; x < stamp.scale(); ++x) {
            const int level = stamp.level(x, y);
            pixels.push_back(level == 0 ? face : GifPixelType(first + level - 1));
        }
    return pixels;
}

// A rectangle of dots.
struct Dots {
    int left = 0, top = 0, columns = 0, rows = 0;
};

// The frames as pictures: the first whole; each later one only where dots
// changed, the rectangle around them, and in it the dots that stayed and
// the face between dots left clear, so that a frame costs what changes.
class Painter {
public:
    Painter(const DotStamp &stamp, int rows, int columns)
        : scale_(stamp.scale())
        , width_(columns * stamp.scale())
        , lit_(cell(stamp, kLitIndex, kFaceIndex))
        , unlit_(cell(stamp, kUnlitIndex, kFaceIndex))
        , litOver_(cell(stamp, kLitIndex, kClearIndex))
        , unlitOver_(cell(stamp, kUnlitIndex, kClearIndex))
        , clear_(lit_.size(), GifPixelType(kClearIndex))
        , pixels_(std::size_t(width_) * std::size_t(rows * stamp.scale()))
    {
    }

    int scale() const { return scale_; }
    // Pixel row `y` from pixel column `x` on.
    GifPixelType *at(int x, int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_) + std::size_t(x); }

    // Draws `frame` over `before` (none: the first frame); the dots drawn.
    Dots draw(const sign::Matrix &frame, const sign::Matrix *before)
    {
        Dots drawn{0, 0, frame.columns, frame.rows};
        if (before)
            drawn = changed(frame, *before);
        for (int r = drawn.top; r < drawn.top + drawn.rows; ++r)
            for (int c = drawn.left; c < drawn.left + drawn.columns; ++c) {
                const std::size_t i = std::size_t(r) * std::size_t(frame.columns) + std::size_t(c);
                const bool on = frame.dots[i] != 0;
                const std::vector<GifPixelType> &source = !before                        ? (on ? lit_ : unlit_)
                                                        : (before->dots[i] != 0) == on ? clear_
                                                        : on                             ? litOver_
                                                                                         : unlitOver_;
                for (int y = 0; y < scale_; ++y)
                    std::memcpy(at(c * scale_, r * scale_ + y), source.data() + std::size_t(y * scale_),
                                std::size_t(scale_));
            }
        return drawn;
    }

private:
    // The rectangle around the dots that differ; one clear dot when none does.
    static Dots changed(const sign::Matrix &frame, const sign::Matrix &before)
    {
        int left = frame.columns, right = -1, top = frame.rows, bottom = -1;
        for (int r = 0; r < frame.rows; ++r)
            for (int c = 0; c < frame.columns; ++c) {
                const std::size_t i = std::size_t(r) * std::size_t(frame.columns) + std::size_t(c);
                if (frame.dots[i] != before.dots[i]) {
                    left = std::min(left, c);
                    right = std::max(right, c);
                    top = std::min(top, r);
                    bottom = std::max(bottom, r);
                }
            }
        if (right < 0)
            return {0, 0, 1, 1};
        return {left, top, right - left + 1, bottom - top + 1};
    }

    int scale_, width_;
    std::vector<GifPixelType> lit_, unlit_, litOver_, unlitOver_, clear_;
    std::vector<GifPixelType> pixels_;
};

} // namespace

void writeSignGif(const sign::ShownText &text, const SignLook &look, const files::OutputTarget &target)
{
    assert(look.rows == 8 || look.rows == 16);
    assert(look.columns >= sign::kMinColumns && look.columns <= sign::kMaxColumns);
    assert(look.speed >= 1 && look.scale >= kMinScale && look.scale <= kMaxScale);
    if (text.size() == 0)
        throw message::Error(QStringLiteral("The message is empty: the sign shows nothing."));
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

    Painter painter(DotStamp(look.scale), look.rows, look.columns);
    const long start = sign::startOffset(text, look.rows);
    sign::Matrix before;
    for (std::size_t i = 0; i < times.size(); ++i) {
        sign::Matrix frame =
            sign::render(text, look.rows, look.columns, sign::steppedOffset(start, times[i].column, loop));
        const Dots drawn = painter.draw(frame, i == 0 ? nullptr : &before);
        // Graphics control: left in place for the next frame, the clear entry transparent.
        const GifByteType control[] = {GifByteType(DISPOSE_DO_NOT << 2 | 1),
                                       GifByteType(times[i].centiseconds & 0xFF),
                                       GifByteType(times[i].centiseconds >> 8), GifByteType(kClearIndex)};
        const int scale = look.scale;
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR
            || EGifPutImageDesc(gif.get(), drawn.left * scale, drawn.top * scale, drawn.columns * scale,
                                drawn.rows * scale, false, nullptr)
                   == GIF_ERROR)
            fail(sink, gif->Error);
        for (int y = drawn.top * scale; y < (drawn.top + drawn.rows) * scale; ++y)
            if (EGifPutLine(gif.get(), painter.at(drawn.left * scale, y), drawn.columns * scale) == GIF_ERROR)
                fail(sink, gif->Error);
        before = std::move(frame);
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
