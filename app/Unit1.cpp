#include "Unit1.h"

#include "SignPreview.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"
#include "export/hexexport.h"
#include "sign/checks.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>

TForm1 *Form1 = nullptr;

namespace {

// Qt's palettes have no colour for errors: a red that reads on the
// background, dark on a light one and light on a dark one.
QColor errorColour(const QColor &background)
{
    return background.lightness() >= 128 ? QColor(176, 0, 0) : QColor(255, 110, 110);
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/scrollhex-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm(parent)
{
    SetCaption(QStringLiteral("Scrolling message HEX file creator"));
    setWindowIcon(applicationIcon());
    setFont(InitialFont());

    createEditor();
    createMenu();
    createViewMenu();
    createOptionsMenu();
    createMemoryGauge();
    createDialogs();
    const QRect bounds = InitialBounds();
    SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
}

QFont TForm1::InitialFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QRect TForm1::InitialBounds()
{
    return QRect(192, 107, 696, 480);
}

void TForm1::createEditor()
{
    Memo1 = new TMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    setCentralWidget(Memo1);
    Memo1->Lines->Clear();
    Memo1->Lines->Add("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE");
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->OnKeyPress = [this](TObject *sender, unsigned char &key) { Memo1KeyPress(sender, key); };
    // Onto the editor or the rest of the window, a dropped file loads the same way.
    Memo1->OnDropFile = [this](TObject *, const QString &fileName) { OpenNamedFile(QFile::encodeName(fileName)); };
    OnDropFile = Memo1->OnDropFile;
    Memo1->setFocus();
}

void TForm1::createMenu()
{
    MainMenu1 = new TMainMenu(this);
    File1 = new TMenuItem(QStringLiteral("&File"), {}, this);
    OpentxtFile1 = new TMenuItem(QStringLiteral("Open txt File"), QKeySequence(QStringLiteral("Ctrl+O")), this);
    OpenHEXfile1 = new TMenuItem(QStringLiteral("Open HEX file..."), QKeySequence(QStringLiteral("Ctrl+Shift+O")), this);
    SavetoHEXfile1 = new TMenuItem(QStringLiteral("Save to HEX file"), QKeySequence(QStringLiteral("Ctrl+S")), this);
    N1 = new TMenuItem(QStringLiteral("-"), {}, this);
    Exit1 = new TMenuItem(QStringLiteral("E&xit"), {}, this);

    OpentxtFile1->OnClick = [this](TObject *sender) { OpentxtFile1Click(sender); };
    OpenHEXfile1->OnClick = [this](TObject *sender) { OpenHEXfile1Click(sender); };
    SavetoHEXfile1->OnClick = [this](TObject *sender) { SavetoHEXfile1Click(sender); };
    Exit1->OnClick = [this](TObject *sender) { Exit1Click(sender); };

    for (TMenuItem *item : {OpentxtFile1, OpenHEXfile1, SavetoHEXfile1, N1, Exit1})
        File1->Add(item);
    MainMenu1->Add(File1);
}

void TForm1::createViewMenu()
{
    View1 = new TMenuItem(QStringLiteral("&View"), {}, this);
    Signpreview1 = new TMenuItem(QStringLiteral("Sign preview"), QKeySequence(Qt::Key_F5), this);
    Signpreview1->OnClick = [this](TObject *sender) { Signpreview1Click(sender); };
    View1->Add(Signpreview1);
    MainMenu1->Add(View1);
}

void TForm1::createOptionsMenu()
{
    Options1 = new TMenuItem(QStringLiteral("&Options"), {}, this);
    Recordsize1 = new TMenuItem(QStringLiteral("Record size"), {}, this);
    Onerecordperrow1 = new TMenuItem(QStringLiteral("One record per row"), {}, this);
    N32bytesperrecord1 = new TMenuItem(QStringLiteral("32 bytes per record"), {}, this);
    N16bytesperrecord1 = new TMenuItem(QStringLiteral("16 bytes per record"), {}, this);

    for (TMenuItem *item : {Onerecordperrow1, N32bytesperrecord1, N16bytesperrecord1}) {
        item->SetRadioItem(true);
        Recordsize1->Add(item);
    }
    Onerecordperrow1->SetChecked(true);
    Options1->Add(Recordsize1);

    Memorysize1 = new TMenuItem(QStringLiteral("Memory size"), {}, this);
    for (const sign::MemorySize &size : sign::memorySizes()) {
        auto *item = new TMenuItem(QString::fromLatin1(size.caption), {}, this);
        item->SetRadioItem(true);
        item->OnClick = [this](TObject *) { memorySizeChosen(); };
        Memorysize1->Add(item);
        MemorySizeItems.push_back(item);
    }
    // The largest, the whole address space of a HEX file, is the default.
    MemorySizeItems.back()->SetChecked(true);
    Options1->Add(Memorysize1);
    MainMenu1->Add(Options1);
}

void TForm1::createMemoryGauge()
{
    MemoryGauge1 = new QLabel(this);
    MemoryGauge1->setObjectName(QStringLiteral("MemoryGauge1"));
    // A screen reader reads a label's text as its name: only a description here.
    MemoryGauge1->setAccessibleDescription(QStringLiteral("Bytes the HEX file needs / bytes the chosen memory holds"));
    // The bar centres a corner widget on its font's line, not on its items:
    // a top margin puts the text on the titles' line, still within the bar.
    MemoryGauge1->setContentsMargins(0, 4, 6, 0);
    menuBar()->setCornerWidget(MemoryGauge1, Qt::TopRightCorner);
    // The bar lays its corner out once: room for the widest text it can show,
    // in the font it has there.
    MemoryGauge1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MemoryGauge1->setText(sign::gaugeText(sign::neededBytes(kMemoCapacity), sign::memorySizes().back().bytes));
    MemoryGauge1->setMinimumWidth(MemoryGauge1->sizeHint().width());
    // The character count is kept by the document: no walk over the text.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this, &TForm1::updateMemoryGauge);
    updateMemoryGauge();
}

void TForm1::memorySizeChosen()
{
    updateMemoryGauge();
    if (SignPreview1)
        SignPreview1->setMemorySize(MemoryBytes());
}

qsizetype TForm1::MemoryBytes() const
{
    const auto &sizes = sign::memorySizes();
    for (std::size_t i = 0; i < MemorySizeItems.size(); ++i)
        if (MemorySizeItems[i]->Checked())
            return sizes[i].bytes;
    return sizes.back().bytes;
}

qsizetype TForm1::NeededBytes() const
{
    return sign::neededBytes(Memo1->Lines->CharCount());
}

void TForm1::updateMemoryGauge()
{
    const qsizetype needed = NeededBytes();
    const qsizetype memory = MemoryBytes();
    MemoryGauge1->setText(sign::gaugeText(needed, memory));
    const bool over = sign::overMemory(needed, memory);
    if (over == gaugeOver_)
        return;
    gaugeOver_ = over;
    if (over) {
        // The role the label draws with: in a menu bar that is the button text.
        QPalette palette = MemoryGauge1->palette();
        palette.setColor(MemoryGauge1->foregroundRole(), errorColour(palette.color(MemoryGauge1->backgroundRole())));
        MemoryGauge1->setPalette(palette);
    } else {
        MemoryGauge1->setPalette(QPalette());  // the menu bar's own again
    }
}

void TForm1::createDialogs()
{
    OpenDialog1->Title = QStringLiteral("Open TXT file...");
    OpenDialog1->Filter = QStringLiteral("Text Files|*.txt");
    OpenDialog1->DefaultExt = QStringLiteral("txt");
    OpenDialog2->Title = QStringLiteral("Open HEX file...");
    OpenDialog2->Filter = QStringLiteral("HEX files|*.hex");
    OpenDialog2->DefaultExt = QStringLiteral("hex");
    SaveDialog1->Filter = QStringLiteral("HEX files|*.hex");
    SaveDialog1->DefaultExt = QStringLiteral("hex");
}

void TForm1::Memo1KeyPress(TObject *, unsigned char &Key)
{
    if (Key == 13) {
        typingfilter::addClosingSpace(*Memo1->Lines);
    } else if (!typingfilter::allowed(Key)) {
        ShowMessage(typingfilter::refusalNotice(Key));
        Key = 0;
    }
}

void TForm1::OpentxtFile1Click(TObject *)
{
    if (!OpenDialog1->Execute(this))
        return;
    LoadText(*Memo1, ReadTextFile(OpenDialog1->FileName));
}

void TForm1::OpenNamedFile(const QByteArray &localName)
{
    OpenDialog1->FileName = QFileInfo(QFile::decodeName(localName)).absoluteFilePath();
    LoadText(*Memo1, ReadTextFile(localName));
}

void TForm1::OpenHEXfile1Click(TObject *)
{
    if (!OpenDialog2->Execute(this))
        return;
    LoadText(*Memo1, ReadHexFile(OpenDialog2->FileName));
}

void TForm1::SavetoHEXfile1Click(TObject *)
{
    const qsizetype needed = NeededBytes();
    const qsizetype memory = MemoryBytes();
    // A message the HEX file cannot hold is refused by the export: no question.
    if (sign::overMemory(needed, memory) && needed <= kMaxHexBytes && !AskYesNo(sign::saveQuestion(needed, memory)))
        return;
    if (!SaveDialog1->Execute(this))
        return;
    ExportHex(*Memo1->Lines, SaveDialog1->FileName, recordBytes());
}

int TForm1::recordBytes() const
{
    if (N32bytesperrecord1->Checked())
        return 32;
    if (N16bytesperrecord1->Checked())
        return 16;
    return kRecordPerRow;
}

void TForm1::Exit1Click(TObject *)
{
    Application->Terminate();
}

void TForm1::Signpreview1Click(TObject *)
{
    if (!SignPreview1) {
        SignPreview1 = new SignPreview(Memo1, this);
        SignPreview1->setMemorySize(MemoryBytes());
    }
    SignPreview1->open();
}
