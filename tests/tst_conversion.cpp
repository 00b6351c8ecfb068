#include "message/conversion.h"

#include <QTest>

#include <iconv.h>

using message::CodePage;

// Lets CodePage be a column type, since the test tables store their cells by metatype. The macro
// has to stand at global scope with the qualified name.
Q_DECLARE_METATYPE(message::CodePage)

class TestConversion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void charactersAPageLacksBecomeTheirCloseForm_data();
    void charactersAPageLacksBecomeTheirCloseForm();
    void utf8TextBecomesIconvsBytesWithTheReplacementsListed_data();
    void utf8TextBecomesIconvsBytesWithTheReplacementsListed();
    void composedInvisibleAndEndMarkerFormsAreHandled_data();
    void composedInvisibleAndEndMarkerFormsAreHandled();
    void inputThatIsNotUtf8IsFoundAtItsByte_data();
    void inputThatIsNotUtf8IsFoundAtItsByte();
    void messageThatLooksLikeUtf8IsPointedOut_data();
    void messageThatLooksLikeUtf8IsPointedOut();
    void pastedTextIsFittedToThePage_data();
    void pastedTextIsFittedToThePage();
    void replacementsAreToldInTheirWords();
};

namespace {

// What glibc's iconv makes of UTF-8 `text` in `page`; fails the test when it refuses.
QByteArray iconvBytes(const QByteArray &text, const char *page)
{
    // iconv_open takes the target first and the source second.
    const iconv_t cd = iconv_open(page, "UTF-8");
    if (cd == iconv_t(-1))
        return "iconv_open failed";
    // The buffer cannot run short: the pages used here write one byte per character, and UTF-8
    // needs at least one. "€" is 3 bytes in and 1 byte out.
    QByteArray out(text.size() + 16, Qt::Uninitialized);
    // iconv's signature wants a non-const pointer, but it only moves the pointer and leaves the
    // text alone.
    char *in = const_cast<char *>(text.constData());
    std::size_t inLeft = std::size_t(text.size());
    char *outPtr = out.data();
    std::size_t outLeft = std::size_t(out.size());
    // A character the page lacks makes iconv fail here, so callers must pass text whose
    // replacements are already made.
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Closed before the result is looked at, so that the failing path releases the descriptor too.
    iconv_close(cd);
    if (done == std::size_t(-1))
        return "iconv refused";
    // outLeft is the room not used. For "€" the buffer has 19 bytes and 18 are left, so 1 byte is
    // kept.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

void TestConversion::charactersAPageLacksBecomeTheirCloseForm_data()
{
    // A cell must have exactly its column's type, hence the u suffix on the code points below; a
    // plain 0x141 would be an int and stop the run.
    QTest::addColumn<uint>("ch");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("form");
    const CodePage w = CodePage::Windows1252, l1 = CodePage::Iso8859_1, l9 = CodePage::Iso8859_15, pc = CodePage::Cp437;
    // Unicode gives U+0141 no decomposition, so taking off accents cannot lead to "L".
    QTest::newRow("L with stroke, from the table") << 0x141u << w << QStringLiteral("L");
    QTest::newRow("o double acute, decomposed") << 0x151u << w << QStringLiteral("o");
    QTest::newRow("C caron") << 0x10Cu << l1 << QStringLiteral("C");
    QTest::newRow("u ring") << 0x16Fu << l9 << QStringLiteral("u");
    QTest::newRow("en dash") << 0x2013u << l1 << QStringLiteral("-");
    QTest::newRow("low double quote") << 0x201Eu << l1 << QStringLiteral("\"");
    QTest::newRow("euro") << 0x20ACu << l1 << QStringLiteral("EUR");
    // A close form may be longer than one character; U+2026 decomposes into three full stops.
    QTest::newRow("ellipsis, compatibility form") << 0x2026u << l9 << QStringLiteral("...");
    QTest::newRow("ligature fi") << 0xFB01u << w << QStringLiteral("fi");
    // Only as much is taken off as the page demands: U+01D8 is "ü" plus an acute, and CP437 has
    // "ü", so it does not go down to "u".
    QTest::newRow("u diaeresis acute keeps the diaeresis") << 0x1D8u << pc << QStringLiteral("ü");
    QTest::newRow("E circumflex on the PC") << 0xCAu << pc << QStringLiteral("E");
    QTest::newRow("O slash on the PC") << 0xD8u << pc << QStringLiteral("O");
    // This takes two steps: without the acute it is "Ø", which CP437 lacks as well, and that leads
    // to "O".
    QTest::newRow("O slash acute on the PC") << 0x1FEu << pc << QStringLiteral("O");
    // Unicode's compatibility form of U+00B4 is a space with a combining acute. Following it
    // blindly would give a space, as it would for U+00A8 in the next row.
    QTest::newRow("acute accent is no space") << 0xB4u << pc << QStringLiteral("'");
    QTest::newRow("diaeresis alone") << 0xA8u << pc << QStringLiteral("?");
    QTest::newRow("arrow") << 0x2192u << w << QStringLiteral("?");
    QTest::newRow("CJK") << 0x4E2Du << w << QStringLiteral("?");
    QTest::newRow("emoji, beyond 16 bits") << 0x1F600u << l9 << QStringLiteral("?");
    QTest::newRow("circled one is no end marker") << 0x2460u << w << QStringLiteral("?");
    QTest::newRow("fullwidth one is no end marker") << 0xFF11u << l1 << QStringLiteral("?");
    QTest::newRow("subscript one is no end marker") << 0x2081u << pc << QStringLiteral("?");
    QTest::newRow("fullwidth two stays a two") << 0xFF12u << w << QStringLiteral("2");
    QTest::newRow("font order writes Windows-1252") << 0x141u << CodePage::FontOrder << QStringLiteral("L");
}

void TestConversion::charactersAPageLacksBecomeTheirCloseForm()
{
    QFETCH(uint, ch);
    QFETCH(CodePage, page);
    QFETCH(QString, form);
    QCOMPARE(message::closeForm(ch, page), form);
}

void TestConversion::utf8TextBecomesIconvsBytesWithTheReplacementsListed_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("iconvName");
    QTest::addColumn<QString>("input");
    // The input as iconv gets it: the characters the page lacks already replaced.
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("list");
    const QString text = QStringLiteral("GRÜSSE 20 °C – Ça coûte 5 €, «œuvre»\r\n"
                                        "Łódź: zażółć gęślą jaźń. Łeba → Příliš žluťoučký kůň\n");
    // The list has one entry per character, in order of first appearance, with its count: "Ł"
    // stands in "Łódź" and "Łeba", so it gets 2. Characters the page has, such as "ó" and "ž",
    // stay and are not listed.
    QTest::newRow("Windows-1252") << CodePage::Windows1252 << QByteArray("WINDOWS-1252") << text
                                  << QStringLiteral("GRÜSSE 20 °C – Ça coûte 5 €, «œuvre»\r\n"
                                                    "Lódz: zazólc gesla jazn. Leba ? Príliš žlutoucký kun\n")
                                  << QStringLiteral("Replaced: \"Ł\" → \"L\" (2), \"ź\" → \"z\" (2), \"ż\" → \"z\" (1), "
                                                    "\"ł\" → \"l\" (1), \"ć\" → \"c\" (1), \"ę\" → \"e\" (1), "
                                                    "\"ś\" → \"s\" (1), \"ą\" → \"a\" (1), \"ń\" → \"n\" (1), "
                                                    "\"→\" → \"?\" (1), \"ř\" → \"r\" (1), \"ť\" → \"t\" (1), "
                                                    "\"č\" → \"c\" (1), \"ů\" → \"u\" (1), \"ň\" → \"n\" (1).");
    // Both quotes turn into the same sign but are listed apart, because entries go by the original
    // character.
    QTest::newRow("ISO-8859-1") << CodePage::Iso8859_1 << QByteArray("ISO-8859-1") << QStringLiteral("5 € – „gut“ œ")
                                << QStringLiteral("5 EUR - \"gut\" oe")
                                << QStringLiteral("Replaced: \"€\" → \"EUR\" (1), \"–\" → \"-\" (1), \"„\" → \"\"\" (1), "
                                                  "\"“\" → \"\"\" (1), \"œ\" → \"oe\" (1).");
    // ISO-8859-15 has the euro sign where ISO-8859-1 has "¤", so here "€" stays and "¤" is lost.
    QTest::newRow("ISO-8859-15") << CodePage::Iso8859_15 << QByteArray("ISO-8859-15")
                                 << QStringLiteral("5 € œ Š ¤") << QStringLiteral("5 € œ Š ?")
                                 << QStringLiteral("Replaced: \"¤\" → \"?\" (1).");
    QTest::newRow("CP437") << CodePage::Cp437 << QByteArray("IBM437") << QStringLiteral("Äpfel ÿ Ê ½ ░ Ø")
                           << QStringLiteral("Äpfel ÿ E ½ ░ O")
                           << QStringLiteral("Replaced: \"Ê\" → \"E\" (1), \"Ø\" → \"O\" (1).");
}

void TestConversion::utf8TextBecomesIconvsBytesWithTheReplacementsListed()
{
    QFETCH(CodePage, page);
    QFETCH(QByteArray, iconvName);
    QFETCH(QString, input);
    QFETCH(QString, replaced);
    QFETCH(QString, list);
    const message::Conversion c = message::fromUtf8(input.toUtf8(), page);
    // -1 means the whole input was valid UTF-8. The cast is there because QCOMPARE wants the same
    // type on both sides.
    QCOMPARE(c.invalidAt, qsizetype(-1));
    QCOMPARE(c.bytes, iconvBytes(replaced.toUtf8(), iconvName.constData()));
    QCOMPARE(message::replacedText(c.replacements), list);
}

void TestConversion::composedInvisibleAndEndMarkerFormsAreHandled_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("list");
    const CodePage w = CodePage::Windows1252;
    // U+0308 joins the "U" before it and gives byte DC. Composing loses nothing, so the list stays
    // empty.
    QTest::newRow("decomposed letters composed") << QByteArray("GRU\xCC\x88SSE CAFE\xCC\x81\n") << w
                                                 << QByteArray("GR\xDCSSE CAF\xC9\n") << QString();
    // The literal is split because a \x escape swallows every hex digit after it, and the "A"
    // would become part of the number. Other literals here are split for the same reason.
    QTest::newRow("composed on the PC") << QByteArray("C\xCC\xA7" "A") << CodePage::Cp437 << QByteArray("\x80" "A")
                                        << QString();
    // Composing comes before replacing, so the list names "Č" once instead of a plain "C" and a
    // dropped accent.
    QTest::newRow("composed, then its close form") << QByteArray("C\xCC\x8C") << w << QByteArray("C")
                                                   << QStringLiteral("Replaced: \"Č\" → \"C\" (1).");
    QTest::newRow("emoji selector dropped") << QByteArray("I \xE2\x9D\xA4\xEF\xB8\x8F U") << w << QByteArray("I ? U")
                                            << QStringLiteral("Replaced: \"❤\" → \"?\" (1), U+FE0F dropped (1).");
    // A dropped character leaves no byte, not even "?", and is listed by its code point since it
    // has nothing to show.
    QTest::newRow("invisible characters dropped")
        << QByteArray("A\xE2\x80\x8B" "B\xE2\x80\x8C" "C\xE2\x80\x8D" "D\xE2\x81\xA0" "E\xC2\xAD" "F\xEF\xBB\xBF" "G")
        << w << QByteArray("ABCDEFG")
        << QStringLiteral("Replaced: U+200B dropped (1), U+200C dropped (1), U+200D dropped (1), U+2060 dropped (1), "
                          "U+00AD dropped (1), U+FEFF dropped (1).");
    // With no letter before it the accent has nothing to join.
    QTest::newRow("accent without a letter dropped") << QByteArray("\xCC\x81X") << w << QByteArray("X")
                                                     << QStringLiteral("Replaced: U+0301 dropped (1).");
    QTest::newRow("no close form ends the message") << QByteArray("\xE2\x91\xA0\xEF\xBC\x91\xE2\x82\x81") << w
                                                    << QByteArray("???")
                                                    << QStringLiteral("Replaced: \"①\" → \"?\" (1), \"１\" → \"?\" (1), "
                                                                      "\"₁\" → \"?\" (1).");
}

