#pragma once
// Device › Programmer settings...: avrdude's programmer, part, port, baud
// rate and memory, the flash message area's address and the boot section's
// size, with the part's memory size as avrdude's configuration gives it; or
// another programmer's command line with {file}.

#include "programmer/avrdudeoutput.h"
#include "programmer/settings.h"

#include <QDialog>

#include <optional>

class ChoiceBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class ProgrammerDialog : public QDialog {
public:
    ProgrammerDialog(const programmer::Settings &settings, QWidget *parent = nullptr);

    programmer::Settings settings() const;
    // The chosen part's memory, when avrdude knows it: for flash, the
    // message area's bytes, the room the message has.
    const std::optional<programmer::PartMemory> &partMemory() const { return partMemory_; }

private:
    void createAvrdudeBox(const programmer::Settings &settings);
    void createCommandBox(const programmer::Settings &settings);
    void createButtons();
    void kindChosen();
    void lookUpPart();

    QString avrdude_;
    QRadioButton *avrdudeChoice_;
    QRadioButton *customChoice_;
    ChoiceBox *programmerBox_;
    ChoiceBox *partBox_;
    QComboBox *portBox_;
    QLineEdit *baudEdit_;
    QComboBox *memoryBox_;
    QLineEdit *flashAddressEdit_;
    QLineEdit *bootSectionEdit_;
    QLabel *partSizeLabel_;
    QLineEdit *commandEdit_;
    QWidget *avrdudeFields_;
    std::optional<programmer::PartMemory> partMemory_;
};
