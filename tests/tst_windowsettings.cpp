// The window's choices kept between runs: a choice made survives a restart
// (the calls main makes at the start and the end), a saved font that is gone
// falls back to the built-in font with one check line, and a broken settings
// file is passed over with the defaults.
#include "testsupport.h"

#include "app/signpreview.h"
#include "app/Unit1.h"
#include "app/windowstart.h"
#include "cli/commandline.h"
#include "cli/fontrun.h"
#include "message/message.h"
#include "sign/remembered.h"
#include "sign/signmodel.h"

#include <QComboBox>
#include <QSpinBox>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A window started as main starts it, without arguments unless given.
std::unique_ptr<TForm1> startWindow(const QByteArrayList &arguments = {})
{
    const cli::CommandLine command = cli::parseCommandLine(QByteArrayList{"scrollhex"} + arguments);
    font::FontRead font;
    // QVERIFY returns from a void function and cannot be used here, so a font that cannot be read
    // ends the whole test program.
    if (cli::readChosenFont(command, font) != 0)
        qFatal("no font");
    auto form = std::make_unique<TForm1>();
    // This calls the program's own function of that name, not the helper again: the helper takes
    // at most one argument, and argument-dependent lookup finds the other.
    startWindow(*form, command, font);
    return form;
}

// One glyph, the letter A drawn in three rows. The height of 3 sets it apart from the run.font of
// height 4 written below.
const QByteArray kFont = "height 3\nchar 0x41\n.#.\n###\n#.#\n";

} // namespace

