#include "SignPreview.h"

#include "CheckLabel.h"
#include "ChecksArea.h"
#include "FontSizeBox.h"
#include "LedMatrix.h"
#include "windowstack.h"
#include "files/outputfile.h"
#include "message/charset.h"
#include "message/error.h"
#include "message/message.h"
#include "sign/checks.h"
#include "sign/conversion.h"
#include "sign/fontfile.h"
#include "sign/fontheader.h"
#include "sign/position.h"
#include "sign/remembered.h"
#include "placement/placement.h"
#include "vcl/forms.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

const QString kBuiltInFont = QStringLiteral("Built-in 5×7");
const QString kLoadFont = QStringLiteral("Load font...");

} // namespace

SignPreview::SignPreview(EditedMessage message, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , message_(message)
    , owner_(owner)
{
    setWindowTitle(QStringLiteral("Sign preview"));
    // The user goes on typing in the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);

    createMatrix();
    createSizeControls();
    createPlayControls();
    createFontControls();
    createChecksArea();
    layOutControls();
    createShortcuts();
    createTimers();
    followEditor();
}

void SignPreview::createMatrix()
{
    matrixView_ = new LedMatrix(this);
    matrixView_->setObjectName(QStringLiteral("matrix"));
    matrixView_->setAccessibleName(QStringLiteral("Sign"));
}

void SignPreview::createSizeControls()
{
    rowsBox_ = new QComboBox(this);
    rowsBox_->setObjectName(QStringLiteral("rows"));
    for (const int rows : sign::kRowChoices)
        rowsBox_->addItem(QString::number(rows));
    columnsBox_ = new QSpinBox(this);
    columnsBox_->setObjectName(QStringLiteral("columns"));
    columnsBox_->setRange(sign::kMinColumns, sign::kMaxColumns);
    columnsBox_->setSingleStep(8);
    columnsBox_->setValue(64);
    colourBox_ = new QComboBox(this);
    colourBox_->setObjectName(QStringLiteral("colour"));
    for (const LedColour &colour : kLedColours)
        colourBox_->addItem(QString::fromLatin1(colour.name));

    connect(rowsBox_, &QComboBox::currentIndexChanged, this, &SignPreview::sizeChanged);
    connect(columnsBox_, &QSpinBox::valueChanged, this, &SignPreview::sizeChanged);
    connect(colourBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { matrixView_->setLitColour(kLedColours[std::size_t(index)].lit); });
    redraw();  // the dark matrix, at the size chosen
}

void SignPreview::createPlayControls()
{
    speedBox_ = new QSpinBox(this);
    speedBox_->setObjectName(QStringLiteral("speed"));
    speedBox_->setRange(1, 200);
    speedBox_->setValue(30);
    const auto speedUnit = [this](int columnsPerSecond) {
        speedBox_->setSuffix(columnsPerSecond == 1 ? QStringLiteral(" column/s") : QStringLiteral(" columns/s"));
    };
    speedUnit(speedBox_->value());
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

    connect(speedBox_, &QSpinBox::valueChanged, this, speedUnit);
    connect(speedBox_, &QSpinBox::valueChanged, this, &SignPreview::speedChanged);
    connect(pauseButton_, &QPushButton::clicked, this, &SignPreview::togglePause);
    connect(stepBackButton_, &QPushButton::clicked, this, &SignPreview::stepBack);
    connect(stepForwardButton_, &QPushButton::clicked, this, &SignPreview::stepForward);
    connect(restartButton_, &QPushButton::clicked, this, &SignPreview::restart);
}

void SignPreview::createFontControls()
{
    fontBox_ = new QComboBox(this);
    fontBox_->setObjectName(QStringLiteral("font"));
    pageBox_ = new QComboBox(this);
    pageBox_->setObjectName(QStringLiteral("codePage"));
    for (const sign::CodePage page : sign::kCodePages)
        pageBox_->addItem(sign::codePageName(page));
    fontSizeBox_ = new FontSizeBox(this);
    fontSizeBox_->setObjectName(QStringLiteral("fontSize"));
    firstRowBox_ = new QSpinBox(this);
    firstRowBox_->setObjectName(QStringLiteral("firstRow"));
    firstRowBox_->setRange(1, signFont_.font().height());
    exportFontButton_ = new QPushButton(QStringLiteral("E&xport font..."), this);
    exportFontButton_->setObjectName(QStringLiteral("exportFont"));
    fontDialog_.Title = QStringLiteral("Load font...");
    fontDialog_.Filter =
        QStringLiteral("Fonts|*.bdf;*.font;*.txt;*.ttf;*.otf;*.ttc;*.otb;*.pcf;*.pcf.gz|All files|*");
    exportDialog_.Title = QStringLiteral("Export font...");
    exportDialog_.Filter = QStringLiteral("C headers|*.h");
    exportDialog_.DefaultExt = QStringLiteral("h");
    showFontChoice();

    connect(fontBox_, &QComboBox::activated, this, &SignPreview::fontChosen);
    connect(pageBox_, &QComboBox::currentIndexChanged, this, &SignPreview::applyFont);
    connect(fontSizeBox_, &QSpinBox::valueChanged, this, &SignPreview::fontSizeChosen);
    connect(firstRowBox_, &QSpinBox::valueChanged, this, &SignPreview::applyFont);
    connect(exportFontButton_, &QPushButton::clicked, this, &SignPreview::exportFont);
}

void SignPreview::createChecksArea()
{
    // A label a check, in a box that takes what height the window gives it
    // and scrolls; a screen reader reads each check as a line of its own.
    checksArea_ = new ChecksArea(this);
    checksArea_->setObjectName(QStringLiteral("checks"));
    checksArea_->setAccessibleName(QStringLiteral("Message checks"));
    // Tab goes from the controls to the first check: the area itself shows nothing.
    checksArea_->setFocusPolicy(Qt::NoFocus);
    checksArea_->setWidgetResizable(true);
    checksArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setBackgroundRole(QPalette::Base);
    checkList_ = new QVBoxLayout(list);
    checkList_->setContentsMargins(4, 2, 4, 2);
    checkList_->addStretch();
    checksArea_->setWidget(list);
    checksArea_->setMinimumHeight(fontMetrics().lineSpacing() * 3 + 2 * checksArea_->frameWidth() + 4);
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
    addLabelled(0, 0, QStringLiteral("&Rows"), rowsBox_);
    addLabelled(0, 2, QStringLiteral("&Columns"), columnsBox_);
    addLabelled(0, 4, QStringLiteral("C&olour"), colourBox_);
    addLabelled(1, 0, QStringLiteral("&Speed"), speedBox_);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {pauseButton_, restartButton_, stepBackButton_, stepForwardButton_})
        buttons->addWidget(button);
    controls->addLayout(buttons, 1, 2, 1, 4);
    // Mnemonics apart from the buttons' (&Pause, Step &forward).
    addLabelled(2, 0, QStringLiteral("Fo&nt"), fontBox_);
    addLabelled(2, 2, QStringLiteral("Code pa&ge"), pageBox_);
    controls->addWidget(exportFontButton_, 2, 4, 1, 2);
    addLabelled(3, 0, QStringLiteral("First ro&w"), firstRowBox_);
    addLabelled(3, 2, QStringLiteral("Si&ze"), fontSizeBox_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(matrixView_, 1);
    layout->addLayout(controls);
    layout->addWidget(checksArea_, 1);
}

void SignPreview::createShortcuts()
{
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

void SignPreview::createTimers()
{
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &SignPreview::tick);
    refresh_.setSingleShot(true);
    refresh_.setInterval(16);
    connect(&refresh_, &QTimer::timeout, this, &SignPreview::refresh);
}

void SignPreview::followEditor()
{
    message_.onChange(this, [this] { textChanged(); });
}

void SignPreview::open()
{
    placeBesideOwner();
    // The owner keeps the keyboard: shown without activating, and should a
    // window manager activate it all the same as it maps it, it gives the
    // activation back (until the window is on the screen and what the window
    // manager did on mapping it has come in; after that an activation is the
    // user's). Raising a window that is on the screen activates nothing.
    //
    // A covered or minimised preview is mapped anew rather than raised or
    // restored: a window manager puts a window it maps on top, and maps it
    // without focus when its _NET_WM_USER_TIME is 0 (which Qt sets for a
    // window shown without activating), while a raise request from a window
    // that is not active may be refused and a restored window is activated
    // (openbox does both).
    const bool bringBack = isVisible();
    if (bringBack) {
        bringingBack_ = true;
        hide();
    }
    if (owner_->isActiveWindow())
        returnActivation_ = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!windowHandle())
        create();
    windowHandle()->installEventFilter(this);
    show();
    bringingBack_ = false;
}

