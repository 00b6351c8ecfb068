// The sign's firmware (firmware/), built with avr-gcc through its Makefile
// and run in simavr as an ATmega328P at 16 MHz, shows dot for dot what the
// preview (sign/) draws for the same message, font and sign, at its speed.
#include "max7219chain.h"
#include "signsimulation.h"

#include "hexfile/hexread.h"
#include "hexfile/hexrecord.h"
#include "message/flasharea.h"
#include "message/message.h"
#include "font/fontfile.h"
#include "font/fontheader.h"
#include "sign/layout.h"
#include "sign/position.h"
#include "sign/signheader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The dots where two frames differ.
int differingDots(const sign::Matrix &a, const sign::Matrix &b)
{
    if (a.rows != b.rows || a.columns != b.columns)
        return a.rows * a.columns;
    int n = 0;
    for (std::size_t i = 0; i < a.dots.size(); ++i)
        n += (a.dots[i] != 0) != (b.dots[i] != 0);
    return n;
}

// The data tag as a file name.
QString caseName()
{
    QString name = QString::fromLatin1(QTest::currentDataTag());
    for (QChar &c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return name;
}

QString picture(const sign::Matrix &m)
{
    QString out;
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < m.columns; ++c)
            out += m.lit(r, c) ? QLatin1Char('#') : QLatin1Char('.');
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace

class TestFirmware : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decoderRebuildsTheMatrixOfAHandWrittenSequence();
    void showsThePreviewsFrames_data();
    void showsThePreviewsFrames();

private:
    // The firmware for these headers, built with the README's command; its HEX file.
    QString buildFirmware(const QByteArray &fontHeader, const QByteArray &signHeader, const QString &name);

    QTemporaryDir dir_;
    QString helvetica_;
};

void TestFirmware::initTestCase()
{
    QVERIFY(dir_.isValid());
    helvetica_ = dir_.filePath(QStringLiteral("helvR08.bdf"));
    QProcess pcf2bdf;
    pcf2bdf.start(QStringLiteral("pcf2bdf"),
                  {QStringLiteral("-o"), helvetica_, QStringLiteral("/usr/share/fonts/X11/75dpi/helvR08.pcf.gz")});
    QVERIFY2(pcf2bdf.waitForFinished(), "pcf2bdf (package pcf2bdf) did not run");
    QVERIFY2(pcf2bdf.exitCode() == 0, pcf2bdf.readAllStandardError().constData());
}