void TestConversion::composedInvisibleAndEndMarkerFormsAreHandled()
{
    QFETCH(QByteArray, utf8);
    QFETCH(CodePage, page);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, list);
    const message::Conversion c = message::fromUtf8(utf8, page);
    QCOMPARE(c.invalidAt, qsizetype(-1));
    QCOMPARE(c.bytes, bytes);
    QCOMPARE(c.replacements.empty() ? QString() : message::replacedText(c.replacements), list);
}

void TestConversion::inputThatIsNotUtf8IsFoundAtItsByte_data()
{
    QTest::addColumn<QByteArray>("input");
    // Counted from 1 in the input; -1 means valid.
    QTest::addColumn<qsizetype>("byte");
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("Latin-1 byte") << QByteArray("ABC\xC4pfel") << qsizetype(4) << QByteArray("ABC");
    // The first two bytes are a whole "Ü" and come out as DC. The fault is the third input byte,
    // though only one byte has been written.
    QTest::newRow("lone continuation") << QByteArray("\xC3\x9C\x9C") << qsizetype(3) << QByteArray("\xDC");
    // A sequence cut short is reported at its first byte, not where the input ends.
    QTest::newRow("cut at the end") << QByteArray("AB\xE2\x82") << qsizetype(3) << QByteArray("AB");
    // UTF-8 allows only the shortest form, and "/" fits in one byte.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << qsizetype(1) << QByteArray();
    QTest::newRow("surrogate") << QByteArray("A\xED\xA0\x80") << qsizetype(2) << QByteArray("A");
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << qsizetype(1) << QByteArray();
    // A mark at the very start is no error and gives no byte.
    QTest::newRow("byte order mark left out") << QByteArray("\xEF\xBB\xBFOK") << qsizetype(-1) << QByteArray("OK");
    QTest::newRow("empty") << QByteArray() << qsizetype(-1) << QByteArray();
}

