// The main window's Device menu on the emulated chip, through the real
// avrdude: Program sign... and Read sign... as the menu runs them, with the
// progress dialog and the box at the end.
#include "signprogram.h"
#include "stk500/emulator.h"
#include "testsupport.h"

#include "app/programmerdialog.h"
#include "app/Unit1.h"
#include "programmer/plan.h"
#include "programmer/run.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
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

// The window shown, its programmer avrdude on the emulated chip (started
// with `options`), for `part` with `memory` as Programmer settings... sets them.
struct Device {
    explicit Device(const QStringList &options = {}, const QString &part = QStringLiteral("m328p"),
                    const programmer::PartMemory &memory = m328pEeprom())
        : chip(options)
    {
        form.show();
        programmer::Settings settings;
        settings.port = chip.port();
        settings.part = part;
        form.setProgrammerSettings(settings, memory);
    }
    Emulator chip;
    TForm1 form;
};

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
        Device device;
        QVERIFY(device.chip.ready());
        TForm1 &form = device.form;
        QCOMPARE(form.memoryBytes(), qsizetype(1024));
        // Greyed, Options › Memory size says why.
        QAction *memorySize = form.memorySizeMenu->Action();
        QVERIFY(!memorySize->isEnabled());
        const QString why = "The part chosen in Device › Programmer settings gives the memory: the ATmega328P's "
                            "eeprom, 1024 bytes.";
        QCOMPARE(memorySize->toolTip(), why);
        QCOMPARE(memorySize->statusTip(), why);
        QVERIFY(form.optionsMenu->Action()->menu()->toolTipsVisible());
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
        QCOMPARE(device.chip.eeprom().left(13), QByteArray("HELLO WORLD1\xFF"));

        form.Memo1->Lines->SetText("OLD");
        MessageLog log;
        form.readSignItem->Action()->trigger();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.texts(), QStringList{programmer::readText(1024, "ATmega328P", "eeprom", 11) + '\n'
                                          + programmer::leftOutText(1012)});
        QCOMPARE(form.Memo1->Lines->Text(), QByteArray("HELLO WORLD\r\n"));
        // The text it replaced is one Undo away.
        form.Memo1->undo();
        QCOMPARE(form.Memo1->Lines->Text(), QByteArray("OLD"));
    }

    // An erased chip holds no message: a sentence says so, the editor keeps its text.
    void readingAnErasedSignKeepsTheText()
    {
        Device device;
        QVERIFY(device.chip.ready());
        TForm1 &form = device.form;
        form.Memo1->Lines->SetText("KEPT");
        MessageLog log;
        form.readSignItem->Action()->trigger();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(log.texts(), QStringList{"The sign's memory holds no message: there is no end marker (a \"1\") "
                                          "in its 1024 bytes."});
        QCOMPARE(form.Memo1->Lines->Text(), QByteArray("KEPT"));
    }

    // avrdude's error in the box, its whole log behind Details..., the
    // editor as it was.
    void failureShowsAvrdudesError()
    {
        Device device({}, QStringLiteral("m168"), programmer::PartMemory{"ATmega168", 512});
        QVERIFY(device.chip.ready());
        TForm1 &form = device.form;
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
        Device device({"--page-delay-ms", "40"});
        QVERIFY(device.chip.ready());
        TForm1 &form = device.form;
        form.Memo1->Lines->Clear();
        form.Memo1->Lines->Add(QByteArray(900, 'A'));
        MessageLog log;
        form.programSignItem->Action()->trigger();
        QProgressBar *bar = form.findChild<QProgressBar *>("programmingBar");
        QVERIFY(bar);
        // Once it writes: the chip is read first, a third of the bar.
        QVERIFY(QTest::qWaitFor([&] { return bar->value() >= 40; }, 60000));
        // The dialog names the phase.
        const auto labelSays = [&](const QString &start) {
            for (const QLabel *label : bar->window()->findChildren<QLabel *>())
                if (label->text().startsWith(start))
                    return true;
            return false;
        };
        QVERIFY(labelSays("Writing 901 bytes that changed..."));
        // A screen reader names the bar by that label.
        QVERIFY(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).startsWith("Writing 901 bytes"));
        static_cast<QDialog *>(bar->window())->reject();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.texts(), QStringList{programmer::cancelledText(programmer::Operation::Write)});
        QCOMPARE(log.boxes.first().icon, QMessageBox::Warning);
        QVERIFY(device.chip.eeprom().startsWith("AAAA"));
        QCOMPARE(device.chip.eeprom().at(899), '\xFF');
    }

    // Program sign... on a chip that holds a sign program and maybe a
    // message: the box says how many bytes changed, and the chip's record
    // shows that only they were written, or nothing.
    void programWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<qint64>("flashAddress");
        QTest::addColumn<QByteArray>("held");      // the memory's start before
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("changes");  // the record's writes and erases
        const QByteArray erased;
        QTest::newRow("eeprom, erased")
            << "optiboot8" << "eeprom" << qint64(0x7000) << erased
            << programmer::writtenText(12, "ATmega328P", "eeprom", 0, 12) << int(QMessageBox::Information)
            << QStringList{"write eeprom 0000 4", "write eeprom 0004 4", "write eeprom 0008 4", "write eeprom 000C 4"};
        QTest::newRow("eeprom, one byte differs in the second record")
            << "optiboot8" << "eeprom" << qint64(0x7000) << QByteArray("ABCDEFGHIJKLMNOPQRSTUVW1")
            << programmer::writtenText(25, "ATmega328P", "eeprom", 0, 2) << int(QMessageBox::Information)
            << QStringList{"write eeprom 0010 4", "write eeprom 0014 4", "write eeprom 0018 4", "write eeprom 001C 4"};
        QTest::newRow("eeprom, nothing differs")
            << "optiboot8" << "eeprom" << qint64(0x7000) << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX1")
            << programmer::unchangedText(25, "ATmega328P", "eeprom") << int(QMessageBox::Information) << QStringList{};
        QTest::newRow("stock Uno bootloader, eeprom: refused")
            << "optiboot4" << "eeprom" << qint64(0x7000) << erased << *programmer::eepromBootloaderProblem(0x404)
            << int(QMessageBox::Critical) << QStringList{};
        QTest::newRow("stock Uno bootloader, flash area")
            << "optiboot4" << "flash" << qint64(0x7000) << erased
            << programmer::writtenText(12, "ATmega328P", "flash", 0x7000, 12) << int(QMessageBox::Information)
            << QStringList{"erase flash 7000 128", "write flash 7000 128"};
        QTest::newRow("flash area at 0x0000: refused")
            << "optiboot8" << "flash" << qint64(0) << erased
            << "The flash message area at 0x0000 would overlap flash's first page (0x0000 to 0x007F), which holds "
               "the sign program's reset vector: choose an address of 0x0080 or above; nothing was done."
            << int(QMessageBox::Critical) << QStringList{};
    }
    void programWritesOnlyWhatChanged()
    {
        QFETCH(QString, mode);
        QFETCH(QString, memory);
        QFETCH(qint64, flashAddress);
        QFETCH(QByteArray, held);
        QFETCH(QString, box);
        QFETCH(int, icon);
        QFETCH(QStringList, changes);
        const QByteArray firmware = signProgram();
        Emulator chip({"--mode", mode},
                      {{"flash", firmware}, {"eeprom", held + QByteArray(1024 - held.size(), '\xFF')}});
        QVERIFY(chip.ready());
        TForm1 form;
        programmer::Settings settings;
        settings.port = chip.port();
        settings.memory = memory;
        settings.flashAddress = flashAddress;
        form.setProgrammerSettings(settings, std::nullopt);
        form.Memo1->Lines->Clear();
        form.Memo1->Lines->Add(memory == "flash" ? "HELLO WORLD" : held.isEmpty() ? "HELLO WORLD" : "ABCDEFGHIJKLMNOPQRSTUVWX");
        MessageLog log;
        form.programSignItem->Action()->trigger();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.texts(), QStringList{box});
        QCOMPARE(int(log.boxes.first().icon), icon);
        QCOMPARE(changesIn(chip.record()), changes);
        // The sign's program, outside the message's page, as it was.
        const QByteArray flash = chip.flash();
        QCOMPARE(flash.left(0x7000), firmware.left(0x7000));
        QCOMPARE(flash.mid(0x7080), firmware.mid(0x7080));
        if (memory == "flash" && icon == QMessageBox::Information)
            QCOMPARE(flash.mid(0x7000, 13), QByteArray("HELLO WORLD1") + firmware.at(0x700C));
    }

    // Read sign... from flash reads the message area and opens its message.
    void readSignFromTheFlashArea()
    {
        QByteArray flash = signProgram();
        flash.replace(0x7000, 12, "HELLO WORLD1");
        Emulator chip({"--mode", "optiboot4"}, {{"flash", flash}});
        QVERIFY(chip.ready());
        TForm1 form;
        programmer::Settings settings;
        settings.port = chip.port();
        settings.memory = "flash";
        form.setProgrammerSettings(settings, std::nullopt);
        MessageLog log;
        form.readSignItem->Action()->trigger();
        QVERIFY(waitForBox(log));
        QCOMPARE(log.texts(), QStringList{programmer::readText(0xE00, "ATmega328P", "flash", 11) + '\n'
                                          + programmer::leftOutText(0xE00 - 12)});
        QCOMPARE(form.Memo1->Lines->Text(), QByteArray("HELLO WORLD\r\n"));
        QCOMPARE(changesIn(chip.record()), QStringList());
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
        // The message has the flash message area, from 0x7000 to the boot section.
        QCOMPARE(dialog.partMemory()->bytes, qsizetype(0xE00));
        auto *address = dialog.findChild<QLineEdit *>("flashAddressEdit");
        QCOMPARE(address->text(), QString("0x7000"));
        address->setText("24576");  // 0x6000, in decimal
        Q_EMIT address->editingFinished();
        QCOMPARE(dialog.partMemory()->bytes, qsizetype(0x1E00));
        QCOMPARE(dialog.settings().flashAddress, qint64(0x6000));
        address->setText("0x7000");
        Q_EMIT address->editingFinished();
        // avrdude's lists with their descriptions; an opened list shows the chosen entry.
        auto *programmers = dialog.findChild<QComboBox *>("programmerBox");
        const int arduino = programmers->findData("arduino");
        QVERIFY(arduino >= 0);
        QCOMPARE(programmers->itemText(arduino), QString("arduino \u2014 Arduino for bootloader using STK500 v1 protocol"));
        QCOMPARE(programmers->currentIndex(), arduino);
        programmers->setEditText("usbasp");
        programmers->showPopup();
        QCOMPARE(programmers->currentIndex(), programmers->findData("usbasp"));
        programmers->hidePopup();
        QCOMPARE(dialog.settings().programmer, QString("usbasp"));
        programmers->setCurrentIndex(arduino);
        dialog.findChild<QRadioButton *>("customChoice")->setChecked(true);
        dialog.findChild<QLineEdit *>("commandEdit")->setText("flasher -w {file}");
        programmer::Settings chosen = start;
        chosen.memory = "flash";
        chosen.custom = true;
        chosen.command = "flasher -w {file}";
        QCOMPARE(dialog.settings(), chosen);
    }

    // Tab goes round the dialog's controls, OK and Cancel included, and each
    // stop is one a screen reader names; the command field too, by its choice.
    void settingsDialogTabReachesEveryControlByName_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::newRow("avrdude") << false;
        QTest::newRow("another programmer's command") << true;
    }

    void settingsDialogTabReachesEveryControlByName()
    {
        QFETCH(bool, custom);
        programmer::Settings start;
        start.custom = custom;
        ProgrammerDialog dialog(start);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *command = dialog.findChild<QLineEdit *>("commandEdit");
        QCOMPARE(QAccessible::queryAccessibleInterface(command)->text(QAccessible::Name),
                 QStringLiteral("Another programmer's command"));
        // Around the focus chain once, as Tab goes: each stop a control a
        // screen reader names (not the buttons' panel).
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        QStringList stops, unnamed;
        QWidget *w = first;
        do {
            if (w->isVisibleTo(&dialog) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                // An editable box's text field stands for the box.
                QWidget *stop = qobject_cast<QComboBox *>(w->parentWidget()) ? w->parentWidget() : w;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(stop);
                const QString name = a ? a->text(QAccessible::Name) : QString();
                stops << name;
                if (name.isEmpty())
                    unnamed << QString::fromLatin1(stop->metaObject()->className()) + "/" + stop->objectName();
            }
            w = w->nextInFocusChain();
        } while (w != first);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY2(stops.contains("OK") && stops.contains("Cancel"), qPrintable(stops.join(", ")));
        QCOMPARE(stops.contains("Another programmer's command"), custom);
    }
};

QTEST_MAIN(TestDevice)
#include "tst_device.moc"
