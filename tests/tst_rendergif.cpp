// The sign's loop as an animated GIF, read back by giflib's decoder: every
// frame, dot for dot, against the sign's own frames, and the loop's time.
#include "files/fileerror.h"
#include "files/outputfile.h"
#include "message/error.h"
#include "render/gif.h"
#include "render/timing.h"
#include "font/fontfile.h"
#include "sign/position.h"

#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>

#include <cmath>
#include <cstring>

using render::Rgb;

// Signs are written as GIF files into a temporary folder and decoded again into full pictures,
// which are compared with what sign::render gives for the column due at that time. The decoder
// paints every frame onto one canvas and stores a copy, so frames that cover only part of the
// picture can be compared whole. Frame timing is also checked by itself, without a file. The
// refusal cases check the error text and that the folder is left as it was. The declaration lets
// Rgb be a column in a data table.
Q_DECLARE_METATYPE(Rgb)

namespace {

// A GIF as a viewer shows it: each frame laid over the one before.
struct Shown {
    // A file that cannot be decoded leaves these defaults, so the size check in the test fails
    // before any frame is indexed.
    int width = 0, height = 0;
    bool loopsForEver = false;
    bool laidOver = true;  // every frame left in place for the next
    std::vector<std::vector<Rgb>> frames;  // row-major pixels
    // Holds one delay per picture, at the same index as in frames.
    std::vector<int> centiseconds;
};

// The repeat count sits in the sub-block after the one naming the extension. Its bytes are 1, then
// the count with the low byte first, and a count of 0 means endless: 1 0 0 passes, while 1 5 0 is
// a finite count and fails.
bool loopsForEver(const SavedImage &image)
{
    // The bound leaves room for block i + 1, so an image with no blocks or just one gives false.
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock &block = image.ExtensionBlocks[i];
        const ExtensionBlock &data = image.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11
            && std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
            return data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
    return false;
}

Shown decode(const QString &path)
{
    Shown shown;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    // DGifSlurp reads the whole file into SavedImages. If opening failed there is no gif to ask,
    // so the message comes from error; otherwise it comes from gif->Error.
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        qWarning("%s: %s", qPrintable(path), GifErrorString(gif ? gif->Error : error));
        if (gif)
            DGifCloseFile(gif, &error);
        return shown;
    }
    shown.width = gif->SWidth;
    shown.height = gif->SHeight;
    // giflib attaches extension blocks to the image that follows them, so a loop extension at the
    // head of the file is found on image 0. The count is tested first because a file may hold no
    // image.
    shown.loopsForEver = gif->ImageCount > 0 && loopsForEver(gif->SavedImages[0]);
    const ColorMapObject *global = gif->SColorMap;
    std::vector<Rgb> canvas(std::size_t(shown.width * shown.height));
    if (global) {
        const GifColorType back = global->Colors[gif->SBackGroundColor];
        std::fill(canvas.begin(), canvas.end(), Rgb{back.Red, back.Green, back.Blue});
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // Index 0 is a real palette entry, so a zeroed block would make it transparent. This value
        // matches no pixel index.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // Both modes leave the picture in place for the next frame. One frame with another mode
        // turns the flag false for good, which matters because the canvas here is never cleared
        // between frames.
        shown.laidOver &= control.DisposalMode == DISPOSAL_UNSPECIFIED || control.DisposalMode == DISPOSE_DO_NOT;
        // A frame's own palette takes precedence over the file's global one.
        const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : global;
        const GifImageDesc &d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel keeps whatever earlier frames painted there.
                if (index == control.TransparentColor)
                    continue;
                const GifColorType c = map->Colors[index];
                // Raster positions count from the frame's own corner, so they are shifted by Left
                // and Top. On a canvas 32 wide, x 2, y 1 in a frame at Left 8, Top 0 lands at 1 *
                // 32 + 10 = 42.
                canvas[std::size_t((d.Top + y) * shown.width + d.Left + x)] = {c.Red, c.Green, c.Blue};
            }
        // This stores a copy; the canvas itself carries on as the base of the next frame.
        shown.frames.push_back(canvas);
        shown.centiseconds.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return shown;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class TestRenderGif : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesAreTheSignsDotForDot_data();
    void framesAreTheSignsDotForDot();
    void delaysCarryTheRoundingOver_data();
    void delaysCarryTheRoundingOver();
    void refusalsLeaveTheOldFile_data();
    void refusalsLeaveTheOldFile();
};

