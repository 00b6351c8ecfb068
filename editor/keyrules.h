#pragma once
// Which characters a key press types, as codes of the editor's character set.
// The rules follow the keys, not the text Qt attaches to the event, because
// that text differs between a real X server and synthesized events (under X
// Ctrl+C carries "\x03", from QTest it carries "c").
//
//   Enter, Shift+Enter, keypad Enter   13      Ctrl+Enter        10
//   Backspace                          8       Ctrl+Backspace    127
//   Esc                                27      Ctrl+A .. Ctrl+Z  1 .. 26
//   Ctrl+[  Ctrl+\  Ctrl+]  Ctrl+^  Ctrl+_   27 28 29 30 31
//   Ctrl+{  Ctrl+|  Ctrl+}  Ctrl+~  Ctrl+/   27 28 29 30 31
//   Ctrl+3  Ctrl+4  Ctrl+5  Ctrl+6  Ctrl+7   27 28 29 30 31
//   Ctrl+8                             127
//   printable text                     its codes; '?' (63) for a character outside the set
//
// The Ctrl rows are what X makes of these keys. Tab moves the focus and types
// nothing here; Ctrl+2, Ctrl+@, Ctrl+Space and Ctrl+` (code 0, no character),
// other Ctrl, Alt or Meta combinations, and keys without printable text
// (arrows, Delete, F-keys), type nothing.

#include <QByteArray>
#include <QString>
#include <Qt>

namespace keyrules {

QByteArray typedCodes(int key, Qt::KeyboardModifiers modifiers, const QString &text);

// The codes of typed or committed text (input method, compose), one per
// character: its code in the set, or 63 ('?') when the set has none for it,
// a surrogate pair counting as one character.
QByteArray codesOf(const QString &text);

} // namespace keyrules
