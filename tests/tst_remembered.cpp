// What the window keeps between runs, in and out of the configuration file:
// the sign's choices and the programmer's, each value checked on the way in.
#include "programmer/store.h"
#include "sign/remembered.h"

#include <QTemporaryDir>
#include <QtTest>

// Each case writes a small INI file into a temporary folder, lets QSettings parse it and compares
// what the sign and programmer loaders return with a struct built in the test. Saving is checked
// both through a second QSettings object and on the raw bytes of the file. The last cases need no
// file: they call the functions that merge a run's font with the saved one and keep the recent
// list. The declaration lets SignChoices be a column in a data table.
Q_DECLARE_METATYPE(sign::SignChoices)

class TestRemembered : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Each call makes a new file, 1.conf, 2.conf and so on, so no case sees another's settings.
    // Failure ends the program with qFatal because QVERIFY returns without a value, which a
    // function returning QString cannot do.
    QString file(const QByteArray &content)
    {
        const QString name = dir_.filePath(QString::number(++files_) + ".conf");
        QFile out(name);
        // A short write counts as a failure too. The file is closed when out goes out of scope, so
        // the content is on disk before a caller opens the name.
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(name));
        return name;
    }
    int files_ = 0;

    // Saved by an earlier run.
    static sign::SignChoices savedChoices()
    {
        sign::SignChoices saved;
        saved.fontFile = "/fonts/saved.bdf";
        saved.codePage = message::CodePage::Cp437;
        saved.firstRow = 3;
        saved.rows = 16;
        return saved;
    }

