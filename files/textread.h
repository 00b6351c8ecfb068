#pragma once
// Reading a text file as editor text: plain file reading, no widget, so that
// a run without a window can use it too.
//
// The window reads only regular files, so a device or FIFO can neither block
// it nor feed it forever; the command line reads pipes, FIFOs and devices as
// well, waiting for a writer as cat does. At most one byte past the file's
// limit is read.
//
// Failures throw files::FileError (a file that cannot be opened or read) or
// message::Error (too large), in the texts the error box shows.

#include "files/linebreaks.h"

#include <QByteArray>
#include <QString>

namespace files {

// Which files a read takes.
enum class FileKinds {
    RegularOnly,  // anything else fails as a file that cannot be opened
    Any,          // a folder still fails, with EISDIR
};

// The file's text (one byte a character) with its line breaks as CR LF (files/linebreaks.h).
// Throws "Cannot open file <absolute name>" when it cannot be opened or is
// not of `kinds`, "Text exceeds memo capacity" when it is larger than the
// editor takes, an I/O error on a read error.
// The text ends at the file's first NUL byte; `end`, when given, tells where
// (linebreaks.h), for the caller to say what was left out.
QByteArray readTextFile(const QString &fileName, NulEnd *end = nullptr);
// The same for a name as the system spells it (a command line's bytes), so a
// name that is not valid UTF-8 opens too.
QByteArray readTextFile(const QByteArray &localName, FileKinds kinds = FileKinds::RegularOnly, NulEnd *end = nullptr);
// Standard input read to its end by the same rules, whatever it is (a pipe,
// a terminal, a file).
QByteArray readStandardInput(NulEnd *end = nullptr);

// The same file's bytes as they are, up to its first NUL, by the same rules
// and errors, for a caller that must name a byte by its place in the file
// (a UTF-8 check) before the bytes become editor text; readTextFile is
// editorText(readTextBytes(...)).
QByteArray readTextBytes(const QByteArray &localName, FileKinds kinds, NulEnd *end = nullptr);
QByteArray readStandardInputBytes(NulEnd *end = nullptr);
// A text's bytes as editor text (toEditorText); throws "Text exceeds memo
// capacity" when its line breaks make it longer than the editor takes.
QByteArray editorText(const QByteArray &textBytes);

// A file's bytes, at most `limit` + 1 of them so that the caller can tell a
// file over its limit. The name is as the system spells it. Throws
// files::FileError: openError() or notRegularError() when it cannot be
// opened, inOutError() when a read fails.
QByteArray readFileAtMost(const QByteArray &localName, qsizetype limit, FileKinds kinds);
// Standard input's bytes the same way; errors name it "-".
QByteArray readStandardInputAtMost(qsizetype limit);

} // namespace files
