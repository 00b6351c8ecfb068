#pragma once
// Text from outside (UTF-8 files, the clipboard) brought into a code page:
// composed first (Unicode NFC), each character the page has becomes its
// byte, any other its close form (Unicode decomposition, then a small
// table) or '?'; characters that show nothing (U+FE0F, U+200B, a soft
// hyphen, ...) and accents left without a letter are dropped. No close form
// holds the end marker: "①" is "?", not "1".
//
//   const message::Conversion c = message::fromUtf8(fileBytes, page);
//   if (c.invalidAt >= 0)
//       fail(message::notUtf8Text(c.invalidAt));              // "not UTF-8 at byte 7"
//   for (const message::Replacement &r : c.replacements)
//       warn(message::replacementWarning(r, page));           // one line per character
//   use(c.bytes);
//
//   if (const auto hint = message::utf8Hint(messageBytes, page))   // the message's check
//       offer(hint->text);                                 // "The text looks like UTF-8: ..."
//
// Line breaks and control characters pass as they are; a byte order mark at
// the very start of UTF-8 text is left out.

#include "message/codepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace message {

// One character the page lacks, what it was written as, and how often.
struct Replacement {
    char32_t from = 0;
    QString to;  // characters of the page: the close form, or "?"; "" when dropped
    qsizetype count = 0;
    bool operator==(const Replacement &o) const { return from == o.from && to == o.to && count == o.count; }
};

struct Conversion {
    QByteArray bytes;
    std::vector<Replacement> replacements;  // in the order of their first place
    qsizetype invalidAt = -1;  // the byte (from 1) where the input stops being UTF-8; -1 when it is UTF-8
};

// What a character the page lacks is written as on `page`: its close form
// where there is one, else "?".
QString closeForm(char32_t ch, CodePage page);

// `text` in the characters of `page` as the editor holds them: line breaks
// (CR LF, CR, LF, U+2028, U+2029) become '\n', a NUL ends the text, a
// character the page lacks becomes its close form. Each replaced character
// is counted into `replacements` when given.
QString fitText(QStringView text, CodePage page, std::vector<Replacement> *replacements = nullptr);

// UTF-8 bytes as the bytes of `page`, the characters it lacks replaced;
// line breaks are kept as they are. Stops at the first byte that is not
// UTF-8 (invalidAt), with the bytes converted up to there.
Conversion fromUtf8(QByteArrayView utf8, CodePage page);

// Whether `bytes` are UTF-8 throughout and hold a character of two or more
// bytes: then the first such character, its bytes, and what `page` shows for them.
struct Utf8Hint {
    qsizetype index = 0;  // of its first byte, from 0
    QString text;  // The text looks like UTF-8: "Ü" is 2 bytes here (C3 9C), shown as "Ãœ". Convert it to Windows-1252?
};
std::optional<Utf8Hint> utf8Hint(QByteArrayView bytes, CodePage page);

// Replaced: "Ł" → "L" (2), "→" → "?" (1), U+FE0F dropped (1).
QString replacedText(const std::vector<Replacement> &replacements);

// "Ł" (U+0141) is not in Windows-1252, written as "L"
// U+FE0F shows nothing (an invisible character or a lone accent), dropped
QString replacementWarning(const Replacement &replacement, CodePage page);

// not UTF-8 at byte B
QString notUtf8Text(qsizetype byte);

} // namespace message
