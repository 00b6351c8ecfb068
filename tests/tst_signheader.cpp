// The sign's choices as the firmware's C header: what it says, what it
// refuses, and that avr-gcc takes it.
#include "sign/signheader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Qt Test calls each test slot once per row of the slot with the same name and _data at its end. A
// new test therefore needs both slots declared here, and the names given to addColumn must match
// those in QFETCH, types included.
class TestSignHeader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatTheFirmwareCannotShow_data();
    void refusesWhatTheFirmwareCannotShow();
    void holdsTheChoices_data();
    void holdsTheChoices();
};

void TestSignHeader::refusesWhatTheFirmwareCannotShow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("problem");
    // An empty problem means the setup is accepted. The three accepted rows cover the defaults and
    // both ends of the ranges, so a bound moved inwards by one step fails here.
    QTest::newRow("the defaults") << 8 << 64 << 30 << QString();
    QTest::newRow("the smallest") << 8 << 32 << 1 << QString();
    QTest::newRow("the largest") << 16 << 256 << 200 << QString();
    QTest::newRow("12 rows") << 12 << 64 << 30 << QStringLiteral("The sign has 8 or 16 rows, not 12.");
    // 60 lies within 32 to 256, so it is the division that refuses it: 7 modules make 56 columns
    // and 4 are left over.
    QTest::newRow("60 columns") << 8 << 60 << 30
                                << QStringLiteral("The sign's columns come in MAX7219 modules of 8: 60 is not a "
                                                  "multiple of 8.");
    // 24 is three whole modules and 264 is thirty-three, so both pass the test for multiples of 8
    // and are refused by the range alone.
    QTest::newRow("24 columns") << 8 << 24 << 30 << QStringLiteral("The sign has 32 to 256 columns, not 24.");
    QTest::newRow("264 columns") << 8 << 264 << 30 << QStringLiteral("The sign has 32 to 256 columns, not 264.");
    QTest::newRow("speed 0") << 8 << 64 << 0 << QStringLiteral("The sign scrolls 1 to 200 columns a second, not 0.");
    QTest::newRow("speed 201") << 8 << 64 << 201
                               << QStringLiteral("The sign scrolls 1 to 200 columns a second, not 201.");
}

void TestSignHeader::refusesWhatTheFirmwareCannotShow()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, speed);
    QFETCH(QString, problem);
    // The braces fill SignSetup in the order rows, columns, speed, memory. The memory is the same
    // in every row, as no expected sentence depends on it.
    QCOMPARE(sign::signSetupProblem({rows, columns, speed, sign::MessageMemory::Eeprom}), problem);
}