void TestRenderGif::framesAreTheSignsDotForDot_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QString>("font");  // empty: the built-in font
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("scale");
    QTest::addColumn<Rgb>("lit");
    // Given as plain numbers, so a change in the shade the renderer works out shows up as a failed
    // row.
    QTest::addColumn<Rgb>("unlit");  // the preview's shade of the lit colour

    const QString none;
    const Rgb red{255, 40, 32}, redOff{51, 21, 20};
    QTest::newRow("3 columns a second, scale 1") << QByteArray("HI") << none << 8 << 32 << 3 << 1 << red << redOff;
    QTest::newRow("7 columns a second, green, scale 4")
        << QByteArray("A B") << none << 8 << 40 << 7 << 4 << Rgb{48, 255, 72} << Rgb{22, 51, 25};
    QTest::newRow("200 columns a second, amber")
        << QByteArray("HELLO") << none << 8 << 32 << 200 << 3 << Rgb{255, 176, 0} << Rgb{51, 40, 15};
    QTest::newRow("16 rows, the built-in font two LEDs a dot, white")
        << QByteArray("HI") << none << 16 << 32 << 30 << 2 << Rgb{240, 240, 240} << Rgb{49, 49, 49};
    // This row reads a font installed on the system; where it cannot be read, the test fails with
    // the reader's error and is not skipped.
    QTest::newRow("6x13 on 16 rows, 50 columns a second, scale 5")
        << QByteArray("Ag\xC9") << QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz") << 16 << 48 << 50 << 5
        << red << redOff;
    QTest::newRow("scale 32") << QByteArray("I") << none << 8 << 32 << 30 << 32 << red << redOff;
}

void TestRenderGif::framesAreTheSignsDotForDot()
{
    QFETCH(QByteArray, shown);
    QFETCH(QString, font);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, speed);
    QFETCH(int, scale);
    QFETCH(Rgb, lit);
    QFETCH(Rgb, unlit);

    font::SignFont signFont;
    if (!font.isEmpty()) {
        const font::FontRead read = font::readFontFile(font);
        QVERIFY2(read.ok(), qPrintable(read.error));
        signFont = font::SignFont(read.font);
    }
    const sign::ShownText text(shown, signFont);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sign.gif"));
    render::writeSignGif(text, {rows, columns, speed, lit, scale}, files::OutputTarget(path));

    const Shown gif = decode(path);
    QCOMPARE(gif.width, columns * scale);
    QCOMPARE(gif.height, rows * scale);
    QVERIFY(gif.loopsForEver);
    QVERIFY(gif.laidOver);
    const long loop = text.loopColumns(columns, rows);
    // One frame a column while viewers can show frames that short (2/100 s).
    if (speed <= 50)
        QCOMPARE(long(gif.frames.size()), loop);

    // Each frame shows the first column due, rounded to hundredths, at or
    // after its start; the columns between are passed over.
    long column = -1;
    // Counts hundredths of a second, summed from the delays read back, so the expected column
    // follows from the file's own timing.
    int start = 0;
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        // At 200 columns a second the first frame shows column 0 and lasts 2. Columns 1 and 2 both
        // round to 1, which is before 2, so they are passed over; column 3 rounds to 2 and is the
        // next one expected.
        do
            ++column;
        while (std::floor(100.0 * column / speed + 0.5) < start);
        // Running past the loop's last column means the file holds more frames than the loop has
        // columns due.
        QVERIFY2(column < loop, qPrintable(QStringLiteral("frame %1").arg(i)));
        const sign::Matrix expected =
            sign::render(text, rows, columns, sign::steppedOffset(sign::startOffset(text, rows), column, loop));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // Samples the middle pixel of each dot: at scale 5, dot 1 covers pixels 5 to 9 and
                // is read at 7. At scale 1, scale / 2 is 0 and the dot's only pixel is read.
                const Rgb pixel = gif.frames[i][std::size_t((r * scale + scale / 2) * gif.width + c * scale + scale / 2)];
                if (!(pixel == (expected.lit(r, c) ? lit : unlit)))
                    QFAIL(qPrintable(QStringLiteral("frame %1 (column %2), dot %3,%4: %5 %6 %7")
                                         .arg(i).arg(column).arg(r).arg(c)
                                         .arg(pixel.red).arg(pixel.green).arg(pixel.blue)));
            }
        QVERIFY(gif.centiseconds[i] >= render::kMinCentiseconds);
        // After the last frame this is the length of the whole loop. Four columns at 3 a second
        // give 133, or 1330 ms against a true 1333.3 ms, inside the 10 ms allowed below.
        start += gif.centiseconds[i];
    }
    // The loop's true time, loop / speed seconds, within 10 ms.
    QVERIFY2(std::abs(start * 10.0 - 1000.0 * loop / speed) <= 10.0,
             qPrintable(QStringLiteral("%1 cs for %2 columns").arg(start).arg(loop)));
}

