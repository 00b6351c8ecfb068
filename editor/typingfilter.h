#pragma once
// What may be typed: capital letters, space, Enter, Backspace and Tab. Every
// other character is refused with a notice that names its code. Enter first
// closes the message's last line with a space.

#include "vcl/classes.h"

#include <QString>

namespace typingfilter {

bool allowed(unsigned char code);

// "Sorry, only uppercase letters allowed! (key: 97)"
QString refusalNotice(unsigned char code);

// Appends a space to the last line (a final empty line does not count). The
// caret ends up after it with nothing selected, so the line break of the
// Enter goes there, wherever the caret stood before.
void addClosingSpace(TStrings &lines);

} // namespace typingfilter
