/*
 * Holds the preview's settings and signals when one changes. Font and page changes meet in
 * build(), which makes `signFont_` from the built-in font or from the loaded one. The loaded
 * font's fields outlive a switch to the built-in font, so useLoadedFont() can go back to it.
 * applyChoices() and choices() are the way in and out for the saved settings;
 * keepSavedFontOverRun() makes choices() give the saved font and page for as long as the run's own
 * are unchanged.
 */
#include "signmodel.h"

#include "message/message.h"
#include "font/fontfile.h"
#include "matrix.h"
#include "position.h"
#include "message/error.h"

#include <algorithm>
#include <iterator>

namespace sign {

SignModel::SignModel(QObject *parent)
    : QObject(parent)
{
}

void SignModel::setRows(int rows)
{
    if (rows == rows_ || std::find(std::begin(kRowChoices), std::end(kRowChoices), rows) == std::end(kRowChoices))
        return;
    rows_ = rows;
    Q_EMIT rowsChanged();
}

void SignModel::setColumns(int columns)
{
    // Clamped before the comparison, so asking for 500 on a sign already at 256 emits nothing.
    columns = std::clamp(columns, kMinColumns, kMaxColumns);
    if (columns == columns_)
        return;
    columns_ = columns;
    Q_EMIT columnsChanged();
}

void SignModel::setColour(const QString &name)
{
    if (name == colour_ || std::none_of(std::begin(kColours), std::end(kColours),
                                        [&](const char *colour) { return name == QLatin1String(colour); }))
        return;
    colour_ = name;
    Q_EMIT colourChanged();
}

void SignModel::setSpeed(int columnsPerSecond)
{
    columnsPerSecond = std::clamp(columnsPerSecond, kMinSpeed, kMaxSpeed);
    if (columnsPerSecond == speed_)
        return;
    speed_ = columnsPerSecond;
    Q_EMIT speedChanged();
}

void SignModel::setMemoryBytes(qsizetype bytes)
{
    const auto &sizes = message::memorySizes();
    if (bytes == memoryBytes_
        || std::none_of(sizes.begin(), sizes.end(), [&](const message::MemorySize &size) { return size.bytes == bytes; }))
        return;
    memoryBytes_ = bytes;
    Q_EMIT memoryBytesChanged();
}

// The loaded file read anew at `pixelSize` for `page` (a FreeType font is
// rendered for both); the error when it cannot be, and the font stays.
font::FontRead SignModel::readLoadedAt(int pixelSize, message::CodePage page) const
{
    // Standard input cannot be read a second time, so the bytes kept from its first reading are
    // used; a file is opened again and may have changed or gone since.
    return loadedFile_ == QLatin1String("-") ? font::readFontBytes(loadedInput_, loadedFile_, pixelSize, page)
                                             : font::readFontFile(loadedFile_, pixelSize, page);
}

QString SignModel::readLoaded(int pixelSize, message::CodePage page)
{
    const font::FontRead read = readLoadedAt(pixelSize, page);
    // Dropped even if this reading failed, so that sizeFit() reads the sizes anew.
    smallerSizes_.clear();
    // No `loaded` field but the kept sizes has been touched yet, so build() can go on with the old
    // font.
    if (!read.ok())
        return message::withFullStop(read.error);
    loadedFont_ = read.font;
    loadedSizes_ = read.pixelSizes;
    loadedSize_ = read.pixelSize;
    loadedPage_ = page;
    // True when the reading depends on the page; build() then reads the font again for another
    // page.
    loadedForPage_ = !read.pixelSizes.empty() || read.pageMeasured;
    return {};
}

QString SignModel::build(message::CodePage page, int firstRow)
{
    QString error;
    // A FreeType font has the glyphs of the page it was rendered for, a tall
    // BDF font the rows of the page it was measured for.
    if (usingLoaded_ && loadedForPage_ && page != loadedPage_) {
        error = readLoaded(loadedSize_, page);
        if (!error.isEmpty())
            loadedPage_ = page;  // refused once: the font in use stays, without asking again
    }
    const font::Font font = usingLoaded_ ? loadedFont_ : font::Font();
    // Asked before `signFont_` is replaced, as the comparison below needs the page in use until
    // now.
    const message::CodePage before = codePage();
    // A font read at another size or for another page may have other rows.
    signFont_ = font::SignFont(font, page, std::clamp(firstRow, 1, font.height()));
    if (page != before)
        Q_EMIT codePageChanged(page);
    Q_EMIT fontChanged();
    return error;
}

// The page changes even when an error comes back: the font that could not be read for it stays in
// use.
QString SignModel::setCodePage(message::CodePage page)
{
    return build(page, firstRow());
}

void SignModel::setFirstRow(int row)
{
    // The page stays the same, so build() has no cause to read the font again.
    if (row != firstRow())
        build(codePage(), row);
}

// `read` has to be a successful reading. An empty `fileName` selects the built-in font and leaves
// the loaded one for useLoadedFont().
void SignModel::setFont(const font::FontRead &read, const QString &fileName, message::CodePage page, int firstRow)
{
    usingLoaded_ = !fileName.isEmpty();
    if (usingLoaded_) {
        loadedFont_ = read.font;
        loadedFile_ = fileName;
        loadedInput_ = read.standardInput;
        smallerSizes_.clear();
        loadedSizes_ = read.pixelSizes;
        loadedSize_ = read.pixelSize;
        loadedPage_ = page;
        loadedForPage_ = !read.pixelSizes.empty() || read.pageMeasured;
    }
    build(page, firstRow);
}

void SignModel::useBuiltInFont()
{
    usingLoaded_ = false;
    setFontNote(std::nullopt);
    build(codePage(), 1);
}

QString SignModel::useLoadedFont()
{
    // With no font loaded so far, the built-in one stays in use.
    usingLoaded_ = !loadedFile_.isEmpty();
    setFontNote(std::nullopt);
    // The page may have changed while the built-in font was in use; build() then reads the loaded
    // font again, and that can fail.
    return build(codePage(), 1);
}

QString SignModel::loadFont(const QString &fileName, int pixelSize)
{
    const message::CodePage page = codePage();
    font::FontRead read = font::readFontFile(fileName, pixelSize, page);
    // A failed reading can still list the font's sizes: if 13 was asked for and 16 and 32 are
    // listed, 16 is tried. A listed size that failed is not tried again.
    if (!read.ok() && !read.pixelSizes.empty()
        && std::find(read.pixelSizes.begin(), read.pixelSizes.end(), pixelSize) == read.pixelSizes.end())
        read = font::readFontFile(fileName, read.pixelSizes.front(), page);
    if (!read.ok()) {
        // A font that cannot be read is no choice to offer again.
        QStringList recent = recentFonts_;
        recent.removeAll(fileName);
        setRecentFonts(recent);
        return read.error;  // a sentence already
    }
    // Set without setRecentFonts(), because setFont() below ends in fontChanged anyway.
    recentFonts_ = withRecentFont(recentFonts_, fileName);
    setFontNote(std::nullopt);
    setFont(read, fileName, page, 1);
    return {};
}

QString SignModel::setFontSize(int pixels)
{
    if (!usingLoaded_ || loadedSizes_.empty() || pixels == loadedSize_)
        return {};
    const QString error = readLoaded(pixels, codePage());
    // Runs after a failure too: the old font stays, and fontChanged lets listeners return to the
    // size in use.
    build(codePage(), firstRow());
    return error;
}

// Finds the largest size below the present one at which the lit rows of `shown` fit the sign.
// Readings, failed ones included, are kept in `smallerSizes_`, so a question about another text
// need not read the same sizes again.
std::optional<SizeFit> SignModel::sizeFit(const QByteArray &shown) const
{
    std::vector<int> smaller;
    for (const int size : fontSizes())
        if (size < loadedSize_)
            smaller.push_back(size);
    // Reverse iterators sort downwards: 12, 24, 16 becomes 24, 16, 12, and the first fit found is
    // the largest.
    std::sort(smaller.rbegin(), smaller.rend());
    // Kept readings hold for one page. A new font clears them elsewhere; a new page is noticed
    // here.
    if (smallerSizesPage_ != codePage()) {
        smallerSizes_.clear();
        smallerSizesPage_ = codePage();
    }
    for (const int size : smaller) {
        auto known = smallerSizes_.find(size);
        if (known == smallerSizes_.end())
            known = smallerSizes_.emplace(size, readLoadedAt(size, codePage())).first;
        const font::FontRead &read = known->second;
        if (!read.ok())
            continue;
        const std::optional<FontRows> lit = litRows(shown, font::SignFont(read.font, codePage()));
        // Both ends count: lit rows 3 to 10 are 8 rows, which fit a sign of 8 when it starts from
        // row 3.
        if (lit && lit->last - lit->first + 1 <= rows_)
            return SizeFit{size, lit->first};
    }
    return std::nullopt;
}

QString SignModel::applySizeFit(const SizeFit &fit)
{
    if (!usingLoaded_ || loadedSizes_.empty())
        return {};
    const QString error = readLoaded(fit.pixelSize, codePage());
    // fit.firstRow was measured at the new size, so after a failed reading the old font keeps its
    // old first row.
    build(codePage(), error.isEmpty() ? fit.firstRow : firstRow());
    return error;
}

void SignModel::setRecentFonts(const QStringList &files)
{
    if (files == recentFonts_)
        return;
    recentFonts_ = files;
    Q_EMIT fontChanged();
}

void SignModel::setFontNote(const std::optional<QString> &note)
{
    if (note == fontNote_)
        return;
    fontNote_ = note;
    Q_EMIT fontNoteChanged();
}

SignChoices SignModel::choices() const
{
    SignChoices choices;
    choices.rows = rows_;
    choices.columns = columns_;
    choices.colour = colour_;
    choices.speed = speed_;
    choices.fontFile = fontFile();
    choices.fontSize = fontSize();
    choices.recentFonts = recentFonts_;
    choices.codePage = codePage();
    choices.firstRow = firstRow();
    choices.memoryBytes = memoryBytes_;
    // The built-in font stands in for a saved font that could not be read:
    // the saved one stays chosen until the user chooses another.
    if (fontNote_ && !usingLoaded_) {
        choices.fontFile = saved_.fontFile;
        choices.fontSize = saved_.fontSize;
        choices.firstRow = saved_.firstRow;
    }
    return runFont_ ? keptOverRun(choices, saved_, *runFont_) : choices;
}

void SignModel::applyChoices(const SignChoices &choices)
{
    // Stored before the setters, whose signals may lead a listener to ask for choices(). The font,
    // its size, its first row and the code page are kept here without being applied.
    saved_ = choices;
    setRows(choices.rows);
    setColumns(choices.columns);
    setColour(choices.colour);
    setSpeed(choices.speed);
    setRecentFonts(choices.recentFonts);
    setMemoryBytes(choices.memoryBytes);
}

// Call it once the run's font and page are in place and applyChoices() has stored the saved ones:
// choices() later compares against what stands now.
void SignModel::keepSavedFontOverRun()
{
    runFont_.reset();  // the choices as they stand, not as they would be kept
    runFont_ = fontChoice(choices());
}

} // namespace sign

#include "moc_signmodel.cpp"
