/*
 * Paints the LEDs from two cached pixmaps, one lit and one unlit. A new matrix or colour schedules
 * a repaint, and paintEvent() picks the largest whole-pixel pitch that fits, calling makeDots()
 * when the cached dots are missing or of another size. The shown text is kept apart from the dots
 * and serves the accessible description.
 */
#include "ledmatrix.h"

#include "message/charset.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>
#include <array>
#include <iterator>

namespace {

// As sign::kColours.
const std::array<QColor, std::size(sign::kColours)> kLit = {
    QColor(255, 40, 32),    // red
    QColor(48, 255, 72),    // green
    QColor(255, 176, 0),    // amber
    QColor(240, 240, 240),  // white
};

const QColor kBackground(12, 12, 12);

// The pixels per dot a matrix asks for: large dots on a small sign, and on
// the widest still three, enough for a round dot with a gap around it.
int pitchHint(int columns)
{
    // 96 columns give 384 / 96 = 4; 32 give 12, held to 6; 200 give 1, raised to 3. No columns
    // count as one, which avoids a division by zero.
    return std::clamp(384 / std::max(columns, 1), 3, 6);
}

} // namespace

QColor litLedColour(const QString &name)
{
    // The colour is found by index, so kLit must keep the order of sign::kColours.
    for (std::size_t i = 0; i < kLit.size(); ++i)
        if (name == QLatin1String(sign::kColours[i]))
            return kLit[i];
    return kLit[0];
}

LedMatrix::LedMatrix(QWidget *parent)
    : QWidget(parent)
    , lit_(kLit[0])
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt then does not clear the widget first, so paintEvent() has to cover the whole of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool LedMatrix::setMatrix(sign::Matrix matrix)
{
    const bool resized = matrix.rows != matrix_.rows || matrix.columns != matrix_.columns;
    if (!resized && matrix.dots == matrix_.dots)
        return false;
    matrix_ = std::move(matrix);
    // The size hints depend on rows and columns alone, so the layout is told only when those
    // change.
    if (resized)
        updateGeometry();
    update();
    return true;
}

void LedMatrix::setShownText(const QByteArray &shown)
{
    shown_ = shown;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString LedMatrix::description() const
{
    return shown_.isEmpty() ? QStringLiteral("Shows nothing") : QStringLiteral("Shows: ") + message::decode(shown_);
}

void LedMatrix::setLitColour(const QColor &colour)
{
    lit_ = colour;
    // A null pixmap makes paintEvent() draw both dots anew; the unlit one is tinted with this
    // colour too.
    litDot_ = QPixmap();
    update();
}

QSize LedMatrix::sizeHint() const
{
    const int pitch = pitchHint(matrix_.columns);
    return {matrix_.columns * pitch, matrix_.rows * pitch};
}

QSize LedMatrix::minimumSizeHint() const
{
    return {matrix_.columns * 2, matrix_.rows * 2};
}

void LedMatrix::makeDots(int pitch)
{
    const qreal ratio = devicePixelRatioF();
    // A dim tint of the lit colour: a channel at 0 gives 0.06 and a full one 0.20.
    const QColor unlit = QColor::fromRgbF(0.06 + 0.14 * lit_.redF(), 0.06 + 0.14 * lit_.greenF(),
                                          0.06 + 0.14 * lit_.blueF());
    auto dot = [&](const QColor &colour) {
        // The pixmap is sized in device pixels and drawn in logical ones: pitch 5 at ratio 2 makes
        // 10 by 10 pixels.
        QPixmap pixmap(QSize(pitch, pitch) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(kBackground);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Tiny dots fill their cell; larger ones leave a dark ring between LEDs.
        const qreal inset = pitch < 3 ? 0 : std::max(0.5, pitch * 0.12);
        painter.drawEllipse(QRectF(inset, inset, pitch - 2 * inset, pitch - 2 * inset));
        return pixmap;
    };
    litDot_ = dot(lit_);
    unlitDot_ = dot(unlit);
}

void LedMatrix::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (matrix_.rows == 0 || matrix_.columns == 0)
        return;
    // A 96 by 16 matrix in 500 by 100 pixels gets min(5, 6) = 5, and margins of 10 on each side
    // centre it. In a widget too small for one pixel a dot, the pitch stays 1 and the edges are
    // cut off.
    const int pitch = std::max(1, std::min(width() / matrix_.columns, height() / matrix_.rows));
    // Rounding absorbs fractional scaling: pitch 5 at ratio 1.25 is stored 6 pixels wide, and 6 /
    // 1.25 = 4.8 still counts as 5.
    if (litDot_.isNull() || qRound(litDot_.width() / litDot_.devicePixelRatio()) != pitch)
        makeDots(pitch);
    const int left = (width() - pitch * matrix_.columns) / 2;
    const int top = (height() - pitch * matrix_.rows) / 2;
    for (int r = 0; r < matrix_.rows; ++r)
        for (int c = 0; c < matrix_.columns; ++c)
            painter.drawPixmap(left + c * pitch, top + r * pitch, matrix_.lit(r, c) ? litDot_ : unlitDot_);
}