bool SignPreview::inView() const
{
    return isVisible() && !isMinimized() && !coveredByOtherWindows(this);
}

QRect SignPreview::ownerScreenArea() const
{
    return owner_->screen()->availableGeometry();
}

void SignPreview::placeBesideOwner()
{
    adjustSize();
    const QRect owner = owner_->frameGeometry();
    // This window's frame is not known before it is shown: take the owner's.
    const QSize frame = size() + (owner.size() - owner_->geometry().size());
    // Moved by the user since it was put on the screen: kept there while that is clear.
    std::optional<QPoint> movedTo;
    if (placedAt_ && pos() != *placedAt_)
        movedTo = pos();
    placedAt_ = placement::previewOpeningPosition(ownerScreenArea(), owner, frame, movedTo);
    move(*placedAt_);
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
    const QByteArray text = message_.text();
    const QByteArray shown = message::shownBytes(message::dataBytes(text));
    // Edits that come back to the same bytes before the frame change nothing.
    if (shown != text_.bytes()) {
        const sign::ShownText after(shown, signFont_);
        offset_ = sign::offsetAfterEdit(text_, after, offset_, columns(), rows());
        text_ = after;
        redraw();
        matrixView_->setShownText(shown);
    }
    takeChecks(text);
    ++refreshes_;
}

