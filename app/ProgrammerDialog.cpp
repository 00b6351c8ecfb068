/*
 * Lets the user choose between avrdude and a custom command, and edit the fields of either. The
 * constructor looks for avrdude once; whether it finds a path decides if the choice lists are
 * filled and if a part's memory size can be looked up. The fields start from the settings passed
 * in, and settings() reads them back from the widgets, also for that look-up. A change of part or
 * memory repeats the look-up, while OK tests the custom command before it accepts.
 */
#include "ProgrammerDialog.h"

#include "message/error.h"
#include "programmer/command.h"
#include "programmer/ports.h"
#include "programmer/run.h"
#include "vcl/dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// An editable box of avrdude's choices, the ids as items and their
// descriptions as tips; `current` chosen, added when avrdude does not list it.
QComboBox *choiceBox(const QList<programmer::Choice> &choices, const QString &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const programmer::Choice &choice : choices) {
        box->addItem(choice.id);
        box->setItemData(box->count() - 1, choice.description, Qt::ToolTipRole);
    }
    // On an editable box this only sets the edit text, so an unlisted id shows without becoming an
    // item.
    box->setCurrentText(current);
    return box;
}

} // namespace

ProgrammerDialog::ProgrammerDialog(const programmer::Settings &settings, QWidget *parent)
    : QDialog(parent), avrdude_(programmer::findAvrdude())
{
    setWindowTitle(QStringLiteral("Programmer settings"));
    setObjectName(QStringLiteral("programmerDialog"));
    auto *layout = new QVBoxLayout(this);
    avrdudeChoice_ = new QRadioButton(QStringLiteral("&avrdude"), this);
    avrdudeChoice_->setObjectName(QStringLiteral("avrdudeChoice"));
    customChoice_ = new QRadioButton(QStringLiteral("Another programmer's &command"), this);
    customChoice_->setObjectName(QStringLiteral("customChoice"));
    // Both radio buttons have the same parent, so Qt unchecks one when the other is checked. The
    // calls from here to createButtons() each append to the layout: their order is the order on
    // screen.
    layout->addWidget(avrdudeChoice_);
    createAvrdudeBox(settings);
    layout->addWidget(customChoice_);
    createCommandBox(settings);
    createButtons();
    (settings.custom ? customChoice_ : avrdudeChoice_)->setChecked(true);
    connect(avrdudeChoice_, &QRadioButton::toggled, this, &ProgrammerDialog::kindChosen);
    // The choice was checked before the signal was connected, so the enabled states are set by
    // hand.
    kindChosen();
    lookUpPart();
}

void ProgrammerDialog::createAvrdudeBox(const programmer::Settings &settings)
{
    avrdudeFields_ = new QWidget(this);
    auto *form = new QFormLayout(avrdudeFields_);
    const bool installed = !avrdude_.isEmpty();
    // Without avrdude the list is empty, but the box still shows the saved id and takes a typed
    // one.
    programmerBox_ = choiceBox(installed ? programmer::listChoices(avrdude_, QStringLiteral("-c")) : QList<programmer::Choice>(),
                               settings.programmer, this);
    programmerBox_->setObjectName(QStringLiteral("programmerBox"));
    partBox_ = choiceBox(installed ? programmer::listChoices(avrdude_, QStringLiteral("-p")) : QList<programmer::Choice>(),
                         settings.part, this);
    partBox_->setObjectName(QStringLiteral("partBox"));
    portBox_ = new QComboBox(this);
    portBox_->setObjectName(QStringLiteral("portBox"));
    portBox_->setEditable(true);
    portBox_->setInsertPolicy(QComboBox::NoInsert);
    portBox_->addItems(programmer::serialPorts());
    portBox_->setCurrentText(settings.port);
    baudEdit_ = new QLineEdit(settings.baud, this);
    baudEdit_->setObjectName(QStringLiteral("baudEdit"));
    // The field may stay empty, and settings() then returns an empty baud.
    baudEdit_->setValidator(new QIntValidator(1, 10000000, baudEdit_));
    baudEdit_->setPlaceholderText(QStringLiteral("avrdude's default"));
    memoryBox_ = new QComboBox(this);
    memoryBox_->setObjectName(QStringLiteral("memoryBox"));
    memoryBox_->addItems(programmer::memories());
    // This box is not editable: a saved memory that is not listed leaves the first item selected.
    memoryBox_->setCurrentText(settings.memory);
    partSizeLabel_ = new QLabel(this);
    partSizeLabel_->setObjectName(QStringLiteral("partSizeLabel"));
    // addRow moves the fields under avrdudeFields_, so disabling that one widget disables them
    // all.
    form->addRow(QStringLiteral("&Programmer:"), programmerBox_);
    form->addRow(QStringLiteral("Pa&rt:"), partBox_);
    form->addRow(QStringLiteral("P&ort:"), portBox_);
    form->addRow(QStringLiteral("&Baud:"), baudEdit_);
    form->addRow(QStringLiteral("&Memory:"), memoryBox_);
    form->addRow(QString(), partSizeLabel_);
    layout()->addWidget(avrdudeFields_);
    // Connected only once the saved values are in: lookUpPart() calls settings(), which reads
    // commandEdit_, and that is created later.
    connect(partBox_, &QComboBox::currentTextChanged, this, &ProgrammerDialog::lookUpPart);
    connect(memoryBox_, &QComboBox::currentTextChanged, this, &ProgrammerDialog::lookUpPart);
}