void TestRenderGif::delaysCarryTheRoundingOver_data()
{
    QTest::addColumn<long>("loop");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("frames");  // column:centiseconds

    // Column starts are rounded, not the delays: 0, 33.3, 66.7, 100 and 133.3 become 0, 33, 67,
    // 100 and 133, and their differences are 33, 34, 33 and 33. Rounding each delay alone would
    // lose the extra hundredth.
    QTest::newRow("3 columns a second") << 4L << 3 << QStringLiteral("0:33 1:34 2:33 3:33");
    QTest::newRow("7 columns a second") << 3L << 7 << QStringLiteral("0:14 1:15 2:14");
    QTest::newRow("50 columns a second, every column") << 3L << 50 << QStringLiteral("0:2 1:2 2:2");
    // A column lasts just under 2 hundredths here, but the starts 1.96, 3.92, 5.88 and 7.84 still
    // round to 2, 4, 6 and 8, so none is passed over.
    QTest::newRow("51 columns a second, every column") << 5L << 51 << QStringLiteral("0:2 1:2 2:2 3:2 4:2");
    // The loop lasts 5 hundredths. After column 3, due at 2, the next candidate is column 7, due
    // at 4, which would have only 1 left; so column 3 stays up for 3.
    QTest::newRow("200 columns a second, the last frame too short to show")
        << 10L << 200 << QStringLiteral("0:2 3:3");
    QTest::newRow("1 column a second") << 2L << 1 << QStringLiteral("0:100 1:100");
}

void TestRenderGif::delaysCarryTheRoundingOver()
{
    QFETCH(long, loop);
    QFETCH(int, speed);
    QFETCH(QString, frames);

    QStringList got;
    // Joining the frames into one string lets a failure show the whole list at once.
    for (const render::FrameTime &t : render::frameTimes(loop, speed))
        got << QStringLiteral("%1:%2").arg(t.column).arg(t.centiseconds);
    QCOMPARE(got.join(QLatin1Char(' ')), frames);
}

void TestRenderGif::refusalsLeaveTheOldFile_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("file");  // in the test's folder, which holds old.gif
    // The complete text is compared, numbers included. For the large GIF, 256 * 32 = 8192 and 16 *
    // 32 = 512 pixels, and 1456 such frames make 6,106,906,624 pixels, given as 6107 million.
    QTest::addColumn<QString>("error");

    QTest::newRow("an empty message") << QByteArray() << 8 << 64 << 6 << QStringLiteral("old.gif")
                                      << QStringLiteral("The message is empty: the sign shows nothing.");
    // 100 characters of 12 LED columns on 16 rows, then the 256-column gap.
    QTest::newRow("a GIF too large") << QByteArray(100, 'A') << 16 << 256 << 32 << QStringLiteral("old.gif")
                                     << QStringLiteral("The GIF would be too large: 1456 frames of 8192 x 512 pixels, "
                                                       "6107 million pixels in all, at most 1000 million. A smaller "
                                                       "scale, fewer columns or a shorter message make it smaller.");
    // This row and the next expect the system's own error message in English.
    QTest::newRow("a folder that is not there") << QByteArray("HI") << 8 << 32 << 1
                                                << QStringLiteral("gone/sign.gif")
                                                << QStringLiteral("No such file or directory");
    // On Linux, /dev/full opens normally but fails each write for lack of space, so the error
    // arises during output and not on opening.
    QTest::newRow("a full disk") << QByteArray("HI") << 8 << 32 << 1 << QStringLiteral("/dev/full")
                                 << QStringLiteral("No space left on device");
}

void TestRenderGif::refusalsLeaveTheOldFile()
{
    QFETCH(QByteArray, shown);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, scale);
    QFETCH(QString, file);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("old.gif"));
    {
        // The scope closes the file, so its three bytes are on disk before the writer runs.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("OLD");
    }
    // Stays empty if nothing is thrown, so a GIF written without complaint fails the comparison
    // below.
    QString got;
    try {
        // QDir::filePath joins a relative name to the folder but returns an absolute one such as
        // /dev/full unchanged.
        render::writeSignGif(sign::ShownText(shown), {rows, columns, 30, render::kLedColours[0].lit, scale},
                             files::OutputTarget(QDir(dir.path()).filePath(file)));
    } catch (const files::FileError &e) {
        got = e.reason();
    } catch (const message::Error &e) {
        got = e.text();
    }
    QCOMPARE(got, error);
    QCOMPARE(readAll(old), QByteArray("OLD"));
    // Hidden files are listed too, so a partly written temporary file left behind under a dot name
    // would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.gif")});
}

QTEST_GUILESS_MAIN(TestRenderGif)
#include "tst_rendergif.moc"