void TestConversion::inputThatIsNotUtf8IsFoundAtItsByte()
{
    QFETCH(QByteArray, input);
    QFETCH(qsizetype, byte);
    QFETCH(QByteArray, before);
    const message::Conversion c = message::fromUtf8(input, CodePage::Windows1252);
    QCOMPARE(c.invalidAt, byte);
    QCOMPARE(c.bytes, before);
}

void TestConversion::messageThatLooksLikeUtf8IsPointedOut_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<CodePage>("page");
    // Unlike the byte position fromUtf8 reports, this index counts from 0.
    QTest::addColumn<qsizetype>("index"); // -1: no hint
    QTest::addColumn<QString>("text");
    // "G" and "R" are 0 and 1, so C3 is at 2. The hint describes the first sequence only, though
    // the degree sign is one too.
    QTest::newRow("U diaeresis") << QByteArray("GR\xC3\x9CSSE 20 \xC2\xB0""C") << CodePage::Windows1252 << qsizetype(2)
                                 << QStringLiteral("The text looks like UTF-8: \"Ü\" is 2 bytes here (C3 9C), shown as "
                                                   "\"Ãœ\". Convert it to Windows-1252?");
    QTest::newRow("on the PC") << QByteArray("A\xE2\x82\xAC") << CodePage::Cp437 << qsizetype(1)
                               << QStringLiteral("The text looks like UTF-8: \"€\" is 3 bytes here (E2 82 AC), shown as "
                                                 "\"Γé¼\". Convert it to CP437?");
    // Windows-1252 assigns no character to 81, so it is shown as U+0081.
    QTest::newRow("font order converts to Windows-1252") << QByteArray("\xC5\x81") << CodePage::FontOrder << qsizetype(0)
                                                         << QStringLiteral("The text looks like UTF-8: \"Ł\" is 2 bytes "
                                                                           "here (C5 81), shown as \"Å\u0081\". Convert "
                                                                           "it to Windows-1252?");
    QTest::newRow("ASCII only") << QByteArray("HELLO") << CodePage::Windows1252 << qsizetype(-1) << QString();
    // DC would open a two-byte sequence, but "S" cannot continue it.
    QTest::newRow("one Windows-1252 letter") << QByteArray("GR\xDCSSE") << CodePage::Windows1252 << qsizetype(-1)
                                             << QString();
    // A single invalid byte rules the hint out, even after a proper "Ü".
    QTest::newRow("UTF-8 and a byte UTF-8 forbids") << QByteArray("\xC3\x9C\xFF") << CodePage::Windows1252
                                                    << qsizetype(-1) << QString();
    QTest::newRow("UTF-8 and a cut sequence") << QByteArray("\xC3\x9C\xC3") << CodePage::Windows1252 << qsizetype(-1)
                                              << QString();
}

