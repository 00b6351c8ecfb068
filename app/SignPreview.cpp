#include "SignPreview.h"

#include "editor/memo.h"
#include "message/message.h"
#include "sign/checks.h"
#include "sign/scroll.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

const QColor kBackground(12, 12, 12);

struct LedColour {
    const char *name;
    QColor lit;
};
const LedColour kColours[] = {
    {"Red", QColor(255, 40, 32)},
    {"Green", QColor(48, 255, 72)},
    {"Amber", QColor(255, 176, 0)},
    {"White", QColor(240, 240, 240)},
};

// The pixels per dot a matrix asks for: large dots on a small sign, and on
// the widest still three, enough for a round dot with a gap around it.
int pitchHint(int columns)
{
    return std::clamp(384 / std::max(columns, 1), 3, 6);
}

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

LedMatrix::LedMatrix(QWidget *parent)
    : QWidget(parent)
    , lit_(kColours[0].lit)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedMatrix::setMatrix(sign::Matrix matrix)
{
    const bool resized = matrix.rows != matrix_.rows || matrix.columns != matrix_.columns;
    if (!resized && matrix.dots == matrix_.dots)
        return;
    matrix_ = std::move(matrix);
    if (resized)
        updateGeometry();
    update();
}

void LedMatrix::setLitColour(const QColor &colour)
{
    lit_ = colour;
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
    const QColor unlit = QColor::fromRgbF(0.06 + 0.14 * lit_.redF(), 0.06 + 0.14 * lit_.greenF(),
                                          0.06 + 0.14 * lit_.blueF());
    auto dot = [&](const QColor &colour) {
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
    const int pitch = std::max(1, std::min(width() / matrix_.columns, height() / matrix_.rows));
    if (litDot_.isNull() || qRound(litDot_.width() / litDot_.devicePixelRatio()) != pitch)
        makeDots(pitch);
    const int left = (width() - pitch * matrix_.columns) / 2;
    const int top = (height() - pitch * matrix_.rows) / 2;
    for (int r = 0; r < matrix_.rows; ++r)
        for (int c = 0; c < matrix_.columns; ++c)
            painter.drawPixmap(left + c * pitch, top + r * pitch, matrix_.lit(r, c) ? litDot_ : unlitDot_);
}

SignPreview::SignPreview(TMemo *memo, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , memo_(memo)
    , owner_(owner)
{
    setWindowTitle(QStringLiteral("Sign preview"));
    // The user goes on typing in the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    createControls();

    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this] { step(1); });
    refresh_.setSingleShot(true);
    refresh_.setInterval(16);
    connect(&refresh_, &QTimer::timeout, this, &SignPreview::refresh);
    connect(memo_->document(), &QTextDocument::contentsChanged, this, &SignPreview::textChanged);
}

void SignPreview::createControls()
{
    Matrix1 = new LedMatrix(this);
    Matrix1->setAccessibleName(QStringLiteral("Sign"));

    Rows1 = new QComboBox(this);
    Rows1->addItems({QStringLiteral("8"), QStringLiteral("16")});
    Columns1 = new QSpinBox(this);
    Columns1->setRange(sign::kMinColumns, sign::kMaxColumns);
    Columns1->setSingleStep(8);
    Columns1->setValue(64);
    Colour1 = new QComboBox(this);
    for (const LedColour &colour : kColours)
        Colour1->addItem(QString::fromLatin1(colour.name));
    Speed1 = new QSpinBox(this);
    Speed1->setRange(1, 200);
    Speed1->setValue(30);
    Speed1->setSuffix(QStringLiteral(" columns/s"));
    Pause1 = new QPushButton(QStringLiteral("&Pause"), this);
    StepBack1 = new QPushButton(QStringLiteral("Step &back"), this);
    StepForward1 = new QPushButton(QStringLiteral("Step &forward"), this);
    StepBack1->setEnabled(false);
    StepForward1->setEnabled(false);
    // Labels in a box of fixed height, so the window never jumps; a screen
    // reader reads each check as a line of its own.
    Checks1 = new QScrollArea(this);
    Checks1->setAccessibleName(QStringLiteral("Message checks"));
    Checks1->setWidgetResizable(true);
    Checks1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setBackgroundRole(QPalette::Base);
    checkList_ = new QVBoxLayout(list);
    checkList_->setContentsMargins(4, 2, 4, 2);
    checkList_->addStretch();
    Checks1->setWidget(list);
    Checks1->setFixedHeight(fontMetrics().lineSpacing() * 4 + 2 * Checks1->frameWidth() + 4);

    auto *controls = new QGridLayout;
    auto addLabelled = [&](int row, int column, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        controls->addWidget(label, row, column);
        controls->addWidget(field, row, column + 1);
    };
    addLabelled(0, 0, QStringLiteral("&Rows"), Rows1);
    addLabelled(0, 2, QStringLiteral("&Columns"), Columns1);
    addLabelled(0, 4, QStringLiteral("C&olour"), Colour1);
    addLabelled(1, 0, QStringLiteral("&Speed"), Speed1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {Pause1, StepBack1, StepForward1})
        buttons->addWidget(button);
    controls->addLayout(buttons, 1, 2, 1, 4);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Matrix1, 1);
    layout->addLayout(controls);
    layout->addWidget(Checks1);

    connect(Rows1, &QComboBox::currentIndexChanged, this, &SignPreview::sizeChanged);
    connect(Columns1, &QSpinBox::valueChanged, this, &SignPreview::sizeChanged);
    connect(Colour1, &QComboBox::currentIndexChanged, this,
            [this](int index) { Matrix1->setLitColour(kColours[index].lit); });
    connect(Speed1, &QSpinBox::valueChanged, this, &SignPreview::updateTimer);
    connect(Pause1, &QPushButton::clicked, this, [this] { setPlaying(!playing_); });
    connect(StepBack1, &QPushButton::clicked, this, [this] { step(-1); });
    connect(StepForward1, &QPushButton::clicked, this, [this] { step(1); });

    redraw();
}

