/*
 * Ties four widgets to the sign's model in both directions. A user's change goes to the model's
 * setter, and the model's change signals bring showModel(), which rewrites all four widgets.
 */
#include "signcontrols.h"

#include "sign/matrix.h"
#include "sign/position.h"
#include "sign/signmodel.h"

#include <QComboBox>
#include <QSpinBox>

SignControls::SignControls(sign::SignModel *model, QWidget *window)
    : QObject(window)
    , rows(new QComboBox(window))
    , columns(new QSpinBox(window))
    , colour(new QComboBox(window))
    , speed(new QSpinBox(window))
    , model_(model)
{
    rows->setObjectName(QStringLiteral("rows"));
    for (const int choice : sign::kRowChoices)
        rows->addItem(QString::number(choice));
    columns->setObjectName(QStringLiteral("columns"));
    // Set before showModel(), as a spin box clamps its value to its range.
    columns->setRange(sign::kMinColumns, sign::kMaxColumns);
    // The arrows move by 8; other widths can be typed.
    columns->setSingleStep(8);
    colour->setObjectName(QStringLiteral("colour"));
    for (const char *name : sign::kColours)
        colour->addItem(QString::fromLatin1(name));
    speed->setObjectName(QStringLiteral("speed"));
    speed->setRange(sign::kMinSpeed, sign::kMaxSpeed);
    // Before the connections below, so that filling the widgets writes nothing back to the model.
    showModel();

    // Entries were added in the order of kRowChoices, so the index identifies the choice.
    connect(rows, &QComboBox::currentIndexChanged, model_,
            [this](int index) { model_->setRows(sign::rowsOfChoice(index)); });
    connect(columns, &QSpinBox::valueChanged, model_, &sign::SignModel::setColumns);
    connect(colour, &QComboBox::currentTextChanged, model_, &sign::SignModel::setColour);
    connect(speed, &QSpinBox::valueChanged, model_, &sign::SignModel::setSpeed);
    for (const auto changed : {&sign::SignModel::rowsChanged, &sign::SignModel::columnsChanged,
                               &sign::SignModel::colourChanged, &sign::SignModel::speedChanged})
        connect(model_, changed, this, &SignControls::showModel);
}

// These setters can signal back to the model, but the loop ends: Qt's widgets signal only when
// their value really changes.
void SignControls::showModel()
{
    rows->setCurrentIndex(sign::choiceOfRows(model_->rows()));
    columns->setValue(model_->columns());
    colour->setCurrentText(model_->colour());
    speed->setValue(model_->speed());
    speed->setSuffix(model_->speed() == 1 ? QStringLiteral(" column/s") : QStringLiteral(" columns/s"));
}