void TestConversion::messageThatLooksLikeUtf8IsPointedOut()
{
    QFETCH(QByteArray, message);
    QFETCH(CodePage, page);
    QFETCH(qsizetype, index);
    QFETCH(QString, text);
    const std::optional<message::Utf8Hint> hint = message::utf8Hint(message, page);
    QCOMPARE(hint ? hint->index : -1, index);
    QCOMPARE(hint ? hint->text : QString(), text);
}

void TestConversion::pastedTextIsFittedToThePage_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("fitted");
    // CR LF counts as one line break, and a lone CR or U+2028 becomes a line feed as well.
    QTest::newRow("Windows-1252 as before") << QStringLiteral("a\r\nb\rc\u2028d") << CodePage::Windows1252
                                            << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("NUL ends it") << QStringLiteral("AB") + QChar(0) + QStringLiteral("C") << CodePage::Windows1252
                                 << QStringLiteral("AB");
    // The emoji is two UTF-16 units in a QString but must give one "?".
    QTest::newRow("close forms") << QStringLiteral("Łódź → 😀") << CodePage::Windows1252 << QStringLiteral("Lódz ? ?");
    QTest::newRow("decomposed letters composed") << QStringLiteral("CAFE\u0301 U\u0308") << CodePage::Windows1252
                                                 << QStringLiteral("CAFÉ Ü");
    QTest::newRow("invisible characters dropped") << QStringLiteral("\u2764\uFE0F A\u200DB\u00AD") << CodePage::Windows1252
                                                  << QStringLiteral("? AB");
    QTest::newRow("the PC's own characters stay") << QStringLiteral("☺ ░ é ½") << CodePage::Cp437
                                                  << QStringLiteral("☺ ░ é ½");
    QTest::newRow("none of the PC's on another page") << QStringLiteral("☺") << CodePage::Iso8859_1
                                                      << QStringLiteral("?");
}

