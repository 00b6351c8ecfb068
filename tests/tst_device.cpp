// The main window's Device menu on the emulated chip, through the real
// avrdude: Program sign... and Read sign... as the menu runs them, with the
// progress dialog and the box at the end.
#include "stk500/emulator.h"
#include "testsupport.h"

#include "app/ProgrammerDialog.h"
#include "app/Unit1.h"
#include "programmer/run.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest>

namespace {

// The box at a run's end; a run may take a while on a loaded machine.
bool waitForBox(const MessageLog &log)
{
    return QTest::qWaitFor([&] { return !log.boxes.isEmpty(); }, 120000);
}

programmer::PartMemory m328pEeprom()
{
    return {"ATmega328P", 1024};
}

} // namespace

class TestDevice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deviceMenuComesAfterOptions()
    {
        TForm1 form;
        QStringList titles;
        for (QAction *menu : form.menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{"&File", "&View", "&Options", "&Device"}));
        QStringList items;
        for (QAction *item : form.deviceMenu->Action()->menu()->actions())
            items << item->text() + ' ' + item->shortcut().toString();
        QCOMPARE(items, (QStringList{"&Program sign... F6", "&Read sign... ", "Programmer &settings... "}));
        // Until a part is chosen, Options › Memory size rules the gauge.
        QCOMPARE(form.memoryBytes(), qsizetype(65536));
        QVERIFY(form.memorySizeMenu->Action()->isEnabled());
    }

    void programAndReadThroughTheWindow()
    {
        Emulator chip;
        QVERIFY(chip.ready());
        TForm1 form;
        form.show();
        programmer::Settings settings;
        settings.port = chip.port();
        form.setProgrammerSettings(settings, m328pEeprom());
        QCOMPARE(form.memoryBytes(), qsizetype(1024));
        form.Memo1->Lines->Clear();
        form.Memo1->Lines->Add("HELLO ");
        form.Memo1->Lines->Add("WORLD");
        {
            MessageLog log;
            form.programSignItem->Action()->trigger();
            QVERIFY(waitForBox(log));
            QCOMPARE(log.texts(), QStringList{programmer::writtenText(12, "ATmega328P", "eeprom", 0, 12)});
            QCOMPARE(log.boxes.first().icon, QMessageBox::Information);
        }
        QCOMPARE(chip.eeprom().left(13), QByteArray("HELLO WORLD1\xFF"));

        form.Memo1->Lines->Clear();
        MessageLog log;
        form.readSignItem->Action()->trigger();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.texts(), QStringList{programmer::readText(1024, "ATmega328P", "eeprom", 11) + '\n'
                                          + programmer::leftOutText(1012)});
        QCOMPARE(form.Memo1->Lines->Text(), QByteArray("HELLO WORLD\r\n"));
    }

    // avrdude's error in the box, its whole log behind Details..., the
    // editor as it was.
    void failureShowsAvrdudesError()
    {
        Emulator chip;
        QVERIFY(chip.ready());
        TForm1 form;
        programmer::Settings settings;
        settings.port = chip.port();
        settings.part = "m168";
        form.setProgrammerSettings(settings, programmer::PartMemory{"ATmega168", 512});
        const QByteArray before = form.Memo1->Lines->Text();
        MessageLog log;
        form.readSignItem->Action()->trigger();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.boxes.first().icon, QMessageBox::Critical);
        QVERIFY2(log.texts().first().startsWith("avrdude failed with exit status 1:\navrdude error: expected signature"),
                 qPrintable(log.texts().first()));
        QVERIFY(log.boxes.first().details.contains("avrdude done.  Thank you."));
        QCOMPARE(form.Memo1->Lines->Text(), before);
    }

    void cancelStopsTheRun()
    {
        Emulator chip({"--page-delay-ms", "40"});
        QVERIFY(chip.ready());
        TForm1 form;
        form.show();
        programmer::Settings settings;
        settings.port = chip.port();
        form.setProgrammerSettings(settings, m328pEeprom());
        form.Memo1->Lines->Clear();
        form.Memo1->Lines->Add(QByteArray(900, 'A'));
        MessageLog log;
        form.programSignItem->Action()->trigger();
        QProgressBar *bar = form.findChild<QProgressBar *>("programmingBar");
        QVERIFY(bar);
        // Once it writes: the chip is read first, a quarter of the bar.
        QVERIFY(QTest::qWaitFor([&] { return bar->value() >= 30; }, 60000));
        static_cast<QDialog *>(bar->window())->reject();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.texts(), QStringList{programmer::cancelledText(programmer::Operation::Write)});
        QCOMPARE(log.boxes.first().icon, QMessageBox::Warning);
        QVERIFY(chip.eeprom().startsWith("AAAA"));
        QCOMPARE(chip.eeprom().at(899), '\xFF');
    }

    // The dialog gives what is chosen in it, and the part's size with it.
    void settingsDialogGivesTheChoice()
    {
        programmer::Settings start;
        start.port = "/dev/ttyUSB3";
        ProgrammerDialog dialog(start);
        QCOMPARE(dialog.settings(), start);
        QVERIFY(dialog.partMemory().has_value());
        QCOMPARE(dialog.partMemory()->bytes, qsizetype(1024));
        dialog.findChild<QComboBox *>("memoryBox")->setCurrentText("flash");
        QCOMPARE(dialog.partMemory()->bytes, qsizetype(32768));
        QVERIFY(dialog.findChild<QComboBox *>("programmerBox")->findText("arduino") >= 0);
        dialog.findChild<QRadioButton *>("customChoice")->setChecked(true);
        dialog.findChild<QLineEdit *>("commandEdit")->setText("flasher -w {file}");
        programmer::Settings chosen = start;
        chosen.memory = "flash";
        chosen.custom = true;
        chosen.command = "flasher -w {file}";
        QCOMPARE(dialog.settings(), chosen);
    }
};

QTEST_MAIN(TestDevice)
#include "tst_device.moc"