// Two modules a row, 8 rows: words by hand, as a firmware would send them.
void TestFirmware::decoderRebuildsTheMatrixOfAHandWrittenSequence()
{
    Max7219Chain chain(2, 8);
    std::uint64_t cycle = 0;
    const auto send = [&](std::initializer_list<std::uint16_t> words) { // the farthest module's first
        for (const std::uint16_t w : words) {
            chain.shiftByte(std::uint8_t(w >> 8));
            chain.shiftByte(std::uint8_t(w & 0xFF));
        }
        chain.load(++cycle);
    };
    // Garbage left in the chain is pushed out by the next words.
    chain.shiftByte(0xAB);
    send({0x0F01, 0x0F01}); // display test: all lit, even in shutdown
    QCOMPARE(picture(chain.shown()).count(QLatin1Char('#')), 2 * 64);
    send({0x0F00, 0x0F00});
    send({0x0900, 0x0900});
    send({0x0B07, 0x0B07});
    // Row 0: the far (left) module's leftmost LED, the near (right) module's rightmost.
    send({0x0180, 0x0101});
    // Row 7: the left module's D0 (its rightmost LED); the right module gets a no-op.
    send({0x0801, 0x0000});
    QVERIFY(chain.frames().empty()); // rows 1..6 unwritten, and still in shutdown
    for (int digit = 2; digit <= 7; ++digit)
        send({std::uint16_t(digit << 8), std::uint16_t(digit << 8)});
    send({0x0800, 0x0800}); // now every row of both is written, but in shutdown
    QVERIFY(chain.frames().empty());
    send({0x0C01, 0x0C01});
    QCOMPARE(chain.frames().size(), std::size_t(1));
    const sign::Matrix &m = chain.frames().front().matrix;
    QCOMPARE(m.rows, 8);
    QCOMPARE(m.columns, 16);
    QCOMPARE(picture(m), QStringLiteral("#..............#\n"
                                        "................\n"
                                        "................\n"
                                        "................\n"
                                        "................\n"
                                        "................\n"
                                        "................\n"
                                        "................\n"));
    QCOMPARE(chain.frames().front().cycle, cycle);
    // A scan limit of 3 darkens rows 4..7; a decode mode is a fault.
    send({0x0B03, 0x0B03});
    send({0x0501, 0x0580});
    QCOMPARE(picture(chain.shown()).count(QLatin1Char('#')), 2);
    send({0x0B07, 0x0B07});
    QCOMPARE(picture(chain.shown()).count(QLatin1Char('#')), 4);
    send({0x0901, 0x0900});
    QCOMPARE(chain.faults().size(), 1);
    QVERIFY(chain.faults().first().startsWith(QLatin1String("module 1: decode mode 1")));

    // 16 rows: the chain runs through the top row first, the bottom row's leftmost module last.
    Max7219Chain tall(1, 16);
    const auto sendTall = [&](std::uint16_t bottom, std::uint16_t top) {
        for (const std::uint16_t w : {bottom, top}) {
            tall.shiftByte(std::uint8_t(w >> 8));
            tall.shiftByte(std::uint8_t(w & 0xFF));
        }
        tall.load(++cycle);
    };
    sendTall(0x0B07, 0x0B07);
    for (int digit = 1; digit <= 8; ++digit)
        sendTall(std::uint16_t(digit << 8 | (digit == 8 ? 0x01 : 0)),
                 std::uint16_t(digit << 8 | (digit == 1 ? 0x80 : 0)));
    sendTall(0x0C01, 0x0C01);
    QCOMPARE(tall.frames().size(), std::size_t(1));
    const sign::Matrix &t = tall.frames().front().matrix;
    QVERIFY(t.lit(0, 0));   // the top module's row 0, D7
    QVERIFY(t.lit(15, 7));  // the bottom module's row 7, D0
    QCOMPARE(picture(t).count(QLatin1Char('#')), 2);
}

QString TestFirmware::buildFirmware(const QByteArray &fontHeader, const QByteArray &signHeader, const QString &name)
{
    const QString folder = dir_.filePath(name);
    if (!writeFile(folder + QStringLiteral(".font.h"), fontHeader)
        || !writeFile(folder + QStringLiteral(".sign.h"), signHeader)) {
        qWarning("%s: the headers cannot be written", qPrintable(folder));
        return {};
    }
    QProcess make;
    make.start(QStringLiteral("make"), {QStringLiteral("-C"), QStringLiteral(SCROLLHEX_FIRMWARE_DIR),
                                        QStringLiteral("FONT=") + folder + QStringLiteral(".font.h"),
                                        QStringLiteral("SIGN=") + folder + QStringLiteral(".sign.h"),
                                        QStringLiteral("BUILD=") + folder});
    if (!make.waitForFinished(300000) || make.exitCode() != 0) {
        qWarning("%s%s", make.readAllStandardOutput().constData(), make.readAllStandardError().constData());
        return {};
    }
    return folder + QStringLiteral("/scrollhex-sign.hex");
}

void TestFirmware::showsThePreviewsFrames_data()
{
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("inFlash");
    QTest::addColumn<QByteArray>("dataBytes"); // the message's, marker and all

    const int cp1252 = int(message::CodePage::Windows1252);
    const QString terminus = QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb");
    QTest::newRow("built-in font, EEPROM")
        << QString() << 0 << cp1252 << 1 << 8 << 32 << 200 << false << QByteArray("HI!1");
    QTest::newRow("built-in font, flash message area")
        << QString() << 0 << cp1252 << 1 << 8 << 32 << 200 << true << QByteArray("HI!1");
    QTest::newRow("proportional BDF, helvR08")
        << QStringLiteral("helvR08") << 0 << cp1252 << 1 << 16 << 32 << 200 << false << QByteArray("Wil.1");
    QTest::newRow("Terminus OTB through FreeType, 30 columns/s")
        << terminus << 12 << cp1252 << 1 << 16 << 32 << 30 << false << QByteArray("Tg1");
    QTest::newRow("Windows-1252 bytes")
        << terminus << 12 << cp1252 << 1 << 16 << 32 << 200 << false << QByteArray("\xDC" "5\xB0" "\x80" "1");
    QTest::newRow("first row 3 of a 7-row font on 8 rows")
        << QString() << 0 << cp1252 << 3 << 8 << 32 << 200 << false << QByteArray("gH1");
    // A font of 12 dots on 8 rows: its top 8 rows, as the preview draws it.
    QTest::newRow("12-dot font on 8 rows, 256 columns, flash")
        << terminus << 12 << cp1252 << 1 << 8 << 256 << 200 << true << QByteArray("Tg1");
    QTest::newRow("16 rows, 2x2 dots, 150 columns/s")
        << QString() << 0 << cp1252 << 1 << 16 << 32 << 150 << false << QByteArray("HI1");
    // The largest sign: a chain of 64 modules, 1 KiB of frames.
    QTest::newRow("256 x 16") << QString() << 0 << cp1252 << 1 << 16 << 256 << 200 << false << QByteArray("WIDE1");
    QTest::newRow("a 1 inside the message")
        << QString() << 0 << cp1252 << 1 << 8 << 32 << 200 << true << QByteArray("AB1CD1");
}

