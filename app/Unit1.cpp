/*
 * Builds the main window and connects its commands: a message typed or loaded into the memo is
 * saved as a HEX file, shown in the sign preview, or written to and read from a sign. The code
 * page and the menu's memory size live in the sign model; menu clicks set them there, and the
 * model's signals bring the marks, the memo, the gauge and the preview up to date. The memory of a
 * part chosen in the programmer settings overrides the menu's size. The constructor's steps depend
 * on one another, and the preview is made when it is first opened.
 */
#include "Unit1.h"

#include "programmerdialog.h"
#include "programmingdialog.h"
#include "signpreview.h"
#include "accessibility.h"
#include "editor/editedmessage.h"
#include "editor/memoexport.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"
#include "files/textread.h"
#include "hexfile/hexrecord.h"
#include "hexfile/readhexfile.h"
#include "message/error.h"
#include "message/message.h"
#include "placement/placement.h"
#include "sign/checks.h"
#include "message/codepage.h"
#include "sign/signmodel.h"
#include "windowrows.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

TForm1 *Form1 = nullptr;

namespace {

// Qt's palettes have no colour for errors: a red that reads on the
// background, dark on a light one and light on a dark one.
QColor errorColour(const QColor &background)
{
    // A white background (lightness 255) gets the dark red and a black one (0) the light red; 128
    // itself still counts as light.
    return background.lightness() >= 128 ? QColor(176, 0, 0) : QColor(255, 110, 110);
}

QIcon applicationIcon()
{
    QIcon icon;
    // One picture for each size, so that Qt can pick a near one instead of scaling a single
    // picture; 16 gives ":/icons/scrollhex-16.png".
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/scrollhex-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm(parent)
{
    installAccessibleInterfaces();
    SetCaption(QStringLiteral("Scrolling message HEX file creator"));
    setWindowIcon(applicationIcon());
    setFont(mainWindowFont());

    // The order matters: the gauge reads the model and connects to the memo's document, and the
    // View, Options and Device menus are added to the main menu that createMenu() makes.
    createSignModel();
    createEditor();
    createMenu();
    createViewMenu();
    createOptionsMenu();
    createDeviceMenu();
    createMemoryGauge();
    createDialogs();
    placeOnScreen();
}

void TForm1::placeOnScreen()
{
    QRect bounds = mainWindowBounds();
    // screenAt() gives null when the centre of the wanted bounds lies on no screen; the primary
    // screen then stands in, so the line that reads the available geometry has one to ask.
    const QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    bounds.moveTopLeft(placement::mainWindowPosition(screen->availableGeometry(), bounds));
    SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

void TForm1::createSignModel()
{
    signModel_ = new sign::SignModel(this);
    // The menu handlers set values in the model and leave the marks to these slots. The preview is
    // given the same model, so a code page set there through the model reaches the memo and the
    // menu by the same path.
    connect(signModel_, &sign::SignModel::codePageChanged, this, &TForm1::showCodePage);
    connect(signModel_, &sign::SignModel::memoryBytesChanged, this, &TForm1::memorySizeChosen);
}

void TForm1::createEditor()
{
    Memo1 = new TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // A screen reader names the editor by this; it has no label of its own.
    Memo1->setAccessibleName(QStringLiteral("Message"));
    setCentralWidget(Memo1);
    Memo1->Lines->Clear();
    Memo1->Lines->Add("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE");
    Memo1->moveCursor(QTextCursor::Start);
    // The key is passed by reference: setting it to 0 refuses it. That happens when
    // Memo1KeyPress() turns the character down, and also when CallHandler() reports that the
    // handler did not complete.
    Memo1->OnKeyPress = [this](unsigned char &key) {
        if (!CallHandler([&] { Memo1KeyPress(key); }))
            key = 0;
    };
    // Onto the editor or the rest of the window, a dropped file loads the same way.
    const auto load = [this](const QString &fileName) { CallHandler([&] { openNamedFile(QFile::encodeName(fileName)); }); };
    connect(this, &TForm::fileDropped, this, load);
    connect(Memo1, &TMemo::fileDropped, this, load);
    Memo1->setFocus();
}

void TForm1::createMenu()
{
    MainMenu1 = new TMainMenu(this);
    File1 = new TMenuItem(QStringLiteral("&File"), {}, this);
    OpentxtFile1 = new TMenuItem(QStringLiteral("Open txt File"), QKeySequence(QStringLiteral("Ctrl+O")), this);
    openHexItem = new TMenuItem(QStringLiteral("Open &HEX file..."), QKeySequence(QStringLiteral("Ctrl+Shift+O")), this);
    SavetoHEXfile1 = new TMenuItem(QStringLiteral("Save to HEX file"), QKeySequence(QStringLiteral("Ctrl+S")), this);
    N1 = new TMenuItem(QStringLiteral("-"), {}, this);
    Exit1 = new TMenuItem(QStringLiteral("E&xit"), {}, this);

    OpentxtFile1->OnClick = [this] { OpentxtFile1Click(); };
    openHexItem->OnClick = [this] { openHexFile(); };
    SavetoHEXfile1->OnClick = [this] { SavetoHEXfile1Click(); };
    Exit1->OnClick = [this] { Exit1Click(); };

    for (TMenuItem *item : {OpentxtFile1, openHexItem, SavetoHEXfile1, N1, Exit1})
        File1->Add(item);
    MainMenu1->Add(File1);
}

void TForm1::createViewMenu()
{
    viewMenu = new TMenuItem(QStringLiteral("&View"), {}, this);
    signPreviewItem = new TMenuItem(QStringLiteral("Sign &preview"), QKeySequence(Qt::Key_F5), this);
    signPreviewItem->SetCheckable(true);
    signPreviewItem->OnClick = [this] { toggleSignPreview(); };
    viewMenu->Add(signPreviewItem);
    MainMenu1->Add(viewMenu);
}

void TForm1::createOptionsMenu()
{
    optionsMenu = new TMenuItem(QStringLiteral("&Options"), {}, this);
    recordSizeMenu = new TMenuItem(QStringLiteral("&Record size"), {}, this);
    recordPerRowItem = new TMenuItem(QStringLiteral("One record per row"), {}, this);
    recordPerRowItem->SetRadioItem(true);
    recordSizeMenu->Add(recordPerRowItem);
    // The record items have no click handler: recordBytes() reads their marks at the time of
    // saving. Items are stored in the order of kFixedRecordSizes, and both recordBytes() and
    // loadHexMessage() pair the two by index, so neither may be reordered or filtered alone.
    for (const int size : hexfile::kFixedRecordSizes) {
        auto *item = new TMenuItem(QStringLiteral("%1 bytes per record").arg(size), {}, this);
        item->SetRadioItem(true);
        recordSizeMenu->Add(item);
        fixedRecordItems.push_back(item);
    }
    recordPerRowItem->SetChecked(true);
    optionsMenu->Add(recordSizeMenu);

    memorySizeMenu = new TMenuItem(QStringLiteral("&Memory size"), {}, this);
    // Entry i of memorySizeItems belongs to entry i of memorySizes(); memorySizeChosen() relies on
    // that to find the item to tick.
    for (const message::MemorySize &size : message::memorySizes()) {
        auto *item = new TMenuItem(QString::fromLatin1(size.caption), {}, this);
        item->SetRadioItem(true);
        // The size is captured by value, as the click comes long after the loop. It goes to the
        // model alone; the gauge and the preview follow from the model's signal.
        item->OnClick = [this, bytes = size.bytes] { signModel_->setMemoryBytes(bytes); };
        memorySizeMenu->Add(item);
        memorySizeItems.push_back(item);
    }
    // The largest, the whole address space of a HEX file, is the model's default.
    memorySizeItems.back()->SetChecked(true);
    optionsMenu->Add(memorySizeMenu);
    // Memory size tells why it is greyed while a part rules the memory.
    optionsMenu->Action()->menu()->setToolTipsVisible(true);

    codePageMenu = new TMenuItem(QStringLiteral("&Code page"), {}, this);
    // These items too are kept in the order of their table, kCodePages, which showCodePage() walks
    // by index.
    for (const message::CodePage page : message::kCodePages) {
        auto *item = new TMenuItem(message::codePageName(page), {}, this);
        item->SetRadioItem(true);
        item->OnClick = [this, page] { setCodePage(page); };
        codePageMenu->Add(item);
        codePageItems.push_back(item);
    }
    // The first page is ticked without asking the model, so the front of kCodePages has to be the
    // page the model starts with.
    codePageItems.front()->SetChecked(true);
    optionsMenu->Add(codePageMenu);
    MainMenu1->Add(optionsMenu);
}

void TForm1::createDeviceMenu()
{
    deviceMenu = new TMenuItem(QStringLiteral("&Device"), {}, this);
    programSignItem = new TMenuItem(QStringLiteral("&Program sign..."), QKeySequence(Qt::Key_F6), this);
    readSignItem = new TMenuItem(QStringLiteral("&Read sign..."), {}, this);
    programmerSettingsItem = new TMenuItem(QStringLiteral("Programmer &settings..."), {}, this);
    programSignItem->OnClick = [this] { programSign(); };
    readSignItem->OnClick = [this] { readSign(); };
    programmerSettingsItem->OnClick = [this] { editProgrammerSettings(); };
    for (TMenuItem *item : {programSignItem, readSignItem, programmerSettingsItem})
        deviceMenu->Add(item);
    MainMenu1->Add(deviceMenu);
}

void TForm1::createMemoryGauge()
{
    memoryGauge = new QLabel(this);
    memoryGauge->setObjectName(QStringLiteral("memoryGauge"));
    // A screen reader reads a label's text as its name (app/accessibility
    // puts it where one finds it): only a description here.
    memoryGauge->setAccessibleDescription(QStringLiteral("Bytes the HEX file needs / bytes the chosen memory holds"));
    // The bar centres a corner widget on its font's line, not on its items:
    // a top margin puts the text on the titles' line, still within the bar.
    memoryGauge->setContentsMargins(0, 4, 6, 0);
    // Done before the width is measured: the label becomes a child of the menu bar here and takes
    // the font it will be drawn in.
    menuBar()->setCornerWidget(memoryGauge, Qt::TopRightCorner);
    // The bar lays its corner out once: room for the widest text it can show,
    // in the font it has there.
    memoryGauge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A full memo against the largest memory is the widest case. The text is there just for the
    // measurement; updateMemoryGauge() replaces it at the end.
    memoryGauge->setText(message::gaugeText(message::neededBytes(message::kMemoCapacity), message::memorySizes().back().bytes));
    memoryGauge->setMinimumWidth(memoryGauge->sizeHint().width());
    // The character count is kept by the document: no walk over the text.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this, &TForm1::updateMemoryGauge);
    updateMemoryGauge();
}

// Runs when the model's size changes and when the programmer settings change. The mark follows the
// model, while the gauge and the preview take memoryBytes(), which may be the part's: with the
// model at 2048 bytes and a part of 512, the 2048 item stays ticked and the gauge counts against
// 512.
void TForm1::memorySizeChosen()
{
    const auto &sizes = message::memorySizes();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].bytes == signModel_->memoryBytes())
            memorySizeItems[i]->SetChecked(true);
    updateMemoryGauge();
    if (signPreview)
        signPreview->setMemorySize(memoryBytes());
}

qsizetype TForm1::memoryBytes() const
{
    // The model's size is not overwritten by the part's, so the menu's choice counts again as soon
    // as partMemory_ is empty.
    return partMemory_ ? partMemory_->bytes : signModel_->memoryBytes();
}

qsizetype TForm1::neededBytes() const
{
    return message::neededBytes(Memo1->Lines->CharCount());
}

void TForm1::updateMemoryGauge()
{
    const qsizetype needed = neededBytes();
    const qsizetype memory = memoryBytes();
    memoryGauge->setText(message::gaugeText(needed, memory));
    // The text changes at each edit, but the palette is set just when the message crosses the
    // limit in either direction; gaugeOver_ remembers which side it was on.
    const bool over = message::overMemory(needed, memory);
    if (over == gaugeOver_)
        return;
    gaugeOver_ = over;
    if (over) {
        // The role the label draws with: in a menu bar that is the button text.
        QPalette palette = memoryGauge->palette();
        palette.setColor(memoryGauge->foregroundRole(), errorColour(palette.color(memoryGauge->backgroundRole())));
        memoryGauge->setPalette(palette);
    } else {
        memoryGauge->setPalette(QPalette());  // the menu bar's own again
    }
}

void TForm1::createDialogs()
{
    OpenDialog1->Title = QStringLiteral("Open TXT file");
    OpenDialog1->Filter = QStringLiteral("Text Files|*.txt");
    OpenDialog1->DefaultExt = QStringLiteral("txt");
    openHexDialog->Title = QStringLiteral("Open HEX file");
    openHexDialog->Filter = QStringLiteral("HEX files|*.hex;*.ihx;*.ihex|All files|*");
    openHexDialog->DefaultExt = QStringLiteral("hex");
    SaveDialog1->Filter = QStringLiteral("HEX files|*.hex");
    SaveDialog1->DefaultExt = QStringLiteral("hex");
}

void TForm1::Memo1KeyPress(unsigned char &Key)
{
    // Enter keeps its value, so the line break still follows once the closing space has been
    // added. It is tested first and so never goes through allowed(); other refused keys are
    // explained to the user and then zeroed.
    if (Key == 13) {
        typingfilter::addClosingSpace(*Memo1->Lines);
    } else if (!typingfilter::allowed(Key)) {
        ShowMessage(typingfilter::refusalNotice(Key));
        Key = 0;
    }
}

void TForm1::OpentxtFile1Click()
{
    if (!OpenDialog1->Execute(this))
        return;
    loadTextFile(QFile::encodeName(OpenDialog1->FileName));
}

// The name alone decides between the HEX reader and the text reader, not the contents. The
// matching dialog gets the path first, made absolute so that it still holds if the working
// directory changes.
void TForm1::openNamedFile(const QByteArray &localName)
{
    const bool hex = hexfile::isHexFileName(localName);
    (hex ? openHexDialog : OpenDialog1)->FileName = QFileInfo(QFile::decodeName(localName)).absoluteFilePath();
    // The argument is evaluated first, so the file has been read before the memo is touched.
    if (hex)
        loadHexMessage(hexfile::readFile(localName));
    else
        loadTextFile(localName);
}

void TForm1::loadTextFile(const QByteArray &localName)
{
    files::NulEnd end;
    loadText(*Memo1, files::readTextFile(localName, files::FileKinds::RegularOnly, &end));
    // The text stops at a NUL byte; what that leaves out is told, not dropped unseen.
    if (end.leftOut > 0) {
        // Turns the phrase into a sentence: first letter raised, full stop added. front() needs
        // the phrase to be non-empty.
        const QString text = files::nulEndText(end);
        ShowMessage(message::withFullStop(text.front().toUpper() + text.mid(1)));
    }
}

void TForm1::openHexFile()
{
    if (!openHexDialog->Execute(this))
        return;
    loadHexMessage(hexfile::readFile(openHexDialog->FileName));
}

void TForm1::loadHexMessage(const hexfile::Message &message, Undo undo)
{
    // Kept replaces the text as an edit that Undo can take back, which programmerFinished() asks
    // for after reading a sign; otherwise the message is loaded as a file is.
    if (undo == Undo::Kept)
        replaceText(*Memo1, message.text);
    else
        loadText(*Memo1, message.text);
    // Records of one size: Save writes the same file again.
    for (std::size_t i = 0; i < fixedRecordItems.size(); ++i)
        if (message.recordBytes == hexfile::kFixedRecordSizes[i])
            fixedRecordItems[i]->SetChecked(true);
}

void TForm1::SavetoHEXfile1Click()
{
    // The question comes before the file dialog, so a user who answers no is not asked for a name.
    // With 300 bytes needed and a memory of 256 it is asked; above kAddressSpace it is skipped and
    // the export deals with the message.
    const qsizetype needed = neededBytes();
    const qsizetype memory = memoryBytes();
    // A message the HEX file cannot hold is refused by the export: no question.
    if (message::overMemory(needed, memory) && needed <= message::kAddressSpace && !AskYesNo(message::saveQuestion(needed, memory)))
        return;
    if (!SaveDialog1->Execute(this))
        return;
    exportHex(*Memo1->Lines, SaveDialog1->FileName, recordBytes());
}

sign::MessageMemory TForm1::messageMemory() const
{
    // Anything other than "flash" counts as EEPROM, the settings before the user has chosen any
    // included.
    return programmerSettings_.memory == QLatin1String("flash") ? sign::MessageMemory::Flash
                                                                : sign::MessageMemory::Eeprom;
}

int TForm1::recordBytes() const
{
    for (std::size_t i = 0; i < fixedRecordItems.size(); ++i)
        if (fixedRecordItems[i]->Checked())
            return hexfile::kFixedRecordSizes[i];
    // Reached when no fixed size is ticked, which is what "One record per row" stands for.
    return hexfile::kRecordPerRow;
}

void TForm1::Exit1Click()
{
    Application->Terminate();
}

void TForm1::setCodePage(message::CodePage page)
{
    // An empty string means the model took the page. The memo and the marks are not touched here:
    // showCodePage() does that on the model's signal.
    const QString error = signModel_->setCodePage(page);
    if (!error.isEmpty())
        ShowErrorMessage(error);
}

void TForm1::showCodePage(message::CodePage page)
{
    Memo1->setCodePage(page);
    for (std::size_t i = 0; i < codePageItems.size(); ++i)
        codePageItems[i]->SetChecked(message::kCodePages[i] == page);
}

// The window is made once and reused. Changes of memory size or kind are not passed on while
// signPreview is null, so a new preview is given the current values before it opens; later ones
// reach it from memorySizeChosen() and setProgrammerSettings().
void TForm1::showSignPreview()
{
    if (!signPreview) {
        signPreview = new SignPreview(new EditedMessage(Memo1, this), signModel_, this);
        signPreview->setMemorySize(memoryBytes());
        signPreview->setMessageMemory(messageMemory());
        // The preview can also be closed from its own window, so the menu's mark follows its
        // visibility rather than the menu command.
        connect(signPreview, &SignPreview::shownChanged, this,
                [this] { signPreviewItem->SetChecked(signPreview->isVisible()); });
        // The commands' keys work in the preview too, doing there what they do here.
        for (TMenuItem *item : {OpentxtFile1, openHexItem, SavetoHEXfile1, signPreviewItem, programSignItem})
            signPreview->addAction(item->Action());
    }
    signPreview->open();
}

void TForm1::toggleSignPreview()
{
    // Asks inView() and not isVisible(): a preview that is minimised or covered by another window
    // is brought forward, not closed.
    if (signPreview && signPreview->inView())
        signPreview->close();
    else
        showSignPreview();
    // Triggering the item flipped its mark: it follows the window instead.
    signPreviewItem->SetChecked(signPreview->isVisible());
}

bool TForm1::editProgrammerSettings()
{
    ProgrammerDialog dialog(programmerSettings_, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Custom settings carry no part memory, which puts the Memory size menu back in charge.
    setProgrammerSettings(dialog.settings(), dialog.settings().custom ? std::nullopt : dialog.partMemory());
    return true;
}

void TForm1::setProgrammerSettings(const programmer::Settings &settings,
                                   const std::optional<programmer::PartMemory> &partMemory)
{
    // These members are set before the calls below, since messageMemory() and memoryBytes() read
    // them. programmerChosen_ keeps programSign() and readSign() from asking for the settings
    // again.
    programmerSettings_ = settings;
    programmerChosen_ = true;
    partMemory_ = partMemory;
    // While the part's memory rules the gauge, the menu's sizes do not; the
    // greyed item says why.
    QAction *memoryItem = memorySizeMenu->Action();
    memoryItem->setEnabled(!partMemory_);
    // Stays empty without a part, which takes an earlier explanation off the item.
    QString why;
    if (partMemory_) {
        const bool flash = settings.memory == QLatin1String("flash");
        why = QStringLiteral("The part chosen in Device › Programmer settings gives the memory: %1, %2.")
                  .arg(flash ? QStringLiteral("the message area in the %1's flash").arg(partMemory_->partName)
                             : QStringLiteral("the %1's %2").arg(partMemory_->partName, settings.memory),
                       programmer::bytesText(partMemory_->bytes));
    }
    memoryItem->setToolTip(why);
    memoryItem->setStatusTip(why);
    if (signPreview)
        signPreview->setMessageMemory(messageMemory());
    memorySizeChosen();
}

void TForm1::programSign()
{
    // The settings dialog opens just for the first run; cancelling it gives false and ends the
    // command. The message is taken from the memo after that, when the request is built.
    if (!programmerChosen_ && !editProgrammerSettings())
        return;
    runProgrammer({programmerSettings_, programmer::Operation::Write, message::dataBytes(Memo1->Lines->Text()),
                   memoryBytes(), partMemory_},
                  QStringLiteral("Programming the sign"));
}

void TForm1::readSign()
{
    if (!programmerChosen_ && !editProgrammerSettings())
        return;
    // A read has no message to send, so that field is empty; the memory size still goes along.
    runProgrammer({programmerSettings_, programmer::Operation::Read, {}, memoryBytes(), partMemory_},
                  QStringLiteral("Reading the sign"));
}

void TForm1::runProgrammer(const programmer::Request &request, const QString &what)
{
    // One run at a time: the flag is set before the dialog is made and cleared when runFinished
    // arrives.
    if (programming_)
        return;
    programming_ = true;
    auto *dialog = new ProgrammingDialog(request, what, this);
    // Copied because `request` is a reference to the caller's temporary, which is gone by the time
    // the outcome arrives.
    const programmer::Operation operation = request.operation;
    connect(dialog, &ProgrammingDialog::runFinished, this, [this, operation](const programmer::Outcome &outcome) {
        // Cleared before the outcome is handled, so trouble in the handler cannot leave the flag
        // set and block later runs.
        programming_ = false;
        CallHandler([&] { programmerFinished(outcome, operation); });
    });
    dialog->show();
    // Started after the connection is made, so that a run that ends at once is still reported.
    dialog->start();
}

void TForm1::programmerFinished(const programmer::Outcome &outcome, programmer::Operation operation)
{
    using Status = programmer::Outcome::Status;
    // A write, a cancelled run or a failed one leaves the memo alone; just a completed read
    // replaces the text, before the outcome is shown.
    if (outcome.status == Status::Done && operation == programmer::Operation::Read) {
        const QByteArray &bytes = outcome.message.bytes;
        // The sign's message may be one the user did not want: Undo brings the text back.
        loadHexMessage({bytes.isEmpty() ? QByteArray() : bytes + "\r\n", programmer::kRecordBytes}, Undo::Kept);
    }
    // Done shows as information, a run the user cancelled as a warning, and any other status as an
    // error.
    const QMessageBox::Icon icon = outcome.status == Status::Done        ? QMessageBox::Information
                                 : outcome.status == Status::Cancelled   ? QMessageBox::Warning
                                                                         : QMessageBox::Critical;
    ShowDetailedMessage(icon, outcome.text, outcome.log);
}
