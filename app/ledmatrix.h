#pragma once
// The matrix of round LEDs, lit or unlit on a dark background, scaled to the
// widget's size.

#include "sign/matrix.h"

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>

// A lit LED of sign::kColours' colour `name`; the first's for any other name.
QColor litLedColour(const QString &name);

class LedMatrix : public QWidget {
public:
    explicit LedMatrix(QWidget *parent = nullptr);

    // Whether the dots changed.
    bool setMatrix(sign::Matrix matrix);
    const sign::Matrix &matrix() const { return matrix_; }
    // The bytes it scrolls, for assistive technology: its description,
    // "Shows: " and the text, made only when asked for.
    void setShownText(const QByteArray &shown);
    QString description() const;
    void setLitColour(const QColor &colour);
    QColor litColour() const { return lit_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void makeDots(int pitch);

    sign::Matrix matrix_;
    QByteArray shown_;
    QColor lit_;
    QPixmap litDot_, unlitDot_;  // drawn once per pitch and colour
};
