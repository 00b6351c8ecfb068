#pragma once
// Reading a font file of any kind: one that FreeType reads (TrueType,
// OpenType, OTB, PCF, gzip: freetype.h) at a pixel size for a code page's
// bytes, BDF when it starts with STARTFONT (bdf.h), the program's own text
// format otherwise (fonttext.h). The size and the page matter only to
// FreeType's fonts, which are rendered for them.
//
//   const font::FontRead read = font::readFontFile(fileName);
//   if (!read.ok())
//       return showError(read.error);
//
// Errors, each a sentence ending in a full stop: "Cannot open file NAME:
// REASON." (NAME absolute; REASON the system's words, or "Not a regular
// file"), "Cannot read file NAME: REASON.", "Font file too large: more than N
// bytes.", "NAME is not a font (neither BDF nor the program's own format)."
// for a file with a NUL byte, and the readers' own.
//
// Both front ends read a font file the same way: a regular file only (a
// FIFO would block the open, a device feed it forever), through files/.

#include "font.h"

#include <QByteArrayView>
#include <QString>

namespace font {

// More than any bitmap font of 16 dots needs (GNU Unifont's BDF is 20 MiB).
constexpr qint64 kMaxFontFileBytes = qint64(64) << 20;

FontRead readFontFile(const QString &fileName, int pixelSize = 0, message::CodePage page = message::kDefaultCodePage);

// The same for a name as the system spells it ("-" for standard input),
// which throws files::FileError for a file that cannot be read; the readers'
// errors call the font `name`.
FontRead readFontFile(const QByteArray &localName, const QString &name, int pixelSize, message::CodePage page);

// The same for the bytes of a file read elsewhere (at most kMaxFontFileBytes
// + 1 of them, so that a larger file is told): the errors from "Font file too
// large" on, NAME being `name`.
FontRead readFontBytes(QByteArrayView bytes, const QString &name, int pixelSize = 0,
                       message::CodePage page = message::kDefaultCodePage);

} // namespace font
