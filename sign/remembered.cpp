/*
 * Carries the sign's choices between a QSettings file and SignChoices, and decides which of them
 * outlast a run. Loading starts from the defaults and checks the numbers and the colour one by
 * one, so a bad entry there does not spoil the others. keptOverRun() works on the values alone,
 * comparing the font and page at the end of a run with those at its start.
 */
#include "remembered.h"

#include "font/freetype.h"

#include "message/message.h"
#include "message/codepage.h"
#include "font/font.h"
#include "matrix.h"
#include "position.h"
#include "scrollclock.h"

#include <algorithm>

namespace sign {
namespace {

const QString kGroup = QStringLiteral("sign");

// A missing key reads as an empty string, which toInt() refuses, so it gives `fallback` just as a
// value refused by `valid` does.
int number(QSettings &file, const char *key, int fallback, bool (*valid)(int))
{
    bool ok = false;
    const int value = file.value(QLatin1String(key)).toString().toInt(&ok);
    return ok && valid(value) ? value : fallback;
}

} // namespace

// A choice added to the struct belongs here too, or sameChoices() would miss a change to it alone.
bool SignChoices::operator==(const SignChoices &other) const
{
    return rows == other.rows && columns == other.columns && colour == other.colour && speed == other.speed
        && fontFile == other.fontFile && fontSize == other.fontSize && recentFonts == other.recentFonts
        && codePage == other.codePage && firstRow == other.firstRow
        && memoryBytes == other.memoryBytes;
}

SignChoices loadSignChoices(QSettings &file)
{
    SignChoices choices;
    if (file.status() != QSettings::NoError)
        return choices;
    // The group stays open until endGroup(), so the early return for an unreadable file has to
    // come before it.
    file.beginGroup(kGroup);
    choices.rows = number(file, "rows", choices.rows, [](int v) {
        return std::find(std::begin(kRowChoices), std::end(kRowChoices), v) != std::end(kRowChoices);
    });
    choices.columns = number(file, "columns", choices.columns, [](int v) { return v >= kMinColumns && v <= kMaxColumns; });
    choices.speed = number(file, "speed", choices.speed, [](int v) { return v >= kMinSpeed && v <= kMaxSpeed; });
    const QString colour = file.value(QStringLiteral("colour")).toString();
    if (std::any_of(std::begin(kColours), std::end(kColours), [&](const char *name) { return colour == QLatin1String(name); }))
        choices.colour = colour;
    choices.fontFile = file.value(QStringLiteral("font")).toString();
    choices.fontSize = number(file, "fontSize", 0, [](int v) { return v >= font::kMinPixelSize && v <= font::kMaxPixelSize; });
    const QStringList recent = file.value(QStringLiteral("recentFonts")).toStringList();
    // Walked from the oldest to the newest because withRecentFont() puts its file in front: A, B,
    // C goes in as C, B, A and comes out in its old order, without duplicates and cut to the
    // limit.
    for (auto it = recent.crbegin(); it != recent.crend(); ++it)
        if (!it->isEmpty())
            choices.recentFonts = withRecentFont(choices.recentFonts, *it);
    choices.codePage = message::codePageNamed(file.value(QStringLiteral("codePage")).toString());
    choices.firstRow = number(file, "firstRow", choices.firstRow, [](int v) { return v >= 1 && v <= font::kMaxFontHeight; });
    const qsizetype memory = file.value(QStringLiteral("memoryBytes")).toString().toLongLong();
    for (const message::MemorySize &size : message::memorySizes())
        if (size.bytes == memory)
            choices.memoryBytes = memory;
    file.endGroup();
    return choices;
}

bool sameChoices(SignChoices saved, const SignChoices &now)
{
    // Filled in on the copy: operator== would hold an empty optional to differ from the default
    // page.
    if (!saved.codePage)
        saved.codePage = message::kDefaultCodePage;
    return saved == now;
}

void saveSignChoices(QSettings &file, const SignChoices &choices)
{
    file.beginGroup(kGroup);
    file.setValue(QStringLiteral("rows"), choices.rows);
    file.setValue(QStringLiteral("columns"), choices.columns);
    file.setValue(QStringLiteral("colour"), choices.colour);
    file.setValue(QStringLiteral("speed"), choices.speed);
    file.setValue(QStringLiteral("font"), choices.fontFile);
    file.setValue(QStringLiteral("fontSize"), choices.fontSize);
    // An empty list would be written as "@Invalid()".
    if (choices.recentFonts.isEmpty())
        file.remove(QStringLiteral("recentFonts"));
    else
        file.setValue(QStringLiteral("recentFonts"), choices.recentFonts);
    file.setValue(QStringLiteral("codePage"), choices.codePage ? message::codePageName(*choices.codePage) : QString());
    file.setValue(QStringLiteral("firstRow"), choices.firstRow);
    file.setValue(QStringLiteral("memoryBytes"), choices.memoryBytes);
    file.endGroup();
}

QStringList withRecentFont(QStringList recent, const QString &file)
{
    // Removed first, so that a font loaded again moves instead of standing twice: C loaded after
    // A, B, C gives C, A, B.
    recent.removeAll(file);
    recent.prepend(file);
    return recent.mid(0, kRecentFonts);
}

bool FontChoice::operator==(const FontChoice &other) const
{
    return fontFile == other.fontFile && fontSize == other.fontSize && codePage == other.codePage;
}

FontChoice fontChoice(const SignChoices &choices)
{
    return {choices.fontFile, choices.fontSize, choices.codePage};
}

SignChoices keptOverRun(SignChoices now, const SignChoices &saved, const FontChoice &run)
{
    const auto keepSavedFont = [&] {
        // The first row goes with the font it was chosen for.
        if (now.fontFile != saved.fontFile)
            now.firstRow = saved.firstRow;
        // Assigned after the comparison above, which needs the file the run ended with. A run that
        // ends on the saved file keeps its own first row.
        now.fontFile = saved.fontFile;
        now.fontSize = saved.fontSize;
    };
    // Font, size and page must all still be the run's own. If one differs, the user chose it, and
    // `now` is kept, apart from standard input below.
    if (fontChoice(now) == run) {
        keepSavedFont();
        now.codePage = saved.codePage;
    } else if (now.fontFile == QLatin1String("-")) {
        // The page in `now` stays, as it may be the very choice that differs from the run's start.
        keepSavedFont();
    }
    return now;
}

QString goneFontText(const QString &file, const QString &reason)
{
    // The reader's error is a sentence of its own that mostly names the file already.
    QString why = reason.trimmed();
    // The reason goes in parentheses in mid-sentence, where its full stop would be out of place.
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    const QString font = why.contains(file) ? QStringLiteral("The saved font") : QStringLiteral("The font %1").arg(file);
    // One arg() call fills both places, so a "%2" within a file name is not taken for a place to
    // fill.
    return QStringLiteral("%1 cannot be read (%2), so the sign is drawn in the built-in font.").arg(font, why);
}

} // namespace sign
