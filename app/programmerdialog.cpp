/*
 * Builds a form from a programmer::Settings value and assembles such a value from the form again.
 * The constructor fills the fields and asks for the choice and port lists once; from then on the
 * widgets hold the state, and settings() reads them afresh at each call. A change of part, memory,
 * flash address or boot section leads to lookUpPart(), which takes that same value and refreshes
 * both the size label and partMemory_. OK closes the dialog only when both numbers parse and a
 * custom command, if chosen, splits without an error.
 */
#include "programmerdialog.h"

#include "message/error.h"
#include "programmer/command.h"
#include "programmer/plan.h"
#include "programmer/ports.h"
#include "programmer/run.h"
#include "vcl/dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// An editable box of avrdude's choices, "id — description", sorted; the
// id is the first word of its text. When its list opens, the entry of the id
// typed or chosen is the current one.
class ChoiceBox : public QComboBox {
public:
    // Each entry keeps its bare id as item data, so select() can find it whatever description the
    // text carries. select() comes last because filling an empty box makes its first entry
    // current, which would otherwise show in place of `current`.
    ChoiceBox(const QList<programmer::Choice> &choices, const QString &current, QWidget *parent) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        for (const programmer::Choice &choice : choices)
            addItem(programmer::choiceText(choice), choice.id);
        select(current);
    }
    QString id() const { return programmer::choiceId(currentText()); }
    void showPopup() override
    {
        // Typing need not move the current index, so the list could open at an earlier choice. For
        // a listed id this also completes the typed text to the full entry; in the part box that
        // change of text runs lookUpPart().
        select(id());
        QComboBox::showPopup();
    }

private:
    // The entry of `id`; its text alone when avrdude does not list it.
    void select(const QString &id)
    {
        // The match is exact, case included; -1 means that no entry has this id.
        const int index = findData(id);
        if (index >= 0)
            setCurrentIndex(index);
        else
            setEditText(id);
    }
};

// The order matters: avrdude_ is set before createAvrdudeBox() asks it for lists, customChoice_
// exists before createCommandBox() reads its text, and lookUpPart() comes last because settings()
// reads every field.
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
    layout->addWidget(avrdudeChoice_);
    createAvrdudeBox(settings);
    layout->addWidget(customChoice_);
    createCommandBox(settings);
    createButtons();
    (settings.custom ? customChoice_ : avrdudeChoice_)->setChecked(true);
    // The two radio buttons share a parent, so checking one unchecks the other and this one signal
    // covers both directions. It is connected after the initial setChecked(), hence the direct
    // call below.
    connect(avrdudeChoice_, &QRadioButton::toggled, this, &ProgrammerDialog::kindChosen);
    kindChosen();
    lookUpPart();
}