// The restart tests play several runs in one process: a window is started, changed, saved and
// destroyed in its own block, so the next one has to take its choices from the settings file. The
// temporary folder lives for all the tests, so font files stay in it from one to the next while
// the settings do not.
class TestWindowSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so all start without a
    // settings file.
    void init()
    {
        // Sends the settings into the temporary folder instead of the user's own configuration. It
        // has to be set before a window is started.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
        QDir(dir_.filePath("config")).removeRecursively();
    }

    void choicesSurviveARestart()
    {
        const QString font = dir_.filePath("a.font");
        writeAll(font, kFont);
        programmer::Settings settings;
        settings.port = "/dev/ttyUSB1";
        settings.memory = "flash";
        {
            auto form = startWindow();
            form->showSignPreview();
            SignPreview &preview = *form->signPreview;
            preview.findChild<QComboBox *>("rows")->setCurrentText("16");
            preview.findChild<QSpinBox *>("columns")->setValue(120);
            preview.findChild<QComboBox *>("colour")->setCurrentText("Green");
            preview.findChild<QSpinBox *>("speed")->setValue(75);
            // In place before loadFont(), which would otherwise wait for a person to choose in the
            // file dialog.
            DialogAnswer answer(font);
            preview.loadFont();
            preview.findChild<QComboBox *>("codePage")->setCurrentText("CP437");
            preview.findChild<QSpinBox *>("firstRow")->setValue(2);
            form->memorySizeItems[2]->Action()->trigger();
            form->setProgrammerSettings(settings, programmer::PartMemory{"ATmega328P", 32768});
            saveSettings(*form);
        }
        auto form = startWindow();
        QCOMPARE(form->programmerSettings(), settings);
        QCOMPARE(form->memoryBytes(), qsizetype(32768));  // the part's, over the menu's
        // Read from the model before the preview is shown, so the restored font cannot depend on
        // opening that window.
        QCOMPARE(form->signModel()->fontFile(), font);
        QCOMPARE(form->signModel()->signFont().codePage(), message::CodePage::Cp437);
        QCOMPARE(form->signModel()->signFont().firstRow(), 2);
        form->showSignPreview();
        const SignPreview &preview = *form->signPreview;
        QCOMPARE(preview.findChild<QComboBox *>("rows")->currentText(), QString("16"));
        QCOMPARE(preview.findChild<QSpinBox *>("columns")->value(), 120);
        QCOMPARE(preview.findChild<QComboBox *>("colour")->currentText(), QString("Green"));
        QCOMPARE(preview.findChild<QSpinBox *>("speed")->value(), 75);
        QCOMPARE(preview.findChild<QComboBox *>("font")->currentText(), QString("a.font"));
        QCOMPARE(form->signModel()->recentFonts(), QStringList{font});
        QCOMPARE(preview.findChild<QSpinBox *>("firstRow")->value(), 2);
        // memoryBytes() gives the part's 32768, so the size chosen in the menu is looked up in the
        // choices: it has to be kept beside the part's and not be replaced by it.
        QCOMPARE(form->signModel()->choices().memoryBytes, message::memorySizes()[2].bytes);
        // The editor starts as always.
        QCOMPARE(form->Memo1->Lines->Text(), kStartText);
    }

    // Chosen in the menu alone, the preview never opened.
    void menuCodePageSurvivesARestart()
    {
        {
            auto form = startWindow();
            form->codePageItems[3]->Action()->trigger();
            saveSettings(*form);
        }
        auto form = startWindow();
        QCOMPARE(form->signModel()->codePage(), message::CodePage::Cp437);
        // The check mark is held by the menu's action and the page by the model, so both are
        // checked.
        QVERIFY(form->codePageItems[3]->Checked());
    }

    // --font and --code-page are for their run: the saved font and page
    // come back in the next, standard input ("-") above all.
    void runFontIsNotKept_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("fromStandardInput");
        // The name is relative and works because the test makes the temporary folder the current
        // one.
        QTest::newRow("--font FILE") << QByteArrayList{"--font", "run.font"} << false;
        QTest::newRow("--font -") << QByteArrayList{"--font", "-"} << true;
        QTest::newRow("--code-page") << QByteArrayList{"--code-page", "iso-8859-1"} << false;
        // Naming the default page is still an option given: it has to win over the saved CP437 for
        // this run, so comparing with the default is not enough to tell whether a page was asked
        // for.
        QTest::newRow("--code-page, the default") << QByteArrayList{"--code-page", "windows-1252"} << false;
    }
    void runFontIsNotKept()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, fromStandardInput);
        const QString saved = dir_.filePath("saved.font");
        writeAll(saved, kFont);
        writeAll(dir_.filePath("run.font"), "height 4\nchar 0x41\n#\n#\n#\n#\n");
        {
            auto form = startWindow();
            form->showSignPreview();
            DialogAnswer answer(saved);
            form->signPreview->loadFont();
            form->signModel()->setCodePage(message::CodePage::Cp437);
            saveSettings(*form);
        }
        // Keeps the real standard input open under another number, to be put back after the run.
        const int standardInput = ::dup(STDIN_FILENO);
        QVERIFY(standardInput >= 0);
        if (fromStandardInput) {
            const int font = ::open(QFile::encodeName(dir_.filePath("run.font")).constData(), O_RDONLY);
            QVERIFY(font >= 0);
            QVERIFY(::dup2(font, STDIN_FILENO) == STDIN_FILENO);
            ::close(font);
        }
        const QString folder = QDir::currentPath();
        {
            QVERIFY(QDir::setCurrent(dir_.path()));
            auto form = startWindow(arguments);
            // Proves that the options took effect, or the checks at the end would pass without
            // testing anything. One difference is enough, as a row sets only the font or only the
            // page.
            QVERIFY(form->signModel()->fontFile() != saved || form->signModel()->codePage() != message::CodePage::Cp437);
            saveSettings(*form);
        }
        QDir::setCurrent(folder);
        ::dup2(standardInput, STDIN_FILENO);
        ::close(standardInput);
        auto form = startWindow();
        QCOMPARE(form->signModel()->fontFile(), saved);
        QCOMPARE(form->signModel()->codePage(), message::CodePage::Cp437);
        QCOMPARE(form->signModel()->signFont().font().height(), 3);
    }

    void goneFontFallsBackWithOneCheckLine()
    {
        const QString font = dir_.filePath("gone.font");
        writeAll(font, kFont);
        {
            auto form = startWindow();
            form->showSignPreview();
            DialogAnswer answer(font);
            form->signPreview->loadFont();
            saveSettings(*form);
        }
        QFile::remove(font);
        auto form = startWindow();
        QCOMPARE(form->signModel()->fontFile(), QString());
        form->showSignPreview();
        QCOMPARE(form->signPreview->findChild<QComboBox *>("font")->currentText(), QString("Built-in 5×7"));
        const QStringList checks = form->signPreview->checks();
        QCOMPARE(checks.filter("cannot be read").size(), 1);
        // One sentence that names the file once.
        QCOMPARE(checks.last(), "The saved font cannot be read (Cannot open file " + font
                                    + ": No such file or directory), so the sign is drawn in the built-in font.");
    }

    // Read where the manual says: scrollhex.conf in the configuration folder
    // (and once from the scrollhex.ini that earlier versions wrote); a
    // broken file gives the defaults.
    void settingsFileIsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read");
        const QByteArray valid = "[sign]\nrows=16\ncolour=Green\n[programmer]\nkind=avrdude\nport=/dev/ttyUSB9\n";
        QTest::newRow("missing") << QString() << QByteArray() << false;
        // The text is that of the valid row but for the missing bracket after "[sign", so not even
        // its well-formed programmer group may be used.
        QTest::newRow("broken") << "scrollhex.conf"
                                << QByteArray("[sign\nrows=16\ncolour=Green\n[programmer]\nkind=avrdude\nport=/dev/ttyUSB9\n")
                                << false;
        QTest::newRow("valid") << "scrollhex.conf" << valid << true;
        QTest::newRow("valid, written by an earlier version") << "scrollhex.ini" << valid << true;
        QTest::newRow("colour no colour") << "scrollhex.conf" << QByteArray("[sign]\ncolour=Purple\n") << false;
    }
    void settingsFileIsRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        // An empty name means no file at all. Otherwise the folder is made first, as init() has
        // removed it.
        if (!name.isEmpty()) {
            QDir().mkpath(dir_.filePath("config/scrollhex"));
            writeAll(dir_.filePath("config/scrollhex/" + name), text);
        }
        auto form = startWindow();
        QCOMPARE(form->programmerChosen(), read);
        if (read)
            QCOMPARE(form->programmerSettings().port, QString("/dev/ttyUSB9"));
        form->showSignPreview();
        QCOMPARE(form->signPreview->findChild<QComboBox *>("rows")->currentText(), QString(read ? "16" : "8"));
        QCOMPARE(form->signModel()->colour(), QString(read ? "Green" : "Red"));
        if (!read) {
            sign::SignChoices defaults;
            // A started window is expected to hold Windows-1252, so this field is set by hand
            // before the whole set is compared.
            defaults.codePage = message::CodePage::Windows1252;
            QCOMPARE(form->signModel()->choices(), defaults);
        }
    }

    // A run that changes no choice leaves the settings file as it was: none
    // after the original menus alone (type, open, save, exit), the same
    // bytes after one that chose nothing new.
    void runChangingNoChoiceWritesNoFile()
    {
        const QString conf = dir_.filePath("config/scrollhex/scrollhex.conf");
        const QString text = dir_.filePath("message.txt");
        writeAll(text, "HELLO\n");
        {
            auto form = startWindow();
            {
                // This answer has to be gone before the next is made, so that opening gets
                // message.txt and saving gets message.hex.
                DialogAnswer answer(text);
                form->OpentxtFile1->Action()->trigger();
            }
            QTest::keyClicks(form->Memo1, "WORLD");
            DialogAnswer answer(dir_.filePath("message.hex"));
            form->SavetoHEXfile1->Action()->trigger();
            // Shows that the commands ran, so the missing settings file is not just the result of
            // a run that did nothing.
            QVERIFY(QFileInfo::exists(dir_.filePath("message.hex")));
            saveSettings(*form);
        }
        QVERIFY(!QFileInfo::exists(conf));
        QVERIFY(!QFileInfo::exists(dir_.filePath("config/scrollhex/scrollhex.ini")));

        {
            auto form = startWindow();
            form->signModel()->setRows(16);
            saveSettings(*form);
        }
        const QByteArray written = readAll(conf);
        QVERIFY(written.contains("rows=16"));
        // QSettings writes @Invalid() for an empty string list.
        QVERIFY2(!written.contains("@Invalid"), written.constData());  // no font loaded: no list
        {
            QFile file(conf);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // An old time makes a rewrite visible even when it puts back the same bytes, and even
            // within the clock's resolution.
            QVERIFY(file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
        }
        {
            auto form = startWindow();
            // Opening the preview fills its controls from the model, which must not count as a
            // choice.
            form->showSignPreview();
            saveSettings(*form);
        }
        QCOMPARE(QFileInfo(conf).lastModified(), QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        QCOMPARE(readAll(conf), written);
    }

    // A saved font that cannot be read at one start is still the choice at
    // the next, unless the user chose another meanwhile; it leaves the list
    // of fonts loaded before.
    void unreadableSavedFontStaysChosen_data()
    {
        QTest::addColumn<bool>("chooseAnother");
        QTest::newRow("nothing chosen") << false;
        QTest::newRow("built-in font chosen") << true;
    }
    void unreadableSavedFontStaysChosen()
    {
        QFETCH(bool, chooseAnother);
        const QString font = dir_.filePath("away.font");
        const QString other = dir_.filePath("other.font");
        writeAll(font, kFont);
        writeAll(other, kFont);
        {
            auto form = startWindow();
            // The order matters: the font loaded last is the current one, and the other is left in
            // the list of recent fonts. An empty string from loadFont() means success.
            QVERIFY(form->signModel()->loadFont(other, 0).isEmpty());
            QVERIFY(form->signModel()->loadFont(font, 0).isEmpty());
            saveSettings(*form);
        }
        // Renamed and not removed, so that the same file can come back for the third start.
        QVERIFY(QFile::rename(font, font + ".away"));
        {
            auto form = startWindow();
            QCOMPARE(form->signModel()->fontFile(), QString());
            QCOMPARE(form->signModel()->recentFonts(), QStringList{other});
            form->signModel()->setRows(16);  // a choice, so the file is written
            // The window already draws in the built-in font as a fallback, yet choosing it has to
            // be told apart from that: only the choice may replace the saved font.
            if (chooseAnother)
                form->signModel()->useBuiltInFont();
            saveSettings(*form);
        }
        QVERIFY(QFile::rename(font + ".away", font));
        auto form = startWindow();
        QCOMPARE(form->signModel()->fontFile(), chooseAnother ? QString() : font);
        // The 16 rows come from the second run, which shows that it did rewrite the file and did
        // not just leave the first run's contents.
        QCOMPARE(form->signModel()->rows(), 16);
    }
};

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
