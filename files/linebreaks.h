#pragma once
// A text file's bytes as the editor takes them: the text ends at the first
// NUL; CR LF stays, and every CR or LF that is not part of such a pair
// becomes CR LF.

#include <QByteArray>
#include <QString>

namespace files {

QByteArray toEditorText(const QByteArray &fileBytes);

// Where a text file's text ends before the file does: at its first NUL byte.
struct NulEnd {
    qsizetype nulByte = 0;  // the NUL's byte number, counted from 1; 0: no NUL
    qsizetype leftOut = 0;  // the bytes after it, which the text leaves out
};
NulEnd nulEnd(const QByteArray &fileBytes);

// "the text ends at a NUL byte (byte B); N bytes after it are left out", for
// the command line's warning after the file's name and, as a sentence, the
// window's notice.
QString nulEndText(const NulEnd &end);

} // namespace files
