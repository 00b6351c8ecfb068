#include "signpreview.h"

#include "checksarea.h"
#include "fontcontrols.h"
#include "fontsizebox.h"
#include "ledmatrix.h"
#include "signcontrols.h"
#include "editor/editedmessage.h"
#include "files/outputfile.h"
#include "message/conversion.h"
#include "message/error.h"
#include "message/message.h"
#include "render/gif.h"
#include "sign/position.h"
#include "sign/signmodel.h"
#include "vcl/forms.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

SignPreview::SignPreview(EditedMessage *message, sign::SignModel *model, QWidget *owner)
    : SideWindow(owner)
    , message_(message)
    , model_(model)
{
    setWindowTitle(QStringLiteral("Sign preview"));

    createMatrix();
    signControls_ = new SignControls(model_, this);
    createPlayControls();
    fontControls_ = new FontControls(model_, this);
    checksArea_ = new ChecksArea(this);
    createMenu();
    layOutControls();
    createTimers();
    followModel();
}

void SignPreview::createMatrix()
{
    matrixView_ = new LedMatrix(this);
    matrixView_->setObjectName(QStringLiteral("matrix"));
    matrixView_->setAccessibleName(QStringLiteral("Sign"));
    matrixView_->setLitColour(litLedColour(model_->colour()));
    text_ = sign::ShownText(QByteArray(), model_->signFont());
    redraw();  // the dark matrix, at the size chosen
}

void SignPreview::createPlayControls()
{
    pauseButton_ = new QPushButton(QStringLiteral("&Pause"), this);
    pauseButton_->setObjectName(QStringLiteral("pause"));
    restartButton_ = new QPushButton(QStringLiteral("Res&tart"), this);
    restartButton_->setObjectName(QStringLiteral("restart"));
    stepBackButton_ = new QPushButton(QStringLiteral("Step &back"), this);
    stepBackButton_->setObjectName(QStringLiteral("stepBack"));
    stepForwardButton_ = new QPushButton(QStringLiteral("Step &forward"), this);
    stepForwardButton_->setObjectName(QStringLiteral("stepForward"));
    stepBackButton_->setEnabled(false);
    stepForwardButton_->setEnabled(false);

    connect(pauseButton_, &QPushButton::clicked, this, &SignPreview::togglePause);
    connect(stepBackButton_, &QPushButton::clicked, this, &SignPreview::stepBack);
    connect(stepForwardButton_, &QPushButton::clicked, this, &SignPreview::stepForward);
    connect(restartButton_, &QPushButton::clicked, this, &SignPreview::restart);
}

// The command line's outputs of the sign, for the sign as the preview shows it.
void SignPreview::createMenu()
{
    menuBar_ = new QMenuBar(this);
    // S&ign: the controls' mnemonics take S (Speed) and G (Code page).
    QMenu *menu = menuBar_->addMenu(QStringLiteral("S&ign"));
    QAction *gif = menu->addAction(QStringLiteral("Save as &GIF..."));
    gif->setObjectName(QStringLiteral("saveGif"));
    connect(gif, &QAction::triggered, this, [this] { CallHandler([this] { saveGif(); }); });
    QAction *header = menu->addAction(QStringLiteral("Export sign &header..."));
    header->setObjectName(QStringLiteral("exportSign"));
    connect(header, &QAction::triggered, this, [this] { CallHandler([this] { exportSignHeader(); }); });
    gifDialog_.Title = QStringLiteral("Save as GIF");
    gifDialog_.Filter = QStringLiteral("GIF images|*.gif");
    gifDialog_.DefaultExt = QStringLiteral("gif");
    signHeaderDialog_.Title = QStringLiteral("Export sign header");
    signHeaderDialog_.Filter = QStringLiteral("C headers|*.h");
    signHeaderDialog_.DefaultExt = QStringLiteral("h");
}

