/*
 * Decides by character code alone what may be typed, words the refusal, and puts the space on a
 * list's last line.
 */
#include "typingfilter.h"

namespace typingfilter {

bool allowed(unsigned char code)
{
    // 'a' is 97, outside 65 to 90, and so refused.
    return code == 8 || code == 9 || code == 13 || code == ' ' || (code >= 'A' && code <= 'Z');
}

QString refusalNotice(unsigned char code)
{
    return QStringLiteral("Sorry, only uppercase letters allowed! (key: %1)").arg(code);
}

void addClosingSpace(TStrings &lines)
{
    const int last = lines.Count() - 1;
    lines.Put(last, lines.Get(last) + ' ');
}

} // namespace typingfilter