void TestSignHeader::holdsTheChoices_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("inFlash");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expected");
    // The file name holds the two characters that end a C comment. The header must part them with
    // a space, or its opening comment would close early and the rest of it would be read as code.
    // 32 columns at 8 a module give the 4 modules named, and speed 1 takes the singular "column".
    QTest::newRow("8 rows, EEPROM, named")
        << 8 << 32 << 1 << false << QStringLiteral("my*/sign.h")
        << QByteArray("/* my* /sign.h: a sign's choices for scrollhex's firmware, written by scrollhex.\n"
                      " *\n"
                      " * 8 rows of 32 columns: one chain of 4 MAX7219 modules.\n"
                      " * Scrolls 1 column a second; reads the message from EEPROM from address 0.\n"
                      " * The glyphs come from the font header (scrollhex --export-font), which\n"
                      " * holds the font's rows from its first row on.\n"
                      " *\n"
                      " * Build the firmware with: make -C firmware FONT=font.h SIGN=this.h */\n"
                      "#ifndef SCROLLHEX_SIGN_H\n"
                      "#define SCROLLHEX_SIGN_H\n"
                      "\n"
                      "#define SIGN_ROWS 8 /* LED rows: 8, or 16 as two rows of modules */\n"
                      "#define SIGN_COLUMNS 32 /* LED columns, 8 a MAX7219 module */\n"
                      "#define SIGN_SPEED 1 /* columns a second */\n"
                      "#define SIGN_MESSAGE_IN_FLASH 0 /* 1: the flash message area (message/flasharea.h); 0: "
                      "EEPROM from address 0 */\n"
                      "\n"
                      "#endif\n");
    // With no file name the header opens with "A sign's choices". 256 columns are 32 modules in a
    // row, and two rows of them make the chain of 64.
    QTest::newRow("16 rows, flash, unnamed")
        << 16 << 256 << 200 << true << QString()
        << QByteArray("/* A sign's choices for scrollhex's firmware, written by scrollhex.\n"
                      " *\n"
                      " * 16 rows of 256 columns: one chain of 64 MAX7219 modules, the\n"
                      " * top row's 32 first.\n"
                      " * Scrolls 200 columns a second; reads the message from the flash message area.\n"
                      " * The glyphs come from the font header (scrollhex --export-font), which\n"
                      " * holds the font's rows from its first row on.\n"
                      " *\n"
                      " * Build the firmware with: make -C firmware FONT=font.h SIGN=this.h */\n"
                      "#ifndef SCROLLHEX_SIGN_H\n"
                      "#define SCROLLHEX_SIGN_H\n"
                      "\n"
                      "#define SIGN_ROWS 16 /* LED rows: 8, or 16 as two rows of modules */\n"
                      "#define SIGN_COLUMNS 256 /* LED columns, 8 a MAX7219 module */\n"
                      "#define SIGN_SPEED 200 /* columns a second */\n"
                      "#define SIGN_MESSAGE_IN_FLASH 1 /* 1: the flash message area (message/flasharea.h); 0: "
                      "EEPROM from address 0 */\n"
                      "\n"
                      "#endif\n");
}

void TestSignHeader::holdsTheChoices()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, speed);
    QFETCH(bool, inFlash);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expected);
    const sign::SignSetup setup{rows, columns, speed,
                                inFlash ? sign::MessageMemory::Flash : sign::MessageMemory::Eeprom};
    const QByteArray header = sign::signHeader(setup, fileName);
    // The text is compared byte for byte first. A difference ends the test here, before the
    // compiler is started.
    QCOMPARE(header, expected);

    // avr-gcc takes it, and its numbers are the choices.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("sign.h")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header);
    // Closing writes out what QFile still buffers; avr-gcc opens the file by name and must find
    // the whole header.
    file.close();
    QProcess gcc;
    // Preprocessing is enough: -include reads the header ahead of standard input, -E stops after
    // the macros are replaced and -P leaves out the line markers, so the output holds little but
    // the four values. -Werror turns a warning into a failing exit code.
    gcc.start(QStringLiteral("avr-gcc"),
              {QStringLiteral("-mmcu=atmega328p"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
               QStringLiteral("-E"), QStringLiteral("-P"), QStringLiteral("-include"), file.fileName(),
               QStringLiteral("-")});
    // Each name is replaced by its macro's value, so the first row gives "8 32 1 0". A macro the
    // header did not define would come out as its own name and fail the comparison.
    gcc.write("SIGN_ROWS SIGN_COLUMNS SIGN_SPEED SIGN_MESSAGE_IN_FLASH\n");
    // avr-gcc reads standard input to its end. Without this it would go on waiting for more until
    // the time below ran out.
    gcc.closeWriteChannel();
    // This is false both when the program could not be started and when it took longer than two
    // minutes.
    QVERIFY2(gcc.waitForFinished(120000), "avr-gcc (packages gcc-avr and avr-libc) did not run");
    QVERIFY2(gcc.exitCode() == 0, gcc.readAllStandardError().constData());
    // The output is trimmed because it ends in a line break, which the expected text lacks.
    QCOMPARE(gcc.readAllStandardOutput().trimmed(),
             QByteArray::number(rows) + ' ' + QByteArray::number(columns) + ' ' + QByteArray::number(speed) + ' '
                 + (inFlash ? '1' : '0'));
}

QTEST_GUILESS_MAIN(TestSignHeader)
#include "tst_signheader.moc"