// The matrix on top, the controls under it in rows of labelled fields, the
// checks at the bottom; the matrix and the checks share what height is left.
void SignPreview::layOutControls()
{
    auto *controls = new QGridLayout;
    auto addLabelled = [&](int row, int column, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        // Else a screen reader names a box by what it holds ("8", "Red").
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        controls->addWidget(label, row, column);
        controls->addWidget(field, row, column + 1);
    };
    addLabelled(0, 0, QStringLiteral("&Rows"), signControls_->rows);
    addLabelled(0, 2, QStringLiteral("&Columns"), signControls_->columns);
    addLabelled(0, 4, QStringLiteral("C&olour"), signControls_->colour);
    addLabelled(1, 0, QStringLiteral("&Speed"), signControls_->speed);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {pauseButton_, restartButton_, stepBackButton_, stepForwardButton_})
        buttons->addWidget(button);
    controls->addLayout(buttons, 1, 2, 1, 4);
    // Mnemonics apart from the buttons' (&Pause, Step &forward).
    addLabelled(2, 0, QStringLiteral("Fo&nt"), fontControls_->font);
    addLabelled(2, 2, QStringLiteral("Code pa&ge"), fontControls_->codePage);
    controls->addWidget(fontControls_->exportFont, 2, 4, 1, 2);
    addLabelled(3, 0, QStringLiteral("First ro&w"), fontControls_->firstRow);
    addLabelled(3, 2, QStringLiteral("Si&ze"), fontControls_->size);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addWidget(matrixView_, 1);
    layout->addLayout(controls);
    layout->addWidget(checksArea_, 1);
}

void SignPreview::createTimers()
{
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &SignPreview::tick);
    refresh_.setSingleShot(true);
    refresh_.setInterval(16);
    connect(&refresh_, &QTimer::timeout, this, &SignPreview::refresh);
}

void SignPreview::followModel()
{
    connect(message_, &EditedMessage::changed, this, &SignPreview::textChanged);
    connect(message_, &EditedMessage::replaced, this, &SignPreview::showReplaced);
    connect(checksArea_, &ChecksArea::activated, this, &SignPreview::activateCheck);
    connect(model_, &sign::SignModel::rowsChanged, this, &SignPreview::sizeChanged);
    connect(model_, &sign::SignModel::columnsChanged, this, &SignPreview::sizeChanged);
    connect(model_, &sign::SignModel::colourChanged, this,
            [this] { matrixView_->setLitColour(litLedColour(model_->colour())); });
    connect(model_, &sign::SignModel::speedChanged, this, &SignPreview::speedChanged);
    connect(model_, &sign::SignModel::fontChanged, this, &SignPreview::fontChanged);
    connect(model_, &sign::SignModel::fontNoteChanged, this, &SignPreview::checksChanged);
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
    if (!converting_ && replacedNote_) {
        replacedNote_.reset();
        showChecks();
    }
    stale_ = true;
    if (isVisible() && !refresh_.isActive())
        refresh_.start();
}

void SignPreview::refresh()
{
    refresh_.stop();
    stale_ = false;
    const QByteArray text = message_->text();
    const QByteArray shown = message::shownBytes(message::dataBytes(text));
    // Edits that come back to the same bytes before the frame change nothing.
    if (shown != text_.bytes()) {
        const sign::ShownText after(shown, model_->signFont());
        offset_ = sign::offsetAfterEdit(text_, after, offset_, model_->columns(), model_->rows());
        text_ = after;
        redraw();
        matrixView_->setShownText(shown);
    }
    takeChecks(text);
    ++refreshes_;
}

