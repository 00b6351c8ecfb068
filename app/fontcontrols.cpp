/*
 * Fills the font widgets from the sign's model and passes the user's choices back to it. The font,
 * page and size handlers hand the error text a model call returns to refused(), where an empty
 * text means success. The model's fontChanged signal leads to showModel(), which rewrites the
 * widgets with their signals blocked, so that a refresh is not taken for a user's choice.
 */
#include "fontcontrols.h"

#include "fontsizebox.h"
#include "files/outputfile.h"
#include "font/fontheader.h"
#include "sign/signmodel.h"
#include "vcl/forms.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <iterator>

namespace {

const QString kBuiltInFont = QStringLiteral("Built-in 5×7");
const QString kLoadFont = QStringLiteral("Load font...");

// A file's name as the Font box shows it: a long one loses its middle, so
// that both its start and its kind (the end) show; the tool tip has it whole.
constexpr int kShownNameLength = 20;

QString shownName(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    if (name.size() <= kShownNameLength)
        return name;
    // The ellipsis takes one place: a name of 25 characters keeps its first 20 - 1 - 10 = 9 and
    // its last 10, which makes 20 again.
    const int end = kShownNameLength / 2;
    return name.left(kShownNameLength - 1 - end) + QChar(0x2026) + name.right(end);
}

void addFile(QComboBox *box, const QString &file)
{
    // The whole path travels as the item's data, which fontChosen() reads back; the shown name may
    // be shortened, and files in different folders can share it.
    box->addItem(shownName(file), file);
    box->setItemData(box->count() - 1, file, Qt::ToolTipRole);
}

} // namespace

FontControls::FontControls(sign::SignModel *model, QWidget *window)
    : QObject(window)
    , font(new QComboBox(window))
    , codePage(new QComboBox(window))
    , size(new FontSizeBox(window))
    , firstRow(new QSpinBox(window))
    , exportFont(new QPushButton(QStringLiteral("E&xport font..."), window))
    , model_(model)
    , window_(window)
{
    font->setObjectName(QStringLiteral("font"));
    // Wide enough for a shown name whole, whatever the box first held.
    font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    font->setMinimumContentsLength(kShownNameLength);
    codePage->setObjectName(QStringLiteral("codePage"));
    for (const message::CodePage page : message::kCodePages)
        codePage->addItem(message::codePageName(page));
    size->setObjectName(QStringLiteral("fontSize"));
    firstRow->setObjectName(QStringLiteral("firstRow"));
    exportFont->setObjectName(QStringLiteral("exportFont"));
    fontDialog_.Title = QStringLiteral("Load font");
    fontDialog_.Filter =
        QStringLiteral("Fonts|*.bdf;*.font;*.txt;*.ttf;*.otf;*.ttc;*.otb;*.pcf;*.pcf.gz|All files|*");
    exportDialog_.Title = QStringLiteral("Export font");
    exportDialog_.Filter = QStringLiteral("C headers|*.h");
    exportDialog_.DefaultExt = QStringLiteral("h");
    showModel();

    // activated comes from the user's choice alone, and also when the current item is picked
    // again, which currentIndexChanged would not report.
    connect(font, &QComboBox::activated, this, &FontControls::fontChosen);
    connect(codePage, &QComboBox::currentIndexChanged, this, &FontControls::pageChosen);
    connect(size, &QSpinBox::valueChanged, this, &FontControls::sizeChosen);
    connect(firstRow, &QSpinBox::valueChanged, model_, &sign::SignModel::setFirstRow);
    connect(exportFont, &QPushButton::clicked, this, &FontControls::exportHeader);
    connect(model_, &sign::SignModel::fontChanged, this, &FontControls::showModel);
}

void FontControls::showModel()
{
    // Built-in, the loaded font if any, the fonts loaded before, and "Load
    // font..." last; each font's file behind its name.
    const QSignalBlocker fontBlocker(font);
    font->clear();
    font->addItem(kBuiltInFont);
    const QString &loaded = model_->loadedFile();
    if (!loaded.isEmpty())
        addFile(font, loaded);
    // The loaded font already stands at index 1, so it is skipped here. With a.bdf loaded and
    // a.bdf and b.bdf recent, the box lists the built-in font, a.bdf, b.bdf and "Load font...".
    for (const QString &file : model_->recentFonts())
        if (file != loaded)
            addFile(font, file);
    font->addItem(kLoadFont);
    // Index 1 is right only because a font in use that has a file is the loaded one, added
    // straight after the built-in font.
    font->setCurrentIndex(model_->fontFile().isEmpty() ? 0 : 1);
    font->setToolTip(model_->fontFile());

    // Each blocker holds until the function returns. Without this one, setSizes() could emit
    // valueChanged and so set the model's size while the model is only being shown.
    const QSignalBlocker sizeBlocker(size);
    size->setSizes(model_->fontSizes(), model_->fontSize());
    const QSignalBlocker pageBlocker(codePage);
    // The box was filled in the order of kCodePages, so a page's place in that array is its index
    // in the box.
    const auto page = std::find(std::begin(message::kCodePages), std::end(message::kCodePages), model_->codePage());
    codePage->setCurrentIndex(int(page - std::begin(message::kCodePages)));
    codePage->setEnabled(model_->codePageApplies());
    const QSignalBlocker rowBlocker(firstRow);
    // The range comes before the value, since a spin box clamps a value to the range it has: a row
    // valid in a taller new font would be cut to the old font's height.
    firstRow->setRange(1, model_->signFont().font().height());
    firstRow->setValue(model_->firstRow());
}

void FontControls::refused(const QString &error)
{
    // Callers pass each result straight in, so success has to end here without touching the
    // widgets.
    if (error.isEmpty())
        return;
    showModel();  // back to the font in use
    ShowErrorMessage(error);
}

// The Size control's size for a font read anew, 8 px when it shows none.
int FontControls::wantedSize() const
{
    return model_->fontSize() ? model_->fontSize() : 8;
}

void FontControls::fontChosen(int index)
{
    // The last item is a command and has no path; it is told by its position, which showModel()
    // keeps last.
    if (index == font->count() - 1) {
        loadFont();
        return;
    }
    const QString file = font->itemData(index).toString();
    // The built-in item has no path either, and its empty string would equal loadedFile() when no
    // font is loaded, so index 0 is tested before the paths are compared.
    if (index == 0) {
        model_->useBuiltInFont();
    } else if (file == model_->loadedFile()) {
        refused(model_->useLoadedFont());
    } else {
        model_->setFontNote(std::nullopt);
        refused(model_->loadFont(file, wantedSize()));
    }
}

void FontControls::loadFont()
{
    if (!fontDialog_.Execute(window_)) {
        showModel();  // back to the font in use
        return;
    }
    refused(model_->loadFont(fontDialog_.FileName, wantedSize()));
}

void FontControls::pageChosen(int index)
{
    // A combo box reports -1 when it has no current item; that is taken as the first page rather
    // than used to index the array.
    refused(model_->setCodePage(message::kCodePages[std::max(index, 0)]));
}

void FontControls::sizeChosen(int pixels)
{
    refused(model_->setFontSize(pixels));
}

void FontControls::exportHeader()
{
    if (!exportDialog_.Execute(window_))
        return;
    CallHandler([this] {
        files::OutputFile out{files::OutputTarget(exportDialog_.FileName)};
        // The header gets the file's name without its folder. commit() comes last, so an exception
        // while the header is made or written leaves it uncalled.
        out.write(font::fontHeader(model_->signFont(), "font", QFileInfo(exportDialog_.FileName).fileName()));
        out.commit();
    });
}
