#pragma once
// The editor's single-byte character set: Windows-1252, with the five codes
// that table leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped to the
// control characters of the same number, so every code 1..255 has exactly one
// character in the editor and comes back unchanged on export.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <functional>

namespace message {

// The editor character for code 0..255.
QChar toChar(unsigned char code);

// The code of an editor character, or -1 when the set has none for it.
int toCode(QChar ch);

// Bytes to editor text, one character per byte.
QString decode(const QByteArray &bytes);

// Editor text to bytes; a character outside the set becomes '?'.
QByteArray encode(const QString &text);

// Text from outside (paste, drop, input method) made fit for the editor:
// CR LF, lone CR or LF and Unicode line/paragraph separators become '\n',
// a NUL ends the text, any other character outside the set becomes '?'.
QString sanitize(const QString &text);

// The walk behind sanitize, for any single-byte page: line breaks and the NUL
// as sanitize takes them, and every other character (a surrogate pair as one,
// a lone surrogate as itself) handed to `fit`, which appends what it becomes
// on the page: itself, the page's character for it, or what stands in for it.
using CharacterFit = std::function<void(QString &out, char32_t ch)>;
QString sanitizeWith(QStringView text, const CharacterFit &fit);

} // namespace message
