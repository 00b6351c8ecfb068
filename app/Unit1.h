#pragma once
// The main window: the message editor, the File and Options menus and the
// file dialogs.

#include "editor/memo.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

class TForm1 : public TForm {
public:
    explicit TForm1(QWidget *parent = nullptr);

    TMemo *Memo1;
    TMainMenu *MainMenu1;
    TMenuItem *File1;
    TMenuItem *OpentxtFile1;
    TMenuItem *OpenHEXfile1;
    TMenuItem *SavetoHEXfile1;
    TMenuItem *N1;
    TMenuItem *Exit1;
    TMenuItem *Options1;
    TMenuItem *Recordsize1;
    TMenuItem *Onerecordperrow1;
    TMenuItem *N32bytesperrecord1;
    TMenuItem *N16bytesperrecord1;
    TOpenDialog *const OpenDialog1 = &openDialog_;
    TOpenDialog *const OpenDialog2 = &openHexDialog_;
    TSaveDialog *const SaveDialog1 = &saveDialog_;

    void Memo1KeyPress(TObject *Sender, unsigned char &Key);
    void OpentxtFile1Click(TObject *Sender);
    void OpenHEXfile1Click(TObject *Sender);
    void SavetoHEXfile1Click(TObject *Sender);
    void Exit1Click(TObject *Sender);

private:
    void createEditor();
    void createMenu();
    void createOptionsMenu();
    void createDialogs();
    // The record size chosen in Options › Record size, as ExportHex takes it.
    int recordBytes() const;

    TOpenDialog openDialog_;
    TOpenDialog openHexDialog_;
    TSaveDialog saveDialog_;
};

extern TForm1 *Form1;