private Q_SLOTS:
    void choicesComeBackAsSaved()
    {
        // Starting from an empty file means that whatever is loaded below came from the save
        // calls.
        const QString name = file("");
        sign::SignChoices choices;
        choices.rows = 16;
        choices.columns = 120;
        choices.colour = "Green";
        choices.speed = 75;
        choices.fontFile = "/fonts/6x13.bdf";
        // The space in the second path, like the quotes in the port and command below, checks that
        // such text survives the INI format's escaping.
        choices.recentFonts = {"/fonts/6x13.bdf", "/fonts/a b.font"};
        choices.codePage = message::CodePage::Cp437;
        choices.firstRow = 5;
        choices.memoryBytes = 1024;
        programmer::Settings settings;
        settings.port = "/dev/serial/by-id/usb-Arduino 'Uno'";
        settings.memory = "flash";
        settings.custom = true;
        settings.command = "flasher -w \"{file}\"";
        settings.flashAddress = 0x6000;
        settings.bootBytes = 2048;
        {
            // QSettings writes pending changes at the latest in its destructor, so this scope must
            // end before the file is opened again.
            QSettings out(name, QSettings::IniFormat);
            sign::saveSignChoices(out, choices);
            programmer::saveSettings(out, settings);
            programmer::savePartMemory(out, programmer::PartMemory{"ATmega328P", 32768});
        }
        QSettings in(name, QSettings::IniFormat);
        QCOMPARE(sign::loadSignChoices(in), choices);
        QVERIFY(programmer::hasSettings(in));
        QCOMPARE(programmer::loadSettings(in), settings);
        QCOMPARE(programmer::loadPartMemory(in)->bytes, qsizetype(32768));
    }

    // The page is kept by its name, as earlier versions wrote it.
    void codePageIsStoredByItsName_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<message::CodePage>("page");
        QTest::newRow("CP437") << QByteArray("CP437") << message::CodePage::Cp437;
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << message::CodePage::Iso8859_15;
        QTest::newRow("Font order") << QByteArray("Font order") << message::CodePage::FontOrder;
    }
    void codePageIsStoredByItsName()
    {
        QFETCH(QByteArray, stored);
        QFETCH(message::CodePage, page);
        const QString name = file("[sign]\ncodePage=" + stored + "\n");
        {
            // One object loads the stored name and then saves the same page. Leaving the scope
            // writes the file out for the raw read below.
            QSettings in(name, QSettings::IniFormat);
            QCOMPARE(sign::loadSignChoices(in).codePage, std::optional(page));
            sign::SignChoices choices;
            choices.codePage = page;
            sign::saveSignChoices(in, choices);
        }
        // Reading the bytes, not the loaded value, pins the spelling on disk. The newline in the
        // search stops a longer name that merely begins with the stored one from matching.
        QFile saved(name);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY2(saved.readAll().contains("codePage=" + stored + "\n"), qPrintable(name));
    }

    // A value that makes no sense gives its default, the others stay.
    void badValuesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("rows, columns and speed out of range")
            << QByteArray("[sign]\nrows=12\ncolumns=1000\nspeed=0\nmemoryBytes=1000\ncodePage=KOI8\nfirstRow=17\n");
        QTest::newRow("not numbers") << QByteArray("[sign]\nrows=eight\ncolumns=\nspeed=fast\nmemoryBytes=x\n");
        QTest::newRow("a broken file")
            << QByteArray("[sign\nrows=16\n\x01\x02=\xff\n[programmer]\nmemory=flash\nkind=command\n");
    }
    void badValuesGiveDefaults()
    {
        QFETCH(QByteArray, content);
        QSettings in(file(content), QSettings::IniFormat);
        // Every row expects a wholly default struct, so a single bad value let through fails the
        // row.
        QCOMPARE(sign::loadSignChoices(in), sign::SignChoices());
    }

    // A flash address or boot section that is no number: the defaults, the rest kept.
    void badFlashAreaGivesTheDefaults()
    {
        // Both numbers are malformed or out of range, yet memory=flash in the same section must
        // still be read, so expected differs from the defaults in that field alone.
        QSettings in(file("[programmer]\nkind=avrdude\nmemory=flash\nflashAddress=7000h\nbootSection=-3\n"),
                     QSettings::IniFormat);
        programmer::Settings expected;
        expected.memory = "flash";
        QCOMPARE(programmer::loadSettings(in), expected);
    }

    void aBrokenFileIsIgnored()
    {
        QSettings in(file("[programmer\nmemory=flash\nkind=command\n"), QSettings::IniFormat);
        // The unclosed section header must be reported as a format error first. That shows the
        // defaults below result from a broken file, although memory and kind stand in its text.
        QCOMPARE(in.status(), QSettings::FormatError);
        QVERIFY(!programmer::hasSettings(in));
        QCOMPARE(programmer::loadSettings(in), programmer::Settings());
        QVERIFY(!programmer::loadPartMemory(in));
    }

    void runFontStandsOverTheSavedOneForThatRunOnly_data()
    {
        QTest::addColumn<sign::SignChoices>("now");
        QTest::addColumn<sign::SignChoices>("kept");
        const sign::SignChoices saved = savedChoices();
        // The run started with --font /fonts/run.ttf --font-size 12 --code-page ISO-8859-1.
        sign::SignChoices asStarted = saved;
        asStarted.fontFile = "/fonts/run.ttf";
        asStarted.fontSize = 12;
        asStarted.codePage = message::CodePage::Iso8859_1;
        asStarted.firstRow = 1;
        asStarted.rows = 24;  // not the font's: kept as chosen

        // With font, size and page still those of the run, the saved font, page Cp437 and first
        // row 3 come back. Only the 24 rows are taken from the run.
        sign::SignChoices keptSaved = saved;
        keptSaved.rows = 24;
        QTest::newRow("nothing chosen") << asStarted << keptSaved;
        sign::SignChoices firstRow = asStarted;
        firstRow.firstRow = 2;
        QTest::newRow("only the run font's first row") << firstRow << keptSaved;
        // A different font file keeps everything as it is now, including the page and first row
        // that the run started with.
        sign::SignChoices otherFont = asStarted;
        otherFont.fontFile = "/fonts/other.bdf";
        otherFont.fontSize = 0;
        QTest::newRow("another font loaded") << otherFont << otherFont;
        // Changing the page alone is also a choice: the run's font and size are then kept along
        // with it.
        sign::SignChoices otherPage = asStarted;
        otherPage.codePage = message::CodePage::Windows1252;
        QTest::newRow("another page chosen") << otherPage << otherPage;
    }
    void runFontStandsOverTheSavedOneForThatRunOnly()
    {
        QFETCH(sign::SignChoices, now);
        QFETCH(sign::SignChoices, kept);
        const sign::SignChoices saved = savedChoices();
        const sign::FontChoice run{"/fonts/run.ttf", 12, message::CodePage::Iso8859_1};
        QCOMPARE(sign::keptOverRun(now, saved, run), kept);
    }

    // --font - read the font from standard input: a later run cannot.
    void standardInputIsNeverKeptAsTheFont()
    {
        sign::SignChoices saved;
        saved.fontFile = "/fonts/saved.bdf";
        saved.firstRow = 3;
        sign::SignChoices now;
        now.fontFile = "-";
        now.codePage = message::CodePage::Cp437;  // chosen in the run
        now.firstRow = 2;
        // The page differs from the run's Windows1252, so Cp437 is kept, but "-" gives way to the
        // saved path. The first row goes back to 3 with it, since 2 belonged to the font that was
        // read from standard input.
        sign::SignChoices kept = now;
        kept.fontFile = saved.fontFile;
        kept.firstRow = saved.firstRow;
        QCOMPARE(sign::keptOverRun(now, saved, {"-", 0, message::CodePage::Windows1252}), kept);
    }

    void recentFontsNewestFirstFiveAtMost()
    {
        QStringList recent;
        for (const QString name : {"a", "b", "c", "d", "e", "f", "c"})
            recent = sign::withRecentFont(recent, name);
        // After "e" the list is e d c b a; "f" pushes out "a"; the second "c" moves to the front
        // without a duplicate, so nothing more drops out. The extra parentheses keep the commas in
        // the braces from splitting the macro's arguments.
        QCOMPARE(recent, (QStringList{"c", "f", "e", "d", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestRemembered)
#include "tst_remembered.moc"