void ProgrammerDialog::createAvrdudeBox(const programmer::Settings &settings)
{
    avrdudeFields_ = new QWidget(this);
    auto *form = new QFormLayout(avrdudeFields_);
    const bool installed = !avrdude_.isEmpty();
    // Without avrdude the list is empty, but the saved id still shows as the box's text, so
    // accepting the dialog keeps it.
    programmerBox_ = new ChoiceBox(installed ? programmer::listChoices(avrdude_, QStringLiteral("-c"))
                                             : QList<programmer::Choice>(),
                                   settings.programmer, this);
    programmerBox_->setObjectName(QStringLiteral("programmerBox"));
    partBox_ = new ChoiceBox(installed ? programmer::listChoices(avrdude_, QStringLiteral("-p")) : QList<programmer::Choice>(),
                             settings.part, this);
    partBox_->setObjectName(QStringLiteral("partBox"));
    portBox_ = new QComboBox(this);
    portBox_->setObjectName(QStringLiteral("portBox"));
    portBox_->setEditable(true);
    portBox_->setInsertPolicy(QComboBox::NoInsert);
    portBox_->addItems(programmer::serialPorts());
    // The box is editable, so a saved port that is not among those found now is still shown and
    // kept.
    portBox_->setCurrentText(settings.port);
    baudEdit_ = new QLineEdit(settings.baud, this);
    baudEdit_->setObjectName(QStringLiteral("baudEdit"));
    // The validator keeps letters out but lets the field be emptied, which the placeholder
    // presents as avrdude's default.
    baudEdit_->setValidator(new QIntValidator(1, 10000000, baudEdit_));
    baudEdit_->setPlaceholderText(QStringLiteral("avrdude's default"));
    memoryBox_ = new QComboBox(this);
    memoryBox_->setObjectName(QStringLiteral("memoryBox"));
    memoryBox_->addItems(programmer::memories());
    // This box is not editable: a saved name that is not in the list leaves the first entry
    // chosen.
    memoryBox_->setCurrentText(settings.memory);
    flashAddressEdit_ = new QLineEdit(programmer::addressText(settings.flashAddress), this);
    flashAddressEdit_->setObjectName(QStringLiteral("flashAddressEdit"));
    flashAddressEdit_->setToolTip(QStringLiteral("Where the message area starts in flash, as the sign firmware "
                                                 "reads it: hex with 0x, or decimal."));
    bootSectionEdit_ = new QLineEdit(QString::number(settings.bootBytes), this);
    bootSectionEdit_->setObjectName(QStringLiteral("bootSectionEdit"));
    bootSectionEdit_->setToolTip(QStringLiteral("The bytes at flash's end that the bootloader holds; the message "
                                                "never reaches them."));
    partSizeLabel_ = new QLabel(this);
    partSizeLabel_->setObjectName(QStringLiteral("partSizeLabel"));
    // Adding a field to the form makes it a child of avrdudeFields_, which is what lets
    // kindChosen() switch them all through that one widget.
    form->addRow(QStringLiteral("&Programmer:"), programmerBox_);
    form->addRow(QStringLiteral("Pa&rt:"), partBox_);
    form->addRow(QStringLiteral("P&ort:"), portBox_);
    form->addRow(QStringLiteral("&Baud:"), baudEdit_);
    form->addRow(QStringLiteral("&Memory:"), memoryBox_);
    form->addRow(QStringLiteral("&Flash address:"), flashAddressEdit_);
    form->addRow(QStringLiteral("Boo&t section (bytes):"), bootSectionEdit_);
    form->addRow(QString(), partSizeLabel_);
    layout()->addWidget(avrdudeFields_);
    // Connected only after the fields are filled: lookUpPart() calls settings(), which needs
    // commandEdit_, and that does not exist yet. The part is looked up at each change of its text,
    // the two numbers only when their editing ends.
    connect(partBox_, &QComboBox::currentTextChanged, this, &ProgrammerDialog::lookUpPart);
    connect(flashAddressEdit_, &QLineEdit::editingFinished, this, &ProgrammerDialog::lookUpPart);
    connect(bootSectionEdit_, &QLineEdit::editingFinished, this, &ProgrammerDialog::lookUpPart);
    connect(memoryBox_, &QComboBox::currentTextChanged, this, &ProgrammerDialog::lookUpPart);
}

// Needs customChoice_ to exist, as its text without the mnemonic's ampersand becomes the field's
// accessible name.
void ProgrammerDialog::createCommandBox(const programmer::Settings &settings)
{
    commandEdit_ = new QLineEdit(settings.command, this);
    commandEdit_->setObjectName(QStringLiteral("commandEdit"));
    commandEdit_->setPlaceholderText(QStringLiteral("my-flasher --write {file}"));
    commandEdit_->setToolTip(QStringLiteral("Split into words as a shell would, but run without one; "
                                            "{file} is the HEX file."));
    // The choice above it is its label; a screen reader names it so.
    commandEdit_->setAccessibleName(customChoice_->text().remove(QLatin1Char('&')));
    layout()->addWidget(commandEdit_);
}

