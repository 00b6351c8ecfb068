#pragma once
// A text file's bytes as the editor takes them: the text ends at the first
// NUL; CR LF stays, and every CR or LF that is not part of such a pair
// becomes CR LF.

#include <QByteArray>

namespace files {

QByteArray toEditorText(const QByteArray &fileBytes);

} // namespace files
