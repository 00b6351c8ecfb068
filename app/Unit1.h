#pragma once
// The main window: the message editor, the File, View and Options menus, the
// memory gauge in the menu bar's corner and the file dialogs.

#include "editor/memo.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

#include <vector>

class QLabel;
class SignPreview;

class TForm1 : public TForm {
public:
    explicit TForm1(QWidget *parent = nullptr);

    // The window's font and outer bounds at start-up; the editor fills its width.
    static QFont InitialFont();
    static QRect InitialBounds();

    TMemo *Memo1;
    TMainMenu *MainMenu1;
    TMenuItem *File1;
    TMenuItem *OpentxtFile1;
    TMenuItem *OpenHEXfile1;
    TMenuItem *SavetoHEXfile1;
    TMenuItem *N1;
    TMenuItem *Exit1;
    TMenuItem *View1;
    TMenuItem *Signpreview1;
    TMenuItem *Options1;
    TMenuItem *Recordsize1;
    TMenuItem *Onerecordperrow1;
    TMenuItem *N32bytesperrecord1;
    TMenuItem *N16bytesperrecord1;
    TMenuItem *Memorysize1;
    std::vector<TMenuItem *> MemorySizeItems;  // as sign::memorySizes()
    QLabel *MemoryGauge1;
    SignPreview *SignPreview1 = nullptr;  // made when first opened
    TOpenDialog *const OpenDialog1 = &openDialog_;
    TOpenDialog *const OpenDialog2 = &openHexDialog_;
    TSaveDialog *const SaveDialog1 = &saveDialog_;

    void Memo1KeyPress(TObject *Sender, unsigned char &Key);
    void OpentxtFile1Click(TObject *Sender);
    void OpenHEXfile1Click(TObject *Sender);
    void SavetoHEXfile1Click(TObject *Sender);
    void Exit1Click(TObject *Sender);
    // A file named outside the open dialog (the command line, a drop), loaded
    // as the dialog's choice would be; the dialog offers it next time.
    void OpenNamedFile(const QByteArray &localName);
    void Signpreview1Click(TObject *Sender);

    // Bytes the HEX file would hold: the message and its marker.
    qsizetype NeededBytes() const;
    // The memory chosen in Options › Memory size.
    qsizetype MemoryBytes() const;

private:
    void createEditor();
    void createMenu();
    void createViewMenu();
    void createOptionsMenu();
    void createMemoryGauge();
    void createDialogs();
    // The record size chosen in Options › Record size, as ExportHex takes it.
    int recordBytes() const;
    void memorySizeChosen();
    void updateMemoryGauge();

    TOpenDialog openDialog_;
    TOpenDialog openHexDialog_;
    TSaveDialog saveDialog_;
    bool gaugeOver_ = false;
};

extern TForm1 *Form1;
