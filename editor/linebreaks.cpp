/*
 * Cuts file bytes at the first NUL and writes each line break, be it CR, LF or CR LF, as CR LF.
 */
#include "linebreaks.h"

QByteArray toEditorText(const QByteArray &fileBytes)
{
    const qsizetype nul = fileBytes.indexOf('\0');
    const qsizetype end = nul < 0 ? fileBytes.size() : nul;
    QByteArray text;
    text.reserve(end + end / 16);
    for (qsizetype i = 0; i < end; ++i) {
        const char c = fileBytes.at(i);
        if (c == '\r') {
            text += "\r\n";
            // Takes the LF of a pair along, so "\r\n" stays one break while "\n\r" becomes two.
            if (i + 1 < end && fileBytes.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}
