#pragma once
// The main window: the message editor, the File, View, Options and Device
// menus, the memory gauge in the menu bar's corner and the file dialogs.

#include "editor/memo.h"
#include "programmer/avrdudeoutput.h"
#include "programmer/run.h"
#include "programmer/settings.h"
#include "sign/font.h"
#include "sign/remembered.h"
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
    std::vector<TMenuItem *> codePageItems;  // as sign::kCodePages
    std::vector<TMenuItem *> memorySizeItems;  // as sign::memorySizes()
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

    // The sign's choices as they stand (the preview's, once it is open), and
    // the saved ones put back, the preview's kept for it until it opens; the
    // font and code page go through setSignFont. `fontNote` is listed with
    // the checks while the built-in font stands in for a saved one.
    sign::SignChoices signChoices() const;
    void applySignChoices(const sign::SignChoices &choices, const std::optional<QString> &fontNote = std::nullopt);
    // The font and code page as they stand were given for this run alone
    // (--font, --code-page): unless the user chooses another, signChoices()
    // gives the saved ones put back by applySignChoices.
    void keepSavedFontOverRun();

    // The sign's font under its code page (--font, --code-page), and the file
    // it came from as named (empty for the built-in font); the preview draws
    // in it. The built-in font in Windows-1252 until set.
    // A font that FreeType reads was read at `fontSize` pixels (--font-size).
    // The font's code page becomes the message's (setCodePage).
    void setSignFont(const sign::SignFont &font, const QString &fileName = QString(), int fontSize = 0);
    const sign::SignFont &signFont() const { return signFont_; }
    const QString &signFontFile() const { return signFontFile_; }

    // The message's code page: Options › Code page and the preview's Code
    // page are this one choice; the editor shows the bytes in it.
    sign::CodePage codePage() const;
    void setCodePage(sign::CodePage page);

    // Bytes the HEX file would hold: the message and its marker.
    qsizetype neededBytes() const;
    // The memory chosen in Options › Memory size, or the part's while a
    // part is chosen in Device › Programmer settings.
    qsizetype memoryBytes() const;

private:
    // At its start-up bounds where they fit the screen, else moved onto it.
    void placeOnScreen();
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
    void loadHexMessage(const hexfile::Message &message);
    void memorySizeChosen();
    void updateMemoryGauge();

    TOpenDialog openDialog_;
    TOpenDialog openHexDialog_;
    TSaveDialog saveDialog_;
    bool gaugeOver_ = false;
    sign::SignFont signFont_;
    QString signFontFile_;
    int signFontSize_ = 0;
    programmer::Settings programmerSettings_;
    bool programmerChosen_ = false;  // settings chosen in the dialog or saved from an earlier run
    std::optional<programmer::PartMemory> partMemory_;
    bool programming_ = false;
    sign::SignChoices previewChoices_;  // for the preview, until it opens
    std::optional<sign::FontChoice> runFont_;  // the run's own font and page, standing over the saved ones
    std::optional<QString> fontNote_;
};

extern TForm1 *Form1;
