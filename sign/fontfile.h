#pragma once
// Reading a font file of either kind: BDF when it starts with STARTFONT
// (bdf.h), the program's own text format otherwise (fonttext.h).
//
//   const sign::FontRead read = sign::readFontFile(fileName);
//   if (!read.ok())
//       return showError(read.error);
//
// Errors, each a sentence ending in a full stop: "Cannot open file NAME:
// REASON." (NAME absolute; REASON the system's words, or "Not a regular
// file"), "Cannot read file NAME: REASON.", "Font file too large: more than N
// bytes.", "NAME is a PCF font: convert it to BDF with pcf2bdf.", "NAME is
// compressed: unpack it first (gunzip).", "NAME is not a font (neither BDF
// nor the program's own format)." for a file with a NUL byte, and the
// readers' own, which name the line.

#include "font.h"

#include <QByteArrayView>
#include <QString>

namespace sign {

// More than any bitmap font of 16 dots needs (GNU Unifont's BDF is 20 MiB).
constexpr qint64 kMaxFontFileBytes = qint64(64) << 20;

FontRead readFontFile(const QString &fileName);

// The same for the bytes of a file read elsewhere (at most kMaxFontFileBytes
// + 1 of them, so that a larger file is told): the errors from "Font file too
// large" on, NAME being `name`.
FontRead readFontBytes(QByteArrayView bytes, const QString &name);

} // namespace sign