void ProgrammerDialog::createButtons()
{
    // Buttons of its own rather than a QDialogButtonBox: under X that box is
    // a Tab stop itself (an unnamed panel that shows no focus), and without
    // it as one Tab skips OK, the box's focus proxy. Here Tab goes from the
    // last field to OK, then Cancel.
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    // Enter in a field then presses OK.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, [this] {
        // settings() quietly puts the default in place of a number it cannot parse, so a bad one
        // has to be stopped here, while the dialog is still open.
        if (!programmer::parseNumber(flashAddressEdit_->text()))
            return ShowErrorMessage(QStringLiteral("The flash address is no address: give it in hex with 0x (0x7000) "
                                                   "or in decimal."));
        if (!programmer::parseNumber(bootSectionEdit_->text()))
            return ShowErrorMessage(QStringLiteral("The boot section's size is no number of bytes."));
        if (customChoice_->isChecked()) {
            // A trial split with "x" standing in for the HEX file's name; only its error is used,
            // and nothing is run.
            const programmer::SplitCommand command = programmer::commandFor(commandEdit_->text(), QStringLiteral("x"));
            if (!command.error.isEmpty())
                return ShowErrorMessage(message::withFullStop(command.error));
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The cast holds because the constructor gave the dialog a QVBoxLayout.
    static_cast<QBoxLayout *>(layout())->addLayout(buttons);
}

void ProgrammerDialog::kindChosen()
{
    // Enabling the container leaves a child disabled that was disabled by itself, so the flash
    // fields stay off while another memory is chosen.
    avrdudeFields_->setEnabled(avrdudeChoice_->isChecked());
    commandEdit_->setEnabled(customChoice_->isChecked());
}

// Refreshes partMemory_ and the label together, so that partMemory() matches what the dialog says.
// It is empty when avrdude is not installed or does not know the part's memory.
void ProgrammerDialog::lookUpPart()
{
    if (avrdude_.isEmpty()) {
        partMemory_.reset();
        partSizeLabel_->setText(programmer::notInstalledText());
        return;
    }
    const programmer::Settings chosen = settings();
    partMemory_ = programmer::lookUpPart(avrdude_, chosen);
    const bool flash = chosen.memory == QLatin1String("flash");
    // The address and the boot section count only for flash; their text is kept while they are
    // disabled.
    flashAddressEdit_->setEnabled(flash);
    bootSectionEdit_->setEnabled(flash);
    if (!partMemory_)
        return partSizeLabel_->setText(programmer::unknownPartText(chosen.part, chosen.memory));
    // One arg() call with three values fills the places in a single pass, so a percent sign within
    // a name is not taken for a place.
    QString text = QStringLiteral("The %1's %2 holds %3.")
                       .arg(partMemory_->partName, chosen.memory, programmer::bytesText(partMemory_->bytes));
    if (flash) {
        // The message has the flash message area, which the gauge then shows.
        const programmer::AreaCheck area = programmer::messageArea(chosen, *partMemory_, 0);
        if (area.problem.isEmpty()) {
            // The last address is inclusive, hence the -1: an area of 3584 bytes from 0x7000 ends
            // at 0x7DFF.
            text += QStringLiteral(" The message area holds %1 (%2 to %3).")
                        .arg(programmer::bytesText(area.area.bytes), programmer::addressText(area.area.start),
                             programmer::addressText(area.area.start + area.area.bytes - 1));
            // From here on partMemory() gives the room for the message, not the size of the whole
            // flash; the label's first sentence was built before this and keeps the full size.
            partMemory_->bytes = area.area.bytes;
        } else {
            text += QLatin1Char(' ') + area.problem;
        }
    }
    partSizeLabel_->setText(text);
}

// Also called while the dialog is open, by lookUpPart(), so it has to cope with half-typed fields.
programmer::Settings ProgrammerDialog::settings() const
{
    programmer::Settings settings;
    settings.custom = customChoice_->isChecked();
    settings.programmer = programmerBox_->id();
    settings.part = partBox_->id();
    settings.port = portBox_->currentText().trimmed();
    settings.baud = baudEdit_->text().trimmed();
    settings.memory = memoryBox_->currentText();
    settings.command = commandEdit_->text();
    // The new object's own default stands in for text that is no number, as can happen while the
    // user is still typing.
    settings.flashAddress = programmer::parseNumber(flashAddressEdit_->text()).value_or(settings.flashAddress);
    settings.bootBytes = programmer::parseNumber(bootSectionEdit_->text()).value_or(settings.bootBytes);
    return settings;
}