void SignPreview::takeChecks(const QByteArray &text)
{
    const font::SignFont &font = model_->signFont();
    std::vector<sign::MessageCheck> checks = sign::messageChecks(text, memoryBytes_, font);
    std::optional<sign::RowsCheck> rowsCheck = sign::rowsCheck(text_.bytes(), font, model_->rows());
    // Letters taller than the sign: the model looks for a size only when they are cut.
    if (!rowsCheck && sign::cutLettersCheck(text_.bytes(), font, model_->rows(), std::nullopt))
        rowsCheck = sign::cutLettersCheck(text_.bytes(), font, model_->rows(), model_->sizeFit(text_.bytes()));
    std::optional<QString> note = model_->fontNote() ? model_->fontNote() : sign::fontCheck(font, model_->rows());
    if (checks != checks_ || rowsCheck != rowsCheck_ || note != fontNote_) {
        checks_ = std::move(checks);
        rowsCheck_ = std::move(rowsCheck);
        fontNote_ = std::move(note);
        showChecks();
    }
}

void SignPreview::showChecks()
{
    // The font's is about the sign, not a place in the message: nothing to go to.
    checksArea_->setChecks(checks(), int(checks_.size()) + (rowsCheck_ ? 1 : 0));
}

// Taken now while shown, else with the text when the window shows.
void SignPreview::checksChanged()
{
    if (isVisible())
        takeChecks(message_->text());
    else
        stale_ = true;
}

QStringList SignPreview::checks() const
{
    QStringList texts = sign::checkTexts(checks_);
    if (rowsCheck_)
        texts << rowsCheck_->text;
    if (fontNote_)
        texts << *fontNote_;
    if (replacedNote_)
        texts << *replacedNote_;
    return texts;
}

void SignPreview::activateCheck(int index)
{
    if (std::size_t(index) == checks_.size() && rowsCheck_) {
        // The sign's rows change, not the message; after the event, as the
        // new checks replace the label it came to.
        QTimer::singleShot(0, this, [this, row = rowsCheck_->firstRow, size = rowsCheck_->fontSize] {
            if (size == 0) {
                model_->setFirstRow(row);
                return;
            }
            if (const QString error = model_->applySizeFit({size, row}); !error.isEmpty())
                ShowErrorMessage(error);
        });
        return;
    }
    if (std::size_t(index) >= checks_.size())
        return;  // the font's check: no place in the message
    const sign::CheckPlace place = checks_[std::size_t(index)].place;
    if (place.kind == sign::CheckPlace::ConvertFromUtf8)
        convertFromUtf8();
    else if (place.kind == sign::CheckPlace::Byte)
        message_->selectByte(place.index);
    else
        message_->selectLineEnd(int(place.index));
    // Where the user mends it.
    giveKeyboardToOwner();
}

// Listed under the checks until the next edit, as a conversion's are.
void SignPreview::showReplaced(const QString &text)
{
    replacedNote_ = text;
    showChecks();
}

// The whole text from UTF-8 into the page, as one edit that Undo takes back;
// the characters it lacks are listed under the checks until the next edit.
void SignPreview::convertFromUtf8()
{
    const message::Conversion conversion = message::fromUtf8(message_->text(), model_->codePage());
    if (conversion.invalidAt >= 0)
        return;  // the check is made only for UTF-8 throughout
    converting_ = true;
    const bool replaced = message_->replaceText(conversion.bytes);
    converting_ = false;
    if (!replaced) {
        ShowErrorMessage(message::withFullStop(message::memoCapacityError().text()));
        return;
    }
    replacedNote_.reset();
    refresh();
    if (!conversion.replacements.empty())
        showReplaced(message::replacedText(conversion.replacements));
    else
        showChecks();
}

const sign::Matrix &SignPreview::matrix() const
{
    return matrixView_->matrix();
}

QColor SignPreview::litColour() const
{
    return matrixView_->litColour();
}

void SignPreview::setPaused(bool paused)
{
    setPlaying(!paused);
}

void SignPreview::togglePause()
{
    setPlaying(!playing_);
}

void SignPreview::stepBack()
{
    takePendingEdit();
    step(-1);
}

void SignPreview::stepForward()
{
    takePendingEdit();
    step(1);
}

void SignPreview::restart()
{
    takePendingEdit();
    offset_ = sign::startOffset(text_, model_->rows());
    redraw();
    if (scrolling())
        scrollClock_.start(model_->speed());
}