void TestConversion::pastedTextIsFittedToThePage()
{
    QFETCH(QString, pasted);
    QFETCH(CodePage, page);
    QFETCH(QString, fitted);
    QCOMPARE(message::fitText(pasted, page), fitted);
}

void TestConversion::replacementsAreToldInTheirWords()
{
    QCOMPARE(message::replacedText({{U'Ł', QStringLiteral("L"), 2}, {U'→', QStringLiteral("?"), 1}}),
             QStringLiteral("Replaced: \"Ł\" → \"L\" (2), \"→\" → \"?\" (1)."));
    // The warning leaves out the count, 2 here; only the summary above tells it.
    QCOMPARE(message::replacementWarning({U'Ł', QStringLiteral("L"), 2}, CodePage::Windows1252),
             QStringLiteral("\"Ł\" (U+0141) is not in Windows-1252, written as \"L\""));
    QCOMPARE(message::replacementWarning({U'\U0001F600', QStringLiteral("?"), 1}, CodePage::Cp437),
             QStringLiteral("\"😀\" (U+1F600) is not in CP437, written as \"?\""));
    // An empty form means dropped, and the wording then names no page.
    QCOMPARE(message::replacementWarning({U'\uFE0F', QString(), 2}, CodePage::Windows1252),
             QStringLiteral("U+FE0F shows nothing (an invisible character or a lone accent), dropped"));
    QCOMPARE(message::notUtf8Text(7), QStringLiteral("not UTF-8 at byte 7"));
}

// Runs without a GUI application, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
