#pragma once
// The preview's controls of the sign's shape and pace, a view of the sign's
// model (sign::SignModel): Rows, Columns, Colour and Speed. Each shows the
// model's choice and sets it when the user changes it. The widgets are the
// window's children, laid out by it; their object names are "rows",
// "columns", "colour" and "speed".

#include <QObject>

class QComboBox;
class QSpinBox;
class QWidget;
namespace sign {
class SignModel;
}

class SignControls : public QObject {
public:
    SignControls(sign::SignModel *model, QWidget *window);

    QComboBox *const rows;
    QSpinBox *const columns;
    QComboBox *const colour;
    QSpinBox *const speed;

private:
    void showModel();

    sign::SignModel *model_;
};