void SignPreview::takePendingEdit()
{
    // A step shows the text as it is, not as it was a frame ago.
    if (refresh_.isActive())
        refresh();
}

void SignPreview::redraw()
{
    drawnRows_ = model_->rows();
    if (matrixView_->setMatrix(sign::render(text_, drawnRows_, model_->columns(), offset_)))
        ++frames_;
}

void SignPreview::step(long columns)
{
    offset_ = sign::steppedOffset(offset_, columns, text_.loopColumns(model_->columns(), model_->rows()));
    redraw();
}

void SignPreview::setPlaying(bool playing)
{
    playing_ = playing;
    pauseButton_->setText(playing ? QStringLiteral("&Pause") : QStringLiteral("&Play"));
    stepBackButton_->setEnabled(!playing);
    stepForwardButton_->setEnabled(!playing);
    updateTimer();
}

void SignPreview::updateTimer()
{
    if (!isVisible() || !playing_) {
        tick_.stop();
        return;
    }
    if (!tick_.isActive()) {
        scrollClock_.start(model_->speed());
        tick_.start(sign::ScrollClock::tickMs(model_->speed()));
    }
}

void SignPreview::speedChanged()
{
    scrollClock_.setSpeed(model_->speed());
    if (tick_.isActive())
        tick_.setInterval(sign::ScrollClock::tickMs(model_->speed()));
}

void SignPreview::tick()
{
    if (const long columns = scrollClock_.take())
        step(columns);
}

void SignPreview::sizeChanged()
{
    // The same place of the message stays at the left edge.
    if (model_->rows() != drawnRows_) {
        offset_ = sign::offsetAfterRowsChange(text_, offset_, drawnRows_, model_->rows());
        checksChanged();  // the font's check depends on the rows
    }
    step(0);  // the gap, and so the loop, is as wide as the matrix
    if (isVisible())
        resize(size().expandedTo(sizeHint()));
}

void SignPreview::loadFont()
{
    fontControls_->loadFont();
}

void SignPreview::saveGif()
{
    if (!gifDialog_.Execute(this))
        return;
    takePendingEdit();  // the text as it is now
    render::SignLook look;
    look.rows = model_->rows();
    look.columns = model_->columns();
    look.speed = model_->speed();
    look.lit = render::ledColourNamed(model_->colour()).value_or(render::kLedColours[0].lit);
    look.scale = render::kDefaultScale;
    render::writeSignGif(text_, look, files::OutputTarget(gifDialog_.FileName));
}

void SignPreview::exportSignHeader()
{
    const sign::SignSetup setup{model_->rows(), model_->columns(), model_->speed(), messageMemory_};
    if (const QString problem = sign::signSetupProblem(setup); !problem.isEmpty()) {
        ShowErrorMessage(problem);
        return;
    }
    if (!signHeaderDialog_.Execute(this))
        return;
    files::OutputFile out{files::OutputTarget(signHeaderDialog_.FileName)};
    out.write(sign::signHeader(setup, QFileInfo(signHeaderDialog_.FileName).fileName()));
    out.commit();
}

void SignPreview::fontChanged()
{
    const sign::ShownText after(text_.bytes(), model_->signFont());
    offset_ = sign::offsetAfterEdit(text_, after, offset_, model_->columns(), model_->rows());
    text_ = after;
    step(0);
    checksChanged();
}

void SignPreview::showEvent(QShowEvent *event)
{
    SideWindow::showEvent(event);
    if (stale_)
        refresh();
    // Opened, not brought back (from minimised or covered): the sign starts
    // afresh, and plays: paused at its dark start it would look broken.
    if (!event->spontaneous() && !bringingBack()) {
        setPlaying(true);
        restart();
    }
    updateTimer();
    Q_EMIT shownChanged();
}

void SignPreview::hideEvent(QHideEvent *event)
{
    SideWindow::hideEvent(event);
    tick_.stop();
    refresh_.stop();
    Q_EMIT shownChanged();
}

#include "moc_signpreview.cpp"
