// 12. --render: a 1 KiB message as an animated GIF on the preview's start
// sign (8 x 64, 6 pixels a dot), against the least the same GIF needs: the
// very same frames drawn into sign::Matrix and giflib's own encoding of
// them as pictures of that size, written to a file in the same way.
#include "bench/benchlib.h"

#include "cli/commandline.h"
#include "cli/renderrun.h"
#include "files/outputfile.h"
#include "message/message.h"
#include "render/gif.h"
#include "render/timing.h"
#include "sign/layout.h"
#include "sign/position.h"

#include <QFile>
#include <QFileInfo>

#include <gif_lib.h>

#include <cstdio>
#include <cstring>

using namespace bench;

namespace {

constexpr qsizetype kRenderedBytes = 1024;

int toBuffer(GifFileType *gif, const GifByteType *bytes, int size)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), size);
    return size;
}

// Every frame of the loop a column a step, each dot a square of `scale`
// pixels in one of two colours, encoded by giflib in memory and written
// through files::OutputFile as --render writes. Returns the GIF's size.
qsizetype plainGif(const sign::ShownText &text, const render::SignLook &look, const QString &file)
{
    const long loop = text.loopColumns(look.columns, look.rows);
    const int width = look.columns * look.scale, height = look.rows * look.scale;
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, toBuffer, &error);
    GifColorType colours[2] = {{51, 21, 20}, {255, 40, 32}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    std::vector<GifPixelType> image(std::size_t(width) * std::size_t(height));
    const long start = sign::startOffset(text, look.rows);
    for (const render::FrameTime &t : render::frameTimes(loop, look.speed)) {
        const sign::Matrix m = sign::render(text, look.rows, look.columns, sign::steppedOffset(start, t.column, loop));
        for (int r = 0; r < m.rows; ++r)
            for (int y = 0; y < look.scale; ++y) {
                GifPixelType *row = image.data() + std::size_t(r * look.scale + y) * std::size_t(width);
                for (int c = 0; c < m.columns; ++c)
                    std::memset(row + c * look.scale, m.lit(r, c) ? 1 : 0, std::size_t(look.scale));
            }
        const GifByteType control[] = {4, GifByteType(t.centiseconds), GifByteType(t.centiseconds >> 8), 0};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        EGifPutLine(gif, image.data(), width * height);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    files::OutputFile out{files::OutputTarget(file)};
    out.write(bytes);
    out.commit();
    return bytes.size();
}

} // namespace

void benchRenderGif(Env &env)
{
    const QByteArray text = rowsText(kRenderedBytes, 7);
    const QString message = env.dir + QStringLiteral("/render.txt");
    writeFile(message, text);
    const QString gifFile = env.dir + QStringLiteral("/render.gif");
    const QString plainFile = env.dir + QStringLiteral("/plain.gif");
    const cli::CommandLine command = cli::parseCommandLine(
        QByteArrayList{QByteArray("scrollhex"), QByteArray("--render"), QFile::encodeName(gifFile), QFile::encodeName(message)});
    if (command.run != cli::CommandLine::Run::Render)
        fail("--render's arguments are refused");
    const render::SignLook look = command.look;
    const sign::ShownText shown(message::shownBytes(message::dataBytes(text)));

    qsizetype plainSize = 0;
    const std::vector<double> ms = mediansMs({2, 11}, {
        {[&](int) {
            if (cli::runRender(command) != 0)
                fail("--render failed");
        }},
        {[&](int) { plainSize = plainGif(shown, look, plainFile); }},
        {[&](int) {
            const long loop = shown.loopColumns(look.columns, look.rows);
            const long start = sign::startOffset(shown, look.rows);
            for (const render::FrameTime &t : render::frameTimes(loop, look.speed))
                sink(sign::render(shown, look.rows, look.columns, sign::steppedOffset(start, t.column, loop)).dots[0]);
        }},
    });
    char what[160];
    std::snprintf(what, sizeof what, "12 --render 1 KiB, %d x %d, scale %d, %zu frames", look.rows, look.columns,
                  look.scale, render::frameTimes(shown.loopColumns(look.columns, look.rows), look.speed).size());
    ratioLine(what, ms[0], "Matrix + giflib", ms[1], 1.5);
    infoLine("12   the frames into sign::Matrix alone", ms[2]);
    std::printf("12 GIF sizes: --render %lld bytes, square dots in 2 colours %lld bytes\n",
                (long long)QFileInfo(gifFile).size(), (long long)plainSize);
}
