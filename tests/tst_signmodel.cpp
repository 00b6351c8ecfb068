/*
 * Checks the sign model alone, with no window: its setters, the signals they send and the choices
 * it hands back for keeping. Each test makes its own SignModel, calls setters or loads a font,
 * then reads the result through the getters and, where it matters, a QSignalSpy. Calls that read a
 * font return an error text, empty on success. The font files are written into a directory made
 * anew for each test or come from the DejaVu and Terminus fonts, which must be installed at the
 * paths used.
 */
#include "fontfixtures.h"
#include "sign/checks.h"
#include "font/fontfile.h"
#include "sign/signmodel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
// "A" two dots wide, three rows tall.
const QByteArray kSmallFont = "height 3\nchar 0x41\n##\n#.\n##\n";

} // namespace

class TestSignModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before each test and each data row. emplace destroys the former directory
    // with its files before it makes the next, so no font file is left over from another test.
    void init() { dir_.emplace(); }

    void choicesOutsideTheirRangeAreRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("kept");
        // The column "kept" is what the getter gives afterwards. Columns and speed go to the
        // nearer end of their range: 10 becomes 32, 1000 becomes 256 and 201 becomes 200.
        QTest::newRow("12 rows") << "rows" << 12 << 8;
        QTest::newRow("16 rows") << "rows" << 16 << 16;
        QTest::newRow("10 columns") << "columns" << 10 << 32;
        QTest::newRow("1000 columns") << "columns" << 1000 << 256;
        QTest::newRow("speed 0") << "speed" << 0 << 1;
        QTest::newRow("speed 201") << "speed" << 201 << 200;
        // A memory size is not brought to the nearest one: 1000 is close to 1024, yet the model
        // ends with 0x10000, which is 65536 bytes.
        QTest::newRow("1000 bytes of memory") << "memory" << 1000 << 0x10000;
        QTest::newRow("1 KiB of memory") << "memory" << 1024 << 1024;
    }
    void choicesOutsideTheirRangeAreRefused()
    {
        QFETCH(QString, what);
        QFETCH(int, value);
        QFETCH(int, kept);
        sign::SignModel model;
        if (what == "rows") {
            model.setRows(value);
            QCOMPARE(model.rows(), kept);
        } else if (what == "columns") {
            model.setColumns(value);
            QCOMPARE(model.columns(), kept);
        } else if (what == "speed") {
            model.setSpeed(value);
            QCOMPARE(model.speed(), kept);
        } else {
            model.setMemoryBytes(value);
            // memoryBytes() gives a qsizetype, and QCOMPARE wants the same type on both sides,
            // hence the conversion.
            QCOMPARE(model.memoryBytes(), qsizetype(kept));
        }
    }

    void aColourIsOneOfTheSignsOrIgnored()
    {
        sign::SignModel model;
        QSignalSpy changed(&model, &sign::SignModel::colourChanged);
        model.setColour("Purple");
        QCOMPARE(model.colour(), QString("Red"));
        model.setColour("Amber");
        model.setColour("Amber");
        QCOMPARE(model.colour(), QString("Amber"));
        // Three calls, one signal: the unknown "Purple" changes nothing, the first "Amber" does,
        // and the second finds the colour already set.
        QCOMPARE(changed.count(), 1);
    }

    // The editor's page follows codePageChanged: once per change, never for the same page.
    void aPageChangeIsToldOnce()
    {
        sign::SignModel model;
        QSignalSpy page(&model, &sign::SignModel::codePageChanged);
        QVERIFY(model.setCodePage(message::CodePage::Cp437).isEmpty());
        QVERIFY(model.setCodePage(message::CodePage::Cp437).isEmpty());
        QCOMPARE(page.count(), 1);
        // The spy keeps a list of arguments for each signal; this is the first argument of the
        // first one. The new page must show in the signal, in the font and in the choices to be
        // saved.
        QCOMPARE(page.first().first().value<message::CodePage>(), message::CodePage::Cp437);
        QCOMPARE(model.signFont().codePage(), message::CodePage::Cp437);
        QCOMPARE(model.choices().codePage, std::optional(message::CodePage::Cp437));
    }

    // The command line's font comes with what FreeType offers for it: the
    // model never reads the file again to learn the sizes.
    void aFontReadElsewhereIsNotReadAgain()
    {
        // A copy, because the test deletes the file to prove that nobody opens it again.
        const QString copy = dir_->filePath("DejaVuSans.ttf");
        QVERIFY(QFile::copy(kDejaVu, copy));
        const font::FontRead read = font::readFontFile(copy, 9, message::CodePage::Windows1252);
        QVERIFY2(read.ok(), qPrintable(read.error));
        // From here on any reading of the path fails. The sizes checked below can therefore come
        // from nowhere but the FontRead handed over.
        QVERIFY(QFile::remove(copy));
        sign::SignModel model;
        model.setFont(read, copy, message::CodePage::Windows1252, 2);
        QCOMPARE(model.fontFile(), copy);
        QCOMPARE(model.fontSizes(), read.pixelSizes);
        QCOMPARE(model.fontSize(), 9);
        QCOMPARE(model.firstRow(), 2);
        QCOMPARE(model.signFont().font().name(), read.font.name());

        // Another page needs the file again: it is gone, so the font stays
        // and the page changes all the same, asked once.
        const QString error = model.setCodePage(message::CodePage::Cp437);
        QVERIFY2(error.startsWith("Cannot open file"), qPrintable(error));
        QCOMPARE(model.codePage(), message::CodePage::Cp437);
        QCOMPARE(model.signFont().font().name(), read.font.name());
    }

    void aFontThatCannotBeReadLeavesTheFontInUse()
    {
        sign::SignModel model;
        const QString good = file("good.font", kSmallFont);
        QVERIFY(model.loadFont(good, 8).isEmpty());
        QCOMPARE(model.signFont().height(), 3);
        // The spy is made after the good font is loaded, so that load is not counted.
        QSignalSpy changed(&model, &sign::SignModel::fontChanged);
        const QString error = model.loadFont(file("bad.font", "height 99\n"), 8);
        QVERIFY(!error.isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.fontFile(), good);
        // The refused file never enters the list of recent fonts; a font is listed once it has
        // been read.
        QCOMPARE(model.recentFonts(), QStringList{good});
        // The built-in font has no file, so fontFile() becomes empty, while loadedFile() still
        // names the last font loaded, which can thus be offered again.
        model.useBuiltInFont();
        QCOMPARE(model.fontFile(), QString());
        QCOMPARE(model.loadedFile(), good);
        QCOMPARE(model.signFont().height(), 7);
    }

    // Terminus 14 on 8 rows: E's bottom bar is cut whatever the First row; the
    // model finds a size at which every lit row shows, and applies it.
    void aSizeThatFitsTheRowsIsFoundAndApplied()
    {
        sign::SignModel model;
        QVERIFY(model.loadFont(QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb"), 14).isEmpty());
        QCOMPARE(model.fontSize(), 14);
        const QByteArray shown("EXIT");
        // The checks return an optional: a value is a complaint, nothing means the letters show.
        // The same call is made again below, where it must be empty.
        QVERIFY(sign::cutLettersCheck(shown, model.signFont(), model.rows(), std::nullopt));
        // sizeFit() proposes a size and a first row without changing the model. applySizeFit()
        // then sets both, as a smaller size at the old first row could still cut the letters.
        const std::optional<sign::SizeFit> fit = model.sizeFit(shown);
        QVERIFY(fit);
        QVERIFY(fit->pixelSize < 14);
        QVERIFY(model.applySizeFit(*fit).isEmpty());
        QCOMPARE(model.fontSize(), fit->pixelSize);
        QCOMPARE(model.firstRow(), fit->firstRow);
        QVERIFY(!sign::cutLettersCheck(shown, model.signFont(), model.rows(), std::nullopt));
        QVERIFY(!sign::rowsCheck(shown, model.signFont(), model.rows()));
        const std::optional<sign::FontRows> lit = sign::litRows(shown, model.signFont());
        // The sign shows as many font rows as it has, starting at firstRow(). With first row 3 and
        // 8 rows those are 3 to 10, so the last lit row must be below 11.
        QVERIFY(lit && lit->first >= model.firstRow() && lit->last < model.firstRow() + model.rows());
    }

    // A font of the list that can no more be read leaves it, not offered again.
    void aRecentFontThatCannotBeReadLeavesTheList()
    {
        sign::SignModel model;
        const QString good = file("good.font", kSmallFont);
        const QString spoilt = file("spoilt.font", kSmallFont);
        QVERIFY(model.loadFont(spoilt, 8).isEmpty());
        QVERIFY(model.loadFont(good, 8).isEmpty());
        // The font loaded last stands first.
        QCOMPARE(model.recentFonts(), (QStringList{good, spoilt}));
        // Writing the same name again replaces the content, so a font that loaded a moment ago is
        // now refused.
        file("spoilt.font", "height 99\n");
        QSignalSpy changed(&model, &sign::SignModel::fontChanged);
        QVERIFY(!model.loadFont(spoilt, 8).isEmpty());
        QCOMPARE(model.recentFonts(), QStringList{good});
        // The font in use did not change, but the list did, and fontChanged tells of that too.
        // Compare the refused font that was never listed, which sends no signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.fontFile(), good);
    }

    // Standard input is read once: a FreeType font from "-" is rendered at
    // another size and for another page from the bytes read at the start.
    void aFontFromStandardInputIsReadOnce()
    {
        // The process has one standard input for all its tests, so the real one is kept under
        // another descriptor and put back after the font has been read.
        const int standardInput = ::dup(STDIN_FILENO);
        const int font = ::open(QFile::encodeName(kDejaVu).constData(), O_RDONLY);
        QVERIFY(standardInput >= 0 && font >= 0);
        QVERIFY(::dup2(font, STDIN_FILENO) == STDIN_FILENO);
        ::close(font);
        const font::FontRead read = font::readFontFile("-", "-", 8, message::CodePage::Windows1252);
        ::dup2(standardInput, STDIN_FILENO);  // a second read would find no font
        ::close(standardInput);
        QVERIFY2(read.ok(), qPrintable(read.error));
        sign::SignModel model;
        model.setFont(read, "-", message::CodePage::Windows1252);
        // Standard input is the real one again by now. A new page and a new size can succeed only
        // from the bytes that the FontRead carries.
        QCOMPARE(model.setCodePage(message::CodePage::Cp437), QString());
        QCOMPARE(model.setFontSize(12), QString());
        // The yardstick is the same font, size and page read from the file.
        const font::FontRead fromFile = font::readFontFile(kDejaVu, 12, message::CodePage::Cp437);
        QCOMPARE(model.fontSize(), 12);
        QVERIFY2(fromFile.ok(), qPrintable(fromFile.error));
        QStringList fromInput = fontfixtures::describe(model.signFont().font());
        QStringList expected = fontfixtures::describe(fromFile.font);
        // takeAt removes the line with the name, which must differ between "-" and the file. What
        // is left of the two descriptions has to be equal.
        QVERIFY(fromInput.takeAt(1).startsWith("name - at 12 px"));
        QVERIFY(expected.takeAt(1).startsWith("name DejaVuSans.ttf at 12 px"));
        QCOMPARE(fromInput, expected);
        // Letters cut at 13 px: the smaller size that fits comes from those bytes too.
        QCOMPARE(model.setFontSize(13), QString());
        const std::optional<sign::SizeFit> fit = model.sizeFit("EXIT");
        QVERIFY(fit);
        QVERIFY(fit->pixelSize < 13);
    }

    // A first row past the font's rows takes its last; another font starts at its top.
    void theFirstRowStaysWithinTheFont()
    {
        sign::SignModel model;
        // The built-in font has 7 rows, so 30 is brought back to 7.
        model.setFirstRow(30);
        QCOMPARE(model.firstRow(), 7);
        QVERIFY(model.loadFont(file("small.font", kSmallFont), 8).isEmpty());
        QCOMPARE(model.firstRow(), 1);
        model.setFirstRow(3);
        // height() counts the rows from the first row on: of three rows, starting at the third,
        // one is left.
        QCOMPARE(model.signFont().height(), 1);
    }

    void aChosenFontEndsTheStandInNote()
    {
        sign::SignModel model;
        model.setFontNote(QString("The font /gone.bdf cannot be read"));
        QSignalSpy note(&model, &sign::SignModel::fontNoteChanged);
        QVERIFY(model.loadFont(file("small.font", kSmallFont), 8).isEmpty());
        QCOMPARE(model.fontNote(), std::nullopt);
        QCOMPARE(note.count(), 1);
    }

    void choicesComeBackAsApplied()
    {
        sign::SignChoices saved;
        saved.rows = 16;
        saved.columns = 120;
        saved.colour = "White";
        saved.speed = 75;
        // The test creates no such file: applying choices takes over the names of recent fonts
        // without needing to read them.
        saved.recentFonts = {"/fonts/a.bdf"};
        saved.memoryBytes = 2048;
        saved.codePage = message::CodePage::Windows1252;
        sign::SignModel model;
        model.applyChoices(saved);
        // The whole structures are compared, so a choice that applyChoices() or choices() forgot
        // would show here if its value above is not the default.
        QCOMPARE(model.choices(), saved);
    }

    // --code-page for the run alone: the saved page is what is kept, unless the user chooses another.
    void theRunsOwnPageIsNotKept()
    {
        sign::SignChoices saved;
        saved.codePage = message::CodePage::Iso8859_15;
        sign::SignModel model;
        // The order matters: the run's page is set first, the saved choices come after it, and
        // keepSavedFontOverRun() marks the saved ones as those to keep. A page set after that
        // counts as the user's own and replaces the saved one.
        model.setCodePage(message::CodePage::Cp437);
        model.applyChoices(saved);
        model.keepSavedFontOverRun();
        QCOMPARE(model.choices().codePage, saved.codePage);
        model.setCodePage(message::CodePage::Iso8859_1);
        QCOMPARE(model.choices().codePage, std::optional(message::CodePage::Iso8859_1));
    }

private:
    // Writes or replaces a file in the test's directory and returns its path. A QVERIFY cannot
    // leave a function that returns a value, so a failed write ends the program through qFatal.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = dir_->filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        // The QFile goes out of scope on return, which closes it and writes out its buffer before
        // a caller opens the path.
        return path;
    }

    // An optional, because QTemporaryDir makes its directory when constructed: init() decides when
    // that is.
    std::optional<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(TestSignModel)
#include "tst_signmodel.moc"