void SignPreview::open()
{
    if (!placed_) {
        placed_ = true;
        placeBesideOwner();
    }
    const bool shown = isVisible();
    if (isMinimized())
        showNormal();
    else
        show();
    if (shown)
        raise();  // a window just shown is on top already
}

void SignPreview::placeBesideOwner()
{
    adjustSize();
    const QRect owner = owner_->frameGeometry();
    const QRect inner = owner_->geometry();
    // This window's frame is not known before it is shown: take the owner's.
    const QSize outer = size() + (owner.size() - inner.size());
    const QRect screen = owner_->screen()->availableGeometry();
    constexpr int gap = 8;

    // Aligned with the owner's top or left edge, kept on the screen if it fits.
    const int y = std::max(screen.top(), std::min(owner.top(), screen.bottom() + 1 - outer.height()));
    const int x = std::max(screen.left(), std::min(owner.left(), screen.right() + 1 - outer.width()));
    struct Side {
        QPoint at;
        int room;  // pixels to spare on the screen; negative when it does not fit
    };
    const Side sides[] = {
        {{owner.right() + 1 + gap, y}, screen.right() - owner.right() - gap - outer.width()},
        {{owner.left() - gap - outer.width(), y}, owner.left() - gap - outer.width() - screen.left()},
        {{x, owner.bottom() + 1 + gap}, screen.bottom() - owner.bottom() - gap - outer.height()},
        {{x, owner.top() - gap - outer.height()}, owner.top() - gap - outer.height() - screen.top()},
    };
    // The first side in that order with room enough, or else the roomiest.
    const Side *best = &sides[0];
    for (const Side &side : sides) {
        if (side.room >= 0) {
            best = &side;
            break;
        }
        if (side.room > best->room)
            best = &side;
    }
    move(best->at);
}

void SignPreview::setMemorySize(qsizetype bytes)
{
    if (bytes == memoryBytes_)
        return;
    memoryBytes_ = bytes;
    textChanged();
}

void SignPreview::textChanged()
{
    stale_ = true;
    if (isVisible() && !refresh_.isActive())
        refresh_.start();
}

void SignPreview::refresh()
{
    refresh_.stop();
    stale_ = false;
    const QByteArray text = memo_->Lines->Text();
    const QByteArray data = message::dataBytes(text);
    const std::string_view shown = message::shownBytes(view(data));
    // Edits that come back to the same bytes before the frame change nothing.
    if (shown != view(shown_)) {
        offset_ = sign::offsetAfterEdit(view(shown_), shown, offset_, Columns1->value(), rows());
        shown_ = QByteArray(shown.data(), qsizetype(shown.size()));
        redraw();
    }
    QStringList checks = sign::messageChecks(text, memoryBytes_);
    if (checks != checks_) {
        checks_ = std::move(checks);
        for (QLabel *label : checkLabels())
            delete label;
        for (const QString &check : checks_) {
            auto *label = new QLabel(check);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            checkList_->insertWidget(checkList_->count() - 1, label);  // before the stretch
        }
    }
}

int SignPreview::rows() const
{
    return Rows1->currentIndex() == 1 ? 16 : 8;
}

QList<QLabel *> SignPreview::checkLabels() const
{
    QList<QLabel *> labels;
    for (int i = 0; i < checkList_->count(); ++i)
        if (auto *label = qobject_cast<QLabel *>(checkList_->itemAt(i)->widget()))
            labels << label;
    return labels;
}

void SignPreview::redraw()
{
    rows_ = rows();
    Matrix1->setMatrix(sign::render(view(shown_), rows_, Columns1->value(), offset_));
}

void SignPreview::step(long columns)
{
    const long loop = sign::loopColumns(view(shown_), Columns1->value(), rows());
    offset_ = ((offset_ + columns) % loop + loop) % loop;
    redraw();
}

void SignPreview::setPlaying(bool playing)
{
    playing_ = playing;
    Pause1->setText(playing ? QStringLiteral("&Pause") : QStringLiteral("&Play"));
    StepBack1->setEnabled(!playing);
    StepForward1->setEnabled(!playing);
    updateTimer();
}

void SignPreview::updateTimer()
{
    if (isVisible() && playing_)
        tick_.start(std::max(1, int(std::lround(1000.0 / Speed1->value()))));
    else
        tick_.stop();
}

void SignPreview::sizeChanged()
{
    // The same place of the message stays at the left edge: 16 rows draw
    // characters twice as wide.
    if (rows() != rows_) {
        const long before = sign::loopColumns(view(shown_), 0, rows_);  // the characters alone
        const long after = sign::loopColumns(view(shown_), 0, rows());
        offset_ = offset_ < before ? offset_ * after / std::max(before, 1L) : offset_ - before + after;
    }
    step(0);  // the gap, and so the loop, is as wide as the matrix
    if (isVisible())
        resize(size().expandedTo(sizeHint()));
}

void SignPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (stale_)
        refresh();
    updateTimer();
}

void SignPreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    tick_.stop();
    refresh_.stop();
}
