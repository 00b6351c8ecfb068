#pragma once
// The sign's choices that the window keeps between runs in the user's
// configuration file: the preview's rows, columns, colour and speed, its
// font (the file) and the last fonts loaded, the code page and the memory
// size. Never the text, the record size or anything of the editor's start.
// A value that makes no sense, or a file that cannot be read as settings,
// gives the default.

#include "message/codepage.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

namespace sign {

struct SignChoices {
    int rows = 8;
    int columns = 64;
    QString colour = QStringLiteral("Red");
    int speed = 30;               // columns a second
    QString fontFile;             // empty: the built-in font
    int fontSize = 0;             // pixels, for a font that FreeType reads; 0: none chosen
    QStringList recentFonts;      // the last fonts loaded, newest first
    std::optional<message::CodePage> codePage;  // saved by its name (message::codePageName); none: the default
    int firstRow = 1;             // the font's first row the sign shows (SignFont::firstRow)
    qsizetype memoryBytes = 0x10000;

    bool operator==(const SignChoices &other) const;
};

// The Font box lists this many fonts loaded before.
constexpr int kRecentFonts = 5;

SignChoices loadSignChoices(QSettings &file);
// Whether saving `now` over `saved` (as loaded) would change no choice: no
// code page saved is the default page.
bool sameChoices(SignChoices saved, const SignChoices &now);
void saveSignChoices(QSettings &file, const SignChoices &choices);

// `recent` with `file` first, once, and at most kRecentFonts.
QStringList withRecentFont(QStringList recent, const QString &file);

// A font and code page as the choices name them.
struct FontChoice {
    QString fontFile;
    int fontSize = 0;
    std::optional<message::CodePage> codePage;
    bool operator==(const FontChoice &other) const;
};
FontChoice fontChoice(const SignChoices &choices);

// The choices to save after a run that was given its font or code page
// (--font, --code-page) for itself alone: `saved`'s font, size, code page
// and first row, unless the user chose another font or page in the run
// (`now` no longer has `run`, the run's own at its start). Standard input
// ("-") is never kept as the font: a later run could not read it again.
SignChoices keptOverRun(SignChoices now, const SignChoices &saved, const FontChoice &run);

// The check line when the saved font cannot be read any more:
// "The saved font cannot be read (Cannot open file FILE: No such file or
// directory), so the sign is drawn in the built-in font."; "The font FILE
// cannot be read (REASON), ..." when the reason does not name the file.
QString goneFontText(const QString &file, const QString &reason);

} // namespace sign
