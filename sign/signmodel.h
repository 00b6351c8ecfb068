#pragma once
// The sign as the user chooses it: one object that keeps every choice (the
// matrix's rows, columns and colour, the speed, the memory size) and the
// font the sign draws in (its file, the sizes it offers, the size and code
// page it was read for, the first row shown), and says each change with a
// signal. The preview, the menus, the settings store and the command line
// view or edit this one object; none keeps a copy.
//
//   sign::SignModel model;
//   QObject::connect(&model, &sign::SignModel::fontChanged, view, &View::redraw);
//   model.setFont(read, fileName, page);                 // a font read elsewhere
//   if (const QString error = model.loadFont(fileName, 8); !error.isEmpty())
//       showError(error);                                // the font in use stays
//   model.setCodePage(message::CodePage::Cp437);             // a FreeType font is read anew for it
//   saveSignChoices(file, model.choices());

#include "font/font.h"
#include "checks.h"
#include "matrix.h"
#include "remembered.h"
#include "scrollclock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace sign {

class SignModel : public QObject {
    Q_OBJECT
public:
    explicit SignModel(QObject *parent = nullptr);

    int rows() const { return rows_; }
    void setRows(int rows);  // one of kRowChoices
    int columns() const { return columns_; }
    void setColumns(int columns);  // kMinColumns..kMaxColumns
    QString colour() const { return colour_; }
    void setColour(const QString &name);  // one of kColours; any other is ignored
    int speed() const { return speed_; }
    void setSpeed(int columnsPerSecond);  // kMinSpeed..kMaxSpeed
    // The memory the message goes into, as Options › Memory size chooses it.
    qsizetype memoryBytes() const { return memoryBytes_; }
    void setMemoryBytes(qsizetype bytes);  // one of message::memorySizes()

    // The font as the sign draws bytes with it: the chosen font, code page
    // and first row. The built-in font in Windows-1252 until one is chosen.
    const font::SignFont &signFont() const { return signFont_; }
    // The message's page too: the editor shows its bytes in it.
    message::CodePage codePage() const { return signFont_.codePage(); }
    // False for a font in its own order, which draws byte B as glyph B whatever the page.
    bool codePageApplies() const { return signFont_.font().codePage() != message::CodePage::FontOrder; }
    // A font that FreeType reads is read again for the page; when it cannot
    // be, the page changes all the same, the font stays as it was, and the
    // reader's error comes back (a sentence).
    QString setCodePage(message::CodePage page);
    int firstRow() const { return signFont_.firstRow(); }
    void setFirstRow(int row);  // 1 to the font's height

    // The file of the font in use; empty for the built-in font.
    QString fontFile() const { return usingLoaded_ ? loadedFile_ : QString(); }
    // The font loaded last, also while the built-in one is chosen; empty: none.
    const QString &loadedFile() const { return loadedFile_; }
    // What FreeType offers for the font in use; empty for the other fonts.
    std::vector<int> fontSizes() const { return usingLoaded_ ? loadedSizes_ : std::vector<int>(); }
    // The size the font in use was read at: 0 for a font of one size.
    int fontSize() const { return usingLoaded_ && !loadedSizes_.empty() ? loadedSize_ : 0; }
    // A font already read (the command line's, the saved one): `read` from
    // `fileName` for `page` (FontRead::pixelSizes and pixelSize as read).
    // An empty name is the built-in font.
    void setFont(const font::FontRead &read, const QString &fileName, message::CodePage page, int firstRow = 1);
    // The built-in font, or the font loaded last, from its first row; the
    // error when a FreeType font cannot be read anew for the page.
    void useBuiltInFont();
    QString useLoadedFont();
    // Reads `fileName` for the page at `pixelSize` (a bitmap font without
    // that size at its smallest), and draws in it from its first row; the
    // error (a sentence) when it cannot, and the font in use stays.
    QString loadFont(const QString &fileName, int pixelSize);
    // The font in use read again at `pixelSize`; the error when it cannot be.
    QString setFontSize(int pixels);

    // The largest size below the one in use at which the glyphs of `shown`
    // light no more rows than the sign has, and the First row that shows
    // them; nullopt for a font of one size, or when none does.
    std::optional<SizeFit> sizeFit(const QByteArray &shown) const;
    // The font in use read at `fit`'s size, drawn from its First row; the error when it cannot be.
    QString applySizeFit(const SizeFit &fit);
    // The fonts loaded before, newest first.
    const QStringList &recentFonts() const { return recentFonts_; }
    void setRecentFonts(const QStringList &files);
    // A line listed with the checks while the built-in font stands in for a
    // saved font that could not be read; gone once another font is chosen.
    const std::optional<QString> &fontNote() const { return fontNote_; }
    void setFontNote(const std::optional<QString> &note);

    // The choices to save, and the saved ones put back (all but the font,
    // code page and first row, which come through setFont).
    SignChoices choices() const;
    void applyChoices(const SignChoices &choices);
    // The font and code page as they stand were given for this run alone
    // (--font, --code-page): unless the user chooses another, choices()
    // gives the saved ones put back by applyChoices.
    void keepSavedFontOverRun();

Q_SIGNALS:
    void rowsChanged();
    void columnsChanged();
    void colourChanged();
    void speedChanged();
    void memoryBytesChanged();
    // The font, its page, its first row, its file or sizes, or the list of fonts loaded before.
    void fontChanged();
    void codePageChanged(message::CodePage page);
    void fontNoteChanged();

private:
    // The loaded font read again at `pixelSize` for `page`: from the file, or
    // from standard input's bytes kept at the start.
    font::FontRead readLoadedAt(int pixelSize, message::CodePage page) const;
    QString readLoaded(int pixelSize, message::CodePage page);
    QString build(message::CodePage page, int firstRow);

    int rows_ = 8;
    int columns_ = 64;
    QString colour_ = QString::fromLatin1(kColours[0]);
    int speed_ = 30;
    qsizetype memoryBytes_ = 0x10000;
    font::SignFont signFont_;
    font::Font loadedFont_;
    QString loadedFile_;            // empty: no font loaded
    QByteArray loadedInput_;        // standard input's bytes, for a FreeType font read from "-"
    std::vector<int> loadedSizes_;  // what FreeType offers for it; empty for BDF and the text format
    int loadedSize_ = 0;
    message::CodePage loadedPage_ = message::kDefaultCodePage;  // the page a FreeType font was rendered for
    bool loadedForPage_ = false;  // read for loadedPage_: another page reads it anew
    bool usingLoaded_ = false;
    // The loaded font at its smaller sizes for loadedPage_, read once for
    // sizeFit, which the preview asks at every edit while letters are cut.
    mutable std::map<int, font::FontRead> smallerSizes_;
    mutable message::CodePage smallerSizesPage_ = message::kDefaultCodePage;
    QStringList recentFonts_;
    std::optional<QString> fontNote_;
    SignChoices saved_;                 // as applyChoices put them back
    std::optional<FontChoice> runFont_;  // the run's own font and page, standing over the saved ones
};

} // namespace sign