void TestFirmware::showsThePreviewsFrames()
{
    QFETCH(QString, fontFile);
    QFETCH(int, fontSize);
    QFETCH(int, codePage);
    QFETCH(int, firstRow);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, speed);
    QFETCH(bool, inFlash);
    QFETCH(QByteArray, dataBytes);
    const auto page = message::CodePage(codePage);

    font::Font font;
    if (!fontFile.isEmpty()) {
        const font::FontRead read =
            font::readFontFile(fontFile == QLatin1String("helvR08") ? helvetica_ : fontFile, fontSize, page);
        QVERIFY2(read.ok(), qPrintable(read.error));
        font = read.font;
    }
    const font::SignFont signFont(font, page, firstRow);
    sign::SignSetup setup;
    setup.rows = rows;
    setup.columns = columns;
    setup.speed = speed;
    setup.memory = inFlash ? sign::MessageMemory::Flash : sign::MessageMemory::Eeprom;
    const QString hex = buildFirmware(font::fontHeader(signFont), sign::signHeader(setup),
                                      caseName());
    QVERIFY2(!hex.isEmpty(), "the firmware did not build (make, gcc-avr, avr-libc)");

    // The message as the program saves it, read back as a programmer reads the memory.
    const std::string saved = hexfile::fixedRecords(dataBytes.toStdString(), 16) + hexfile::endRecord();
    const std::string memory = hexfile::readMemory(saved);

    SignSimulation sim(hex, columns / 8, rows);
    QVERIFY2(sim.error().isEmpty(), qPrintable(sim.error()));
    if (inFlash)
        sim.setFlash(SCROLLHEX_FLASH_MESSAGE_ADDRESS, memory);
    else
        sim.setEeprom(memory);

    const sign::ShownText text(message::shownBytes(dataBytes), signFont);
    const long loop = text.loopColumns(columns, rows);
    const long start = sign::startOffset(text, rows);
    const std::size_t wanted = std::size_t(2 * loop + 1); // two loops and back at the start
    const std::uint64_t cyclesPerStep = SignSimulation::kFrequency / std::uint64_t(speed);
    sim.runUntilFrames(wanted, (wanted + 10) * cyclesPerStep + 1000000);
    QVERIFY2(sim.faults().isEmpty(), qPrintable(sim.faults().join(QLatin1Char('\n'))));
    const auto &frames = sim.chain().frames();
    QCOMPARE(frames.size(), wanted);

    long differing = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const sign::Matrix expected = sign::render(text, rows, columns, start + long(k));
        const int n = differingDots(frames[k].matrix, expected);
        if (n > 0 && differing == 0)
            qWarning("frame %zu differs by %d dots; shown:\n%sthe preview's:\n%s", k, n,
                     qPrintable(picture(frames[k].matrix)), qPrintable(picture(expected)));
        differing += n;
    }
    QCOMPARE(differing, 0L);

    // Steps a second, from the first step to the last (the first frame is shown at start-up).
    const double seconds = double(frames.back().cycle - frames[1].cycle) / SignSimulation::kFrequency;
    const double stepsPerSecond = double(frames.size() - 2) / seconds;
    QVERIFY2(std::abs(stepsPerSecond / speed - 1) <= 0.01,
             qPrintable(QStringLiteral("%1 steps a second at %2").arg(stepsPerSecond).arg(speed)));
}

QTEST_GUILESS_MAIN(TestFirmware)
#include "tst_firmware.moc"