void SignPreview::takeChecks(const QByteArray &text)
{
    std::vector<sign::MessageCheck> checks = sign::messageChecks(text, memoryBytes_, signFont_);
    std::optional<sign::RowsCheck> rowsCheck = sign::rowsCheck(text_.bytes(), signFont_, rows());
    std::optional<QString> note = standInNote_ ? standInNote_ : sign::fontCheck(signFont_, rows());
    if (checks != checks_ || rowsCheck != rowsCheck_ || note != fontNote_) {
        checks_ = std::move(checks);
        rowsCheck_ = std::move(rowsCheck);
        fontNote_ = std::move(note);
        showChecks();
    }
}

void SignPreview::showChecks()
{
    // Everything but the stretch at the end. A label may be the one whose
    // click or key made the checks anew: it goes once its event is over.
    while (checkList_->count() > 1) {
        QLayoutItem *item = checkList_->takeAt(0);
        if (QWidget *label = item->widget()) {
            label->hide();
            label->setParent(nullptr);
            label->deleteLater();
        }
        delete item;
    }
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checkList_->insertWidget(checkList_->count() - 1,  // before the stretch
                                 new CheckLabel(checks_[i].text, [this, i] { activateCheck(int(i)); }));
    if (rowsCheck_)
        checkList_->insertWidget(checkList_->count() - 1,
                                 new CheckLabel(rowsCheck_->text, [this] { activateCheck(int(checks_.size())); }));
    // The font's is about the sign, not a place in the message: nothing to go to.
    if (fontNote_)
        checkList_->insertWidget(checkList_->count() - 1, new CheckLabel(*fontNote_, [] {}));
    if (replacedNote_)
        checkList_->insertWidget(checkList_->count() - 1, new CheckLabel(*replacedNote_, [] {}));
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
        QTimer::singleShot(0, this, [this, row = rowsCheck_->firstRow] { setFirstRow(row); });
        return;
    }
    if (std::size_t(index) >= checks_.size())
        return;  // the font's check: no place in the message
    const sign::CheckPlace place = checks_[std::size_t(index)].place;
    if (place.kind == sign::CheckPlace::ConvertFromUtf8)
        convertFromUtf8();
    else if (place.kind == sign::CheckPlace::Byte)
        message_.selectByte(place.index);
    else
        message_.selectLineEnd(int(place.index));
    // Where the user mends it.
    owner_->activateWindow();
}

