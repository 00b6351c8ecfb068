#pragma once
// The main window: the message editor, the File, View, Options and Device
// menus, the memory gauge in the menu bar's corner and the file dialogs.

#include "editor/memo.h"
#include "programmer/avrdudeoutput.h"
#include "programmer/run.h"
#include "programmer/settings.h"
#include "message/codepage.h"
#include "sign/signheader.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

#include <optional>
#include <vector>

class QLabel;
class SignPreview;
namespace hexfile {
struct Message;
}
namespace sign {
class SignModel;
}

class TForm1 : public TForm {
public:
    explicit TForm1(QWidget *parent = nullptr);

    TMemo *Memo1;
    TMainMenu *MainMenu1;
    TMenuItem *File1;
    TMenuItem *OpentxtFile1;
    TMenuItem *openHexItem;
    TMenuItem *SavetoHEXfile1;
    TMenuItem *N1;
    TMenuItem *Exit1;
    TMenuItem *viewMenu;
    TMenuItem *signPreviewItem;
    TMenuItem *optionsMenu;
    TMenuItem *recordSizeMenu;
    TMenuItem *recordPerRowItem;
    std::vector<TMenuItem *> fixedRecordItems;  // as hexfile::kFixedRecordSizes
    TMenuItem *memorySizeMenu;
    TMenuItem *codePageMenu;
    std::vector<TMenuItem *> codePageItems;  // as message::kCodePages
    std::vector<TMenuItem *> memorySizeItems;  // as message::memorySizes()
    TMenuItem *deviceMenu;
    TMenuItem *programSignItem;
    TMenuItem *readSignItem;
    TMenuItem *programmerSettingsItem;
    QLabel *memoryGauge;
    SignPreview *signPreview = nullptr;  // made when first opened
    TOpenDialog *const OpenDialog1 = &openDialog_;
    TSaveDialog *const SaveDialog1 = &saveDialog_;
    TOpenDialog *const openHexDialog = &openHexDialog_;

    void Memo1KeyPress(unsigned char &Key);
    void OpentxtFile1Click();
    void SavetoHEXfile1Click();
    void Exit1Click();
    void openHexFile();
    // A file named outside the open dialogs (the command line, a drop),
    // loaded as the dialog's choice would be, the HEX dialog's for a name in
    // .hex, .ihx or .ihex; that dialog offers it next time.
    void openNamedFile(const QByteArray &localName);
    // Opens the sign preview, or brings it back; the editor keeps the keyboard.
    void showSignPreview();
    // F5: closes a preview in view, else opens it or brings it back.
    void toggleSignPreview();
    // Device › Program sign... (F6): the message onto the chip, verified.
    void programSign();
    // Device › Read sign...: the chip's message into the editor.
    void readSign();
    // Device › Programmer settings...; false when cancelled.
    bool editProgrammerSettings();
    // The programmer's settings, and the part's memory that then rules the
    // gauge (none: Options › Memory size does).
    void setProgrammerSettings(const programmer::Settings &settings,
                               const std::optional<programmer::PartMemory> &partMemory);
    const programmer::Settings &programmerSettings() const { return programmerSettings_; }
    bool programmerChosen() const { return programmerChosen_; }
    const std::optional<programmer::PartMemory> &partMemory() const { return partMemory_; }

    // The sign's choices and font: the preview, Options › Memory size and
    // Options › Code page view and edit this one model; the message's code
    // page is its page, which the editor shows the bytes in.
    sign::SignModel *signModel() const { return signModel_; }

    // Bytes the HEX file would hold: the message and its marker.
    qsizetype neededBytes() const;
    // The memory chosen in Options › Memory size, or the part's while a
    // part is chosen in Device › Programmer settings.
    qsizetype memoryBytes() const;
    // Where the sign's firmware reads the message: the programmer's memory.
    sign::MessageMemory messageMemory() const;
    // Options › Code page: the model's page; a font it cannot be read for goes to the error box.
    void setCodePage(message::CodePage page);

private:
    // At its start-up bounds where they fit the screen, else moved onto it.
    void placeOnScreen();
    void createSignModel();
    void createEditor();
    void createMenu();
    void createViewMenu();
    void createOptionsMenu();
    void createDeviceMenu();
    void createMemoryGauge();
    // Runs `request` behind the progress dialog, then tells the outcome.
    void runProgrammer(const programmer::Request &request, const QString &what);
    void programmerFinished(const programmer::Outcome &outcome, programmer::Operation operation);
    void createDialogs();
    // The record size chosen in Options › Record size, as exportHex takes it.
    int recordBytes() const;
    // A HEX file's message into the editor, its record size into the menu.
    // A text file's text into the editor, as Open txt File loads it.
    void loadTextFile(const QByteArray &localName);
    // Kept: one edit that Undo takes back (Read sign...); Dropped: as a file opens.
    enum class Undo { Dropped, Kept };
    void loadHexMessage(const hexfile::Message &message, Undo undo = Undo::Dropped);
    void memorySizeChosen();
    void updateMemoryGauge();
    void showCodePage(message::CodePage page);

    TOpenDialog openDialog_;
    TOpenDialog openHexDialog_;
    TSaveDialog saveDialog_;
    bool gaugeOver_ = false;
    sign::SignModel *signModel_;
    programmer::Settings programmerSettings_;
    bool programmerChosen_ = false;  // settings chosen in the dialog or saved from an earlier run
    std::optional<programmer::PartMemory> partMemory_;
    bool programming_ = false;
};

extern TForm1 *Form1;
