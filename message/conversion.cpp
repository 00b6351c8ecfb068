#include "conversion.h"

#include "message/charset.h"
#include "message/endmarker.h"
#include "message/message.h"

#include <QHash>

#include <array>

namespace message {

namespace {

// Close forms of characters that Unicode does not decompose into characters
// of these pages. The letters and signs are those of glibc's transliteration
// tables (/usr/share/i18n/locales/translit_neutral and translit_compat);
// quotation marks and dashes become the ASCII mark of their kind, one for
// one, so that a quote stays one character (glibc writes „ as ",,").
struct CloseForm {
    char16_t ch;
    const char *form;
};
// clang-format off
constexpr std::array<CloseForm, 46> kCloseForms = {{
    {u'Ł', "L"}, {u'ł', "l"}, {u'Đ', "D"}, {u'đ', "d"}, {u'Ħ', "H"}, {u'ħ', "h"},
    {u'Ŧ', "T"}, {u'ŧ', "t"}, {u'ı', "i"}, {u'Ø', "O"}, {u'ø', "o"}, {u'Ð', "D"},
    {u'ð', "d"}, {u'Þ', "TH"}, {u'þ', "th"}, {u'Æ', "AE"}, {u'æ', "ae"}, {u'Œ', "OE"},
    {u'œ', "oe"}, {u'ß', "ss"}, {u'ƒ', "f"},
    {u'‐', "-"}, {u'‑', "-"}, {u'‒', "-"}, {u'–', "-"}, {u'—', "-"}, {u'―', "-"}, {u'−', "-"},
    {u'‘', "'"}, {u'’', "'"}, {u'‚', "'"}, {u'‛', "'"}, {u'′', "'"}, {u'´', "'"},
    {u'“', "\""}, {u'”', "\""}, {u'„', "\""}, {u'‟', "\""}, {u'″', "\""},
    {u'‹', "<"}, {u'›', ">"}, {u'•', "o"}, {u'€', "EUR"}, {u'©', "(C)"}, {u'®', "(R)"},
    {u'ˆ', "^"},
}};
// clang-format on

// Characters that show nothing: written as "?", they would put a mark on the
// sign that the text never had (the emoji selector after "❤", a soft hyphen,
// a zero-width joiner), so they are left out.
bool isInvisible(char32_t ch)
{
    return (ch >= 0xFE00 && ch <= 0xFE0F) || (ch >= 0x200B && ch <= 0x200D) || ch == 0x2060 || ch == 0x00AD
        || ch == 0xFEFF;
}

bool onPage(QStringView text, CodePage page)
{
    for (const QChar c : text)
        if (c.isSurrogate() || shownByte(page, c.unicode()) < 0)
            return false;
    return !text.isEmpty();
}

bool isMark(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

QString tableForm(char32_t ch)
{
    for (const CloseForm &entry : kCloseForms)
        if (entry.ch == ch)
            return QString::fromUtf8(entry.form);
    return QString();
}

// Not QString::fromUcs4, which takes a U+FEFF for a byte order mark and leaves it out.
QString fromUcs4(char32_t ch)
{
    if (QChar::requiresSurrogates(ch))
        return QString(QChar(QChar::highSurrogate(ch))) + QChar(QChar::lowSurrogate(ch));
    return QString(QChar(char16_t(ch)));
}

// Counts `from` written as `to`, keeping the order of first places.
class Counter {
public:
    explicit Counter(std::vector<Replacement> *out)
        : out_(out)
    {
    }
    void add(char32_t from, const QString &to)
    {
        if (!out_)
            return;
        const auto it = index_.constFind(from);
        if (it != index_.constEnd()) {
            ++(*out_)[std::size_t(*it)].count;
            return;
        }
        index_.insert(from, out_->size());
        out_->push_back({from, to, 1});
    }

private:
    std::vector<Replacement> *out_;
    QHash<char32_t, std::size_t> index_;
};

// Appends `ch` as `page` has it, or its close form.
void appendFitted(QString &out, char32_t ch, CodePage page, Counter &counter)
{
    // A control character is its byte on every page (CP437 shows its symbol for it).
    if (ch < 0x20 || ch == 0x7F) {
        out += shownChar(page, static_cast<unsigned char>(ch));
        return;
    }
    // A mark that found no letter to compose with is left out with it, as a close form leaves it out.
    if (isInvisible(ch) || (ch < 0x10000 && isMark(QChar(char16_t(ch))) && shownByte(page, ch) < 0)) {
        counter.add(ch, QString());
        return;
    }
    if (ch < 0x10000 && !QChar::isSurrogate(ch) && shownByte(page, ch) >= 0) {
        out += QChar(char16_t(ch));
        return;
    }
    const QString form = closeForm(ch, page);
    counter.add(ch, form);
    out += form;
}

// The UTF-8 sequence at `at`: its code point and length; length 0 when the
// bytes there are not UTF-8 (overlong forms, surrogates and code points
// past U+10FFFF included).
struct Sequence {
    char32_t ch = 0;
    int length = 0;
};

Sequence utf8At(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    int length = 0;
    char32_t ch = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, ch = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, ch = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, ch = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (at + length > bytes.size())
        return {};
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return {};
        ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return {};
    return {ch, length};
}

QString hexBytes(QByteArrayView bytes)
{
    QStringList hex;
    for (const char b : bytes)
        hex << message::hexNumber(static_cast<unsigned char>(b), 2);
    return hex.join(u' ');
}

QString closeFormOnPage(char32_t ch, CodePage page)
{
    // The decomposition, its marks taken off from the last one until the
    // rest, composed again, is on the page: "ǘ" is "ü" where a page has it, else "u".
    QString base = fromUcs4(ch).normalized(QString::NormalizationForm_KD);
    for (;;) {
        const QString composed = base.normalized(QString::NormalizationForm_C);
        // A spacing accent decomposes into a space and its mark: a space is no close form of it.
        if (onPage(composed, page) && !composed.trimmed().isEmpty())
            return composed;
        if (base.isEmpty() || !isMark(base.back()))
            break;
        base.chop(1);
    }
    // The table, for the character itself or for what is left of it ("Ǿ" is "Ø", or "O").
    QString form = tableForm(ch);
    if (onPage(form, page))
        return form;
    form.clear();
    for (const QChar c : base) {
        const QString part = onPage(QString(c), page) ? QString(c) : tableForm(c.unicode());
        if (!onPage(part, page))
            return QStringLiteral("?");
        form += part;
    }
    return form.trimmed().isEmpty() ? QStringLiteral("?") : form;
}

} // namespace

QString closeForm(char32_t ch, CodePage page)
{
    // "①", "１" and "₁" would be "1", the byte that ends the message on the sign.
    const QString form = closeFormOnPage(ch, shownPage(page));
    return form.contains(QLatin1Char(SCROLLHEX_END_MARKER)) ? QStringLiteral("?") : form;
}

QString fitText(QStringView text, CodePage page, std::vector<Replacement> *replacements)
{
    page = shownPage(page);
    Counter counter(replacements);
    // Composed first: "E" and a combining acute are the page's "É".
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    return message::sanitizeWith(composed, [&](QString &out, char32_t ch) { appendFitted(out, ch, page, counter); });
}

Conversion fromUtf8(QByteArrayView utf8, CodePage page)
{
    page = shownPage(page);
    Conversion result;
    QString decoded;
    decoded.reserve(utf8.size());
    qsizetype at = utf8.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < utf8.size()) {
        const Sequence s = utf8At(utf8, at);
        if (s.length == 0) {
            result.invalidAt = at + 1;
            break;
        }
        if (s.ch == QChar::LineSeparator || s.ch == QChar::ParagraphSeparator)
            decoded += u'\n';
        else
            decoded += fromUcs4(s.ch);
        at += s.length;
    }
    // Composed first: "E" and a combining acute are the page's "É".
    decoded = decoded.normalized(QString::NormalizationForm_C);
    Counter counter(&result.replacements);
    QString text;
    text.reserve(decoded.size());
    for (const char32_t ch : decoded.toUcs4())
        appendFitted(text, ch, page, counter);
    result.bytes = encodeText(text, page);
    return result;
}

std::optional<Utf8Hint> utf8Hint(QByteArrayView bytes, CodePage page)
{
    std::optional<Utf8Hint> hint;
    for (qsizetype at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const Sequence s = utf8At(bytes, at);
        if (s.length == 0)
            return std::nullopt;
        if (!hint) {
            const QByteArrayView seq = bytes.sliced(at, s.length);
            hint = Utf8Hint{at,
                            QStringLiteral("The text looks like UTF-8: \"%1\" is %2 bytes here (%3), shown as \"%4\". "
                                           "Convert it to %5?")
                                .arg(fromUcs4(s.ch))
                                .arg(s.length)
                                .arg(hexBytes(seq), decodeText(seq, page), codePageName(shownPage(page)))};
        }
        at += s.length;
    }
    return hint;
}

QString replacedText(const std::vector<Replacement> &replacements)
{
    QStringList parts;
    for (const Replacement &r : replacements) {
        if (r.to.isEmpty())  // shows nothing in quotes: named by its number
            parts << QStringLiteral("U+%1 dropped (%2)").arg(message::hexNumber(uint(r.from), 4)).arg(r.count);
        else
            parts << QStringLiteral("\"%1\" → \"%2\" (%3)").arg(fromUcs4(r.from), r.to).arg(r.count);
    }
    return QStringLiteral("Replaced: ") + parts.join(QStringLiteral(", ")) + u'.';
}

QString replacementWarning(const Replacement &replacement, CodePage page)
{
    if (replacement.to.isEmpty())
        return QStringLiteral("U+%1 shows nothing (an invisible character or a lone accent), dropped")
            .arg(message::hexNumber(uint(replacement.from), 4));
    return QStringLiteral("\"%1\" (U+%2) is not in %3, written as \"%4\"")
        .arg(fromUcs4(replacement.from),
             message::hexNumber(uint(replacement.from), 4),
             codePageName(shownPage(page)), replacement.to);
}

QString notUtf8Text(qsizetype byte)
{
    return QStringLiteral("not UTF-8 at byte %1").arg(byte);
}

} // namespace message