// The whole text from UTF-8 into the page, as one edit that Undo takes back;
// the characters it lacks are listed under the checks until the next edit.
void SignPreview::convertFromUtf8()
{
    const sign::Conversion conversion = sign::fromUtf8(message_.text(), signFont_.codePage());
    if (conversion.invalidAt >= 0)
        return;  // the check is made only for UTF-8 throughout
    converting_ = true;
    const bool replaced = message_.replaceText(conversion.bytes);
    converting_ = false;
    if (!replaced) {
        ShowErrorMessage(message::withFullStop(message::memoCapacityError().text()));
        return;
    }
    replacedNote_.reset();
    if (!conversion.replacements.empty())
        replacedNote_ = sign::replacedText(conversion.replacements);
    refresh();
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

int SignPreview::rows() const
{
    return sign::rowsOfChoice(rowsBox_->currentIndex());
}

void SignPreview::setRows(int rows)
{
    rowsBox_->setCurrentIndex(sign::choiceOfRows(rows));
}

int SignPreview::columns() const
{
    return columnsBox_->value();
}

void SignPreview::setColumns(int columns)
{
    columnsBox_->setValue(columns);
}

QString SignPreview::colour() const
{
    return colourBox_->currentText();
}

void SignPreview::setColour(const QString &name)
{
    colourBox_->setCurrentText(name);
}

int SignPreview::speed() const
{
    return speedBox_->value();
}

void SignPreview::setSpeed(int columnsPerSecond)
{
    speedBox_->setValue(columnsPerSecond);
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
    offset_ = sign::startOffset(text_, rows());
    redraw();
    if (scrolling())
        scrollClock_.start(speed());
}

void SignPreview::takePendingEdit()
{
    // A step shows the text as it is, not as it was a frame ago.
    if (refresh_.isActive())
        refresh();
}

void SignPreview::redraw()
{
    drawnRows_ = rows();
    if (matrixView_->setMatrix(sign::render(text_, drawnRows_, columns(), offset_)))
        ++frames_;
}

void SignPreview::step(long columns)
{
    offset_ = sign::steppedOffset(offset_, columns, text_.loopColumns(this->columns(), rows()));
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
        scrollClock_.start(speed());
        tick_.start(sign::ScrollClock::tickMs(speed()));
    }
}

void SignPreview::speedChanged()
{
    scrollClock_.setSpeed(speed());
    if (tick_.isActive())
        tick_.setInterval(sign::ScrollClock::tickMs(speed()));
}

void SignPreview::tick()
{
    if (const long columns = scrollClock_.take())
        step(columns);
}

void SignPreview::sizeChanged()
{
    // The same place of the message stays at the left edge.
    if (rows() != drawnRows_) {
        offset_ = sign::offsetAfterRowsChange(text_, offset_, drawnRows_, rows());
        if (isVisible())
            takeChecks(message_.text());  // the font's check depends on the rows
        else
            stale_ = true;
    }
    step(0);  // the gap, and so the loop, is as wide as the matrix
    if (isVisible())
        resize(size().expandedTo(sizeHint()));
}

QString SignPreview::fontName() const
{
    return fontBox_->currentText();
}

QString SignPreview::codePage() const
{
    return pageBox_->currentText();
}

void SignPreview::setCodePage(const QString &name)
{
    pageBox_->setCurrentText(name);
}

int SignPreview::firstRow() const
{
    return firstRowBox_->value();
}

void SignPreview::setFirstRow(int row)
{
    firstRowBox_->setValue(row);
}

void SignPreview::setSignFont(const sign::SignFont &font, const QString &fileName, int fontSize)
{
    usingLoaded_ = !fileName.isEmpty();
    if (usingLoaded_) {
        loadedFont_ = font.font();
        loadedFile_ = fileName;
        loadedPage_ = font.codePage();
        // Only the sizes it offers are wanted here: the font is the one given.
        const sign::FontRead sizes = sign::readFontFile(fileName, fontSize, font.codePage());
        loadedSizes_ = sizes.pixelSizes;
        loadedSize_ = sizes.pixelSize;
    }
    showFontChoice();
    const QSignalBlocker blocker(pageBox_);
    pageBox_->setCurrentText(sign::codePageName(font.codePage()));
    showFirstRow(font.font(), font.firstRow());
    applyFont();
}