void ProgrammerDialog::createCommandBox(const programmer::Settings &settings)
{
    commandEdit_ = new QLineEdit(settings.command, this);
    commandEdit_->setObjectName(QStringLiteral("commandEdit"));
    commandEdit_->setPlaceholderText(QStringLiteral("my-flasher --write {file}"));
    commandEdit_->setToolTip(QStringLiteral("Split into words as a shell would, but run without one; "
                                            "{file} is the HEX file."));
    layout()->addWidget(commandEdit_);
}

void ProgrammerDialog::createButtons()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (customChoice_->isChecked()) {
            // Only the error is used. When there is one, the return skips accept() and the dialog
            // stays open for a correction.
            const programmer::SplitCommand command = programmer::commandFor(commandEdit_->text(), QStringLiteral("x"));
            if (!command.error.isEmpty())
                return ShowErrorMessage(message::withFullStop(command.error));
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout()->addWidget(buttons);
}

// avrdudeChoice_ toggles when it is checked and when it is unchecked, so its signal alone covers
// both directions. The disabled side keeps its text.
void ProgrammerDialog::kindChosen()
{
    avrdudeFields_->setEnabled(avrdudeChoice_->isChecked());
    commandEdit_->setEnabled(customChoice_->isChecked());
}

void ProgrammerDialog::lookUpPart()
{
    if (avrdude_.isEmpty()) {
        partMemory_.reset();
        partSizeLabel_->setText(programmer::notInstalledText());
        return;
    }
    // Empty when the look-up fails. Otherwise a part named m328p with 32768 bytes of flash gives
    // "The m328p's flash holds 32768 bytes."
    partMemory_ = programmer::lookUpPart(avrdude_, settings());
    partSizeLabel_->setText(partMemory_ ? QStringLiteral("The %1's %2 holds %3 bytes.")
                                              .arg(partMemory_->partName, memoryBox_->currentText())
                                              .arg(partMemory_->bytes)
                                        : QStringLiteral("avrdude does not know the part %1.").arg(partBox_->currentText()));
}

// Returns the fields of both kinds, whichever is chosen. Typed ids, port and baud are trimmed; the
// command stays as typed.
programmer::Settings ProgrammerDialog::settings() const
{
    programmer::Settings settings;
    settings.custom = customChoice_->isChecked();
    settings.programmer = programmerBox_->currentText().trimmed();
    settings.part = partBox_->currentText().trimmed();
    settings.port = portBox_->currentText().trimmed();
    settings.baud = baudEdit_->text().trimmed();
    settings.memory = memoryBox_->currentText();
    settings.command = commandEdit_->text();
    return settings;
}
