#pragma once
// The preview's controls of the sign's font, a view of the sign's model
// (sign::SignModel): Font (the built-in font, the font in use, the fonts
// loaded before and "Load font..."), Code page, Size (a font that FreeType
// reads), First row and "Export font...". Each shows the model's choice and
// sets it when the user changes it; a font that cannot be used goes to the
// error box and the font in use stays. The widgets are the window's
// children, laid out by it; their object names are "font", "codePage",
// "fontSize", "firstRow" and "exportFont".

#include "vcl/dialogs.h"

#include <QObject>

class FontSizeBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QWidget;
namespace sign {
class SignModel;
}

class FontControls : public QObject {
public:
    FontControls(sign::SignModel *model, QWidget *window);

    QComboBox *const font;
    QComboBox *const codePage;
    FontSizeBox *const size;
    QSpinBox *const firstRow;
    QPushButton *const exportFont;

    // "Load font...": the open dialog, then the font it names.
    void loadFont();
    // "Export font...": the font as the sign draws it, as a C header.
    void exportHeader();

private:
    void showModel();
    void fontChosen(int index);
    void pageChosen(int index);
    void sizeChosen(int pixels);
    int wantedSize() const;
    void refused(const QString &error);

    sign::SignModel *model_;
    QWidget *window_;
    TOpenDialog fontDialog_;
    TSaveDialog exportDialog_;
};