void SignPreview::showFirstRow(const sign::Font &font, int row)
{
    const QSignalBlocker blocker(firstRowBox_);
    firstRowBox_->setRange(1, font.height());
    firstRowBox_->setValue(row);
}

QString SignPreview::fontFile() const
{
    return usingLoaded_ ? loadedFile_ : QString();
}

void SignPreview::setRecentFonts(const QStringList &files)
{
    recentFonts_ = files;
    showFontChoice();
}

void SignPreview::setFontNote(const std::optional<QString> &note)
{
    standInNote_ = note;
    if (isVisible())
        takeChecks(message_.text());
    else
        stale_ = true;
}

void SignPreview::showFontChoice()
{
    // Built-in, the loaded font if any, the fonts loaded before, and "Load
    // font..." last; each font's file behind its name.
    const QSignalBlocker blocker(fontBox_);
    fontBox_->clear();
    fontBox_->addItem(kBuiltInFont);
    if (!loadedFile_.isEmpty())
        fontBox_->addItem(QFileInfo(loadedFile_).fileName(), loadedFile_);
    for (const QString &file : std::as_const(recentFonts_))
        if (file != loadedFile_)
            fontBox_->addItem(QFileInfo(file).fileName(), file);
    fontBox_->addItem(kLoadFont);
    fontBox_->setCurrentIndex(usingLoaded_ ? 1 : 0);
    const QSignalBlocker sizeBlocker(fontSizeBox_);
    if (usingLoaded_)
        fontSizeBox_->setSizes(loadedSizes_, loadedSize_);
    else
        fontSizeBox_->setSizes({}, 0);
}

int SignPreview::fontSize() const
{
    return fontSizeBox_->isEnabled() ? fontSizeBox_->value() : 0;
}

void SignPreview::setFontSize(int pixels)
{
    fontSizeBox_->setValue(pixels);
}

// The loaded file read anew at `size` for the chosen page (a FreeType font
// is rendered for both); false, after the error box, when it cannot be.
bool SignPreview::readLoadedFont(int size)
{
    const sign::CodePage page = sign::kCodePages[std::max(pageBox_->currentIndex(), 0)];
    const sign::FontRead read = sign::readFontFile(loadedFile_, size, page);
    if (!read.ok()) {
        ShowErrorMessage(message::withFullStop(read.error));
        return false;
    }
    loadedFont_ = read.font;
    loadedSizes_ = read.pixelSizes;
    loadedSize_ = read.pixelSize;
    loadedPage_ = page;
    return true;
}

void SignPreview::fontSizeChosen()
{
    if (!usingLoaded_ || fontSizeBox_->value() == loadedSize_)
        return;
    readLoadedFont(fontSizeBox_->value());
    showFontChoice();  // the size in use, the old one when the new one was refused
    applyFont();
}

sign::CodePage SignPreview::currentPage() const
{
    return sign::kCodePages[std::max(pageBox_->currentIndex(), 0)];
}

// A font file for the chosen page at the Size control's size (8 px when it
// shows none); a bitmap font without that size at its smallest.
sign::FontRead SignPreview::readFontAtChosenSize(const QString &file) const
{
    const int wanted = fontSizeBox_->isEnabled() ? fontSizeBox_->value() : 8;
    sign::FontRead read = sign::readFontFile(file, wanted, currentPage());
    if (!read.ok() && !read.pixelSizes.empty()
        && std::find(read.pixelSizes.begin(), read.pixelSizes.end(), wanted) == read.pixelSizes.end())
        read = sign::readFontFile(file, read.pixelSizes.front(), currentPage());
    return read;
}

void SignPreview::fontChosen(int index)
{
    if (index == fontBox_->count() - 1) {
        loadFont();
        return;
    }
    const QString file = fontBox_->itemData(index).toString();
    standInNote_.reset();
    if (index >= 1 && file != loadedFile_) {
        const sign::FontRead read = readFontAtChosenSize(file);
        if (!read.ok()) {
            showFontChoice();
            ShowErrorMessage(read.error);
            return;
        }
        loadedFont_ = read.font;
        loadedFile_ = file;
        loadedSizes_ = read.pixelSizes;
        loadedSize_ = read.pixelSize;
        loadedPage_ = currentPage();
        recentFonts_ = sign::withRecentFont(recentFonts_, file);
    }
    usingLoaded_ = index >= 1;
    showFontChoice();
    showFirstRow(usingLoaded_ ? loadedFont_ : sign::Font(), 1);
    applyFont();
}

void SignPreview::loadFont()
{
    if (!fontDialog_.Execute(this)) {
        showFontChoice();  // back to the font in use
        return;
    }
    const sign::CodePage page = currentPage();
    const sign::FontRead read = readFontAtChosenSize(fontDialog_.FileName);
    if (!read.ok()) {
        showFontChoice();
        ShowErrorMessage(read.error);  // a sentence already
        return;
    }
    loadedFont_ = read.font;
    loadedFile_ = fontDialog_.FileName;
    loadedSizes_ = read.pixelSizes;
    loadedSize_ = read.pixelSize;
    loadedPage_ = page;
    recentFonts_ = sign::withRecentFont(recentFonts_, loadedFile_);
    usingLoaded_ = true;
    standInNote_.reset();
    showFontChoice();
    showFirstRow(loadedFont_, 1);
    applyFont();
}

void SignPreview::applyFont()
{
    const sign::CodePage page = sign::kCodePages[std::max(pageBox_->currentIndex(), 0)];
    // A FreeType font has the glyphs of the page it was rendered for.
    if (usingLoaded_ && !loadedSizes_.empty() && page != loadedPage_ && !readLoadedFont(loadedSize_))
        loadedPage_ = page;  // refused once: the font in use stays, without asking again
    const sign::Font font = usingLoaded_ ? loadedFont_ : sign::Font();
    // A font in its own order draws byte B as glyph B whatever the page.
    pageBox_->setEnabled(font.codePage() != sign::CodePage::FontOrder);
    // A FreeType font read at another size or for another page may have other rows.
    if (firstRowBox_->maximum() != font.height())
        showFirstRow(font, std::min(firstRowBox_->value(), font.height()));
    signFont_ = sign::SignFont(font, page, firstRowBox_->value());
    // The message's page: the editor shows its bytes in it.
    if (message_.codePage() != page) {
        message_.setCodePage(page);
        if (codePageChanged)
            codePageChanged(page);
    }
    const sign::ShownText after(text_.bytes(), signFont_);
    offset_ = sign::offsetAfterEdit(text_, after, offset_, columns(), rows());
    text_ = after;
    step(0);
    if (isVisible())
        takeChecks(message_.text());
    else
        stale_ = true;
}

void SignPreview::exportFont()
{
    if (!exportDialog_.Execute(this))
        return;
    CallHandler([this] {
        files::OutputFile out{files::OutputTarget(exportDialog_.FileName)};
        out.write(sign::fontHeader(signFont_, "font", QFileInfo(exportDialog_.FileName).fileName()));
        out.commit();
    });
}

void SignPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (stale_)
        refresh();
    // Opened, not brought back (from minimised or covered): the sign starts afresh.
    if (!event->spontaneous() && !bringingBack_)
        restart();
    updateTimer();
    if (shownChanged)
        shownChanged();
}

void SignPreview::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    tick_.stop();
    refresh_.stop();
    if (shownChanged)
        shownChanged();
}

void SignPreview::closeEvent(QCloseEvent *event)
{
    // Closed from its own keyboard (Escape) or close box: the keys go back to
    // the main window rather than wherever the window manager sends them.
    if (isActiveWindow())
        owner_->activateWindow();
    QWidget::closeEvent(event);
}

bool SignPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            QGuiApplication::sync();  // the window system's events so far, delivered
            returnActivation_ = false;
            // Where the window manager put it; a move from here on is the user's.
            placedAt_ = pos();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void SignPreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !returnActivation_)
        return;
    returnActivation_ = false;
    owner_->activateWindow();
    raise();  // above the owner, which its window manager may have raised with the activation
}
