/*
 * Pins down what the sign's message checks say, in which order they come and which place in the
 * message each one leads to. Table rows give a message, a memory size or a font together with the
 * exact English text expected, and the test of the same name runs the checks on each row. Small
 * helpers rebuild the longer texts from their numbers, so the expected wording is spelled out
 * once. Fonts are built from a text form with just the glyphs and lit rows a test needs, so the
 * row numbers in the tables can be worked out by hand.
 */
#include "message/message.h"
#include "sign/checks.h"
#include "font/fonttext.h"

#include <QTest>

#include <tuple>

// A QTest column keeps its values in QVariants, and this makes the enum known to them. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(message::CodePage)

namespace {

// One line closed by a line break, without a digit 1 and with nothing after it to run into, so the
// checks are expected to stay silent on it.
const QByteArray kStartupText("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE\r\n");

QString joined(int line, const char *x, const char *y, int next = 0)
{
    // Both words go into one arg() call, so a percent sign in the first could not be taken for a
    // marker of the second. Latin-1 turns the byte E9 into one character, as the row with all four
    // checks needs.
    return QStringLiteral("Lines %1 and %2 run together: \"%3\" and \"%4\" have no space between them.")
        .arg(line)
        .arg(next ? next : line + 1)
        .arg(QLatin1String(x), QLatin1String(y));
}

// The check for `count` bytes without a glyph, the first at `firstByte`
// counted from 0.
QString noGlyph(int count, int firstByte, int code)
{
    // Upper-cased on its own before it goes into the sentence, which keeps its small letters: 26
    // becomes 001A.
    const QString address = QStringLiteral("%1").arg(firstByte, 4, 16, QLatin1Char('0')).toUpper();
    if (count == 1)
        return QStringLiteral("1 character has no glyph on this sign (byte %1 at address %2, code %3): it shows as a box.")
            .arg(firstByte + 1)
            .arg(address)
            .arg(code);
    return QStringLiteral("%1 characters have no glyph on this sign (the first is byte %2 at address %3, code %4): they "
                          "show as boxes.")
        .arg(count)
        .arg(firstByte + 1)
        .arg(address)
        .arg(code);
}

// A font text that does not parse ends the whole test program with the reader's message, so a slip
// in a fixture is not mistaken for a failing check.
font::Font textFont(const QByteArray &text)
{
    const font::FontRead read = font::readFontText(text);
    if (!read.ok())
        qFatal("fixture: %s", qPrintable(read.error));
    return read.font;
}

// A font of `height` dots with one glyph, A.
font::Font fontOfHeight(int height)
{
    // Each # of the row of `height` marks becomes a line of its own: height 3 gives three lines of
    // one lit dot, so the glyph fills the font's full height.
    return textFont("height " + QByteArray::number(height) + "\nchar 0x41\n" + QByteArray(height, '#').replace("#", "#\n"));
}

// 16 rows: a space, A on rows 7 to 12 and y on rows 9 to 14 (B has no glyph: the missing one, all 16 rows).
font::Font capitalsAndY()
{
    // The space gets a glyph of 16 dark rows. Without one it would be drawn as the missing glyph,
    // whose lit rows would then count in each text with a space.
    QByteArray font = "height 16\nchar 0x20\n";
    for (int r = 1; r <= 16; ++r)
        font += ".\n";
    // Code, first lit row and last lit row, counted from 1 as the checks count font rows. The A
    // lights 6 rows, the y lights 6, and the two together span 8, from 7 to 14.
    for (const auto &[code, top, bottom] : {std::tuple{"0x41", 7, 12}, std::tuple{"0x79", 9, 14}}) {
        font += QByteArray("char ") + code + '\n';
        for (int r = 1; r <= 16; ++r)
            font += r >= top && r <= bottom ? "#\n" : ".\n";
    }
    return textFont(font);
}

// Leaves out the font argument, so the message is checked against the default sign font and code
// page; just the texts are kept.
QStringList textsOf(const QByteArray &text, qsizetype memory)
{
    return sign::checkTexts(sign::messageChecks(text, memory));
}

} // namespace

namespace sign {
// QCOMPARE finds this by the namespace of its argument, so it has to stand in `sign` beside the
// type. QTest frees the returned string itself.
char *toString(const CheckPlace &place)
{
    return QTest::toString(QStringLiteral("%1 %2")
                               .arg(place.kind == CheckPlace::Byte ? QLatin1String("byte") : QLatin1String("end of line"))
                               .arg(place.index));
}
} // namespace sign

// QTest calls the private slots by name and pairs a test with its table through the `_data`
// suffix, so the two must be renamed together.
class TestSignChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checksOfSmallMessages_data();
    void checksOfSmallMessages();
    void glyphCheckFollowsTheFontAndCodePage_data();
    void glyphCheckFollowsTheFontAndCodePage();
    void fontTallerThanTheRowsIsChecked_data();
    void fontTallerThanTheRowsIsChecked();
    void checksLeadToTheirPlace_data();
    void checksLeadToTheirPlace();
    void rowsCheckLeadsToTheFirstRow_data();
    void rowsCheckLeadsToTheFirstRow();
    void cutLettersAreNamedWithTheirFix_data();
    void cutLettersAreNamedWithTheirFix();
    void tenJoinsAreListedThenTheRestCounted_data();
    void tenJoinsAreListedThenTheRestCounted();
};

// The expected texts stand in the order the checks must come in: memory, the early 1, lines that
// run together, glyphs. The UTF-8 check comes before the glyph check.
void TestSignChecks::checksOfSmallMessages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<QStringList>("checks");
    // Far more than any message paired with it needs, so the memory check stays out of those rows.
    const qsizetype big = 65536;

    QTest::newRow("empty") << QByteArray() << big << QStringList();
    QTest::newRow("start-up text") << kStartupText << big << QStringList();
    QTest::newRow("lines closed with a space") << QByteArray("HELLO \r\nWORLD ") << big << QStringList();
    QTest::newRow("next line opens with a space") << QByteArray("HELLO\r\n WORLD") << big << QStringList();
    // R, O, O, M and the space take addresses 0 to 4, so the first 1 is at 5. The second 1 of 101
    // is not reported, since the sign has stopped by then.
    QTest::newRow("a 1 in the text")
        << QByteArray("ROOM 101 ") << big
        << QStringList{QStringLiteral("Byte 6 (address 0005) is a \"1\": the sign stops there.")};
    QTest::newRow("bytes counted from 1, addresses from 0")
        << QByteArray("AB1CD") << big
        << QStringList{QStringLiteral("Byte 3 (address 0002) is a \"1\": the sign stops there.")};
    QTest::newRow("an address in upper-case hex digits")
        << QByteArray(26, 'A') + "1" << big
        << QStringList{QStringLiteral("Byte 27 (address 001A) is a \"1\": the sign stops there.")};
    // The line break takes no place in the sign's memory: "AB " fills addresses 0 to 2, C is at 3
    // and the 1 at 4.
    QTest::newRow("a 1 counted in data bytes, line breaks left out")
        << QByteArray("AB \r\nC1") << big
        << QStringList{QStringLiteral("Byte 5 (address 0004) is a \"1\": the sign stops there.")};
    QTest::newRow("two lines run together")
        << QByteArray("HELLO\r\nWORLD") << big << QStringList{joined(1, "HELLO", "WORLD")};
    QTest::newRow("last word and first word")
        << QByteArray("SAY HELLO\r\nWORLD NOW\r\n") << big << QStringList{joined(1, "HELLO", "WORLD")};
    QTest::newRow("lines counted from 1 over hard lines")
        << QByteArray("GO \r\nNORTH\r\nEAST") << big << QStringList{joined(2, "NORTH", "EAST")};
    QTest::newRow("an empty line between runs together too")
        << QByteArray("HELLO\r\n\r\nWORLD") << big << QStringList{joined(1, "HELLO", "WORLD", 3)};
    QTest::newRow("over empty lines, line after line")
        << QByteArray("A\r\n\r\n\r\nB\r\n\r\nC \r\nD") << big
        << QStringList{joined(1, "A", "B", 4), joined(4, "B", "C", 6)};
    QTest::newRow("a line of spaces between runs nothing together")
        << QByteArray("HELLO\r\n  \r\nWORLD") << big << QStringList();
    QTest::newRow("empty lines at the end join nothing") << QByteArray("HELLO\r\n\r\n\r\n") << big << QStringList();
    // The tab counts as a character without a glyph just as E9 does, while the line break does not
    // count at all.
    QTest::newRow("characters without glyph")
        << QByteArray("AB \r\nC\xe9\tD") << big
        << QStringList{QStringLiteral("2 characters have no glyph on this sign (the first is byte 5 at address 0004, "
                                      "code 233): they show as boxes.")};
    // The literal is split before the last C, because a hex escape would take that letter in as
    // another digit. The four bytes without a glyph are C3, 9C, C2 and B0.
    QTest::newRow("UTF-8 text, first")
        << QByteArray("GR\xC3\x9CSSE 20 \xC2\xB0""C") << big
        << QStringList{QStringLiteral("The text looks like UTF-8: \"Ü\" is 2 bytes here (C3 9C), shown as \"Ãœ\". "
                                      "Convert it to Windows-1252?"),
                       QStringLiteral("4 characters have no glyph on this sign (the first is byte 3 at address 0002, "
                                      "code 195): they show as boxes.")};
    QTest::newRow("one character without glyph")
        << QByteArray("AB\x7f") << big
        << QStringList{QStringLiteral(
               "1 character has no glyph on this sign (byte 3 at address 0002, code 127): it shows as a box.")};
    // The memory counts the whole text: 6 + 2 + 3 bytes and the end marker make 12. The E9 and the
    // line ends lie behind the 1, where the sign does not get to, so they raise nothing.
    QTest::newRow("nothing after the 1 is checked but the memory")
        << QByteArray("ROOM 1\r\n\xe9T\r\nNOW") << qsizetype(10)
        << QStringList{QStringLiteral("The message needs 12 bytes, but the chosen memory holds 10."),
                       QStringLiteral("Byte 6 (address 0005) is a \"1\": the sign stops there.")};
    // The sign stops before it shows anything of the second line, so ROOM has nothing to run into.
    QTest::newRow("a line that opens with the 1 joins nothing")
        << QByteArray("ROOM\r\n1") << big
        << QStringList{QStringLiteral("Byte 5 (address 0004) is a \"1\": the sign stops there.")};
    QTest::newRow("nor does one after empty lines")
        << QByteArray("ROOM\r\n\r\n1") << big
        << QStringList{QStringLiteral("Byte 5 (address 0004) is a \"1\": the sign stops there.")};
    QTest::newRow("300 characters over 256")
        << QByteArray(300, 'A') << qsizetype(256)
        << QStringList{QStringLiteral("The message needs 301 bytes, but the chosen memory holds 256.")};
    // The boundary: 255 characters and the end marker fill the 256 bytes exactly.
    QTest::newRow("255 characters fit 256") << QByteArray(255, 'A') << qsizetype(256) << QStringList();
    // Three data bytes and the marker need 4. The join names the whole word "Y1", with the 1 that
    // ends the message still in it.
    QTest::newRow("all four: the memory and the 1 first")
        << QByteArray("\xe9\r\nY1") << qsizetype(3)
        << QStringList{QStringLiteral("The message needs 4 bytes, but the chosen memory holds 3."),
                       QStringLiteral("Byte 3 (address 0002) is a \"1\": the sign stops there."), joined(1, "\xe9", "Y1"),
                       QStringLiteral(
                           "1 character has no glyph on this sign (byte 1 at address 0000, code 233): it shows as a box.")};
}

void TestSignChecks::checksOfSmallMessages()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, memory);
    QFETCH(QStringList, checks);
    // Compares whole lists, so a check too many or two in the wrong order fails as well as a wrong
    // word.
    QCOMPARE(textsOf(text, memory), checks);
}

// One place for each check, in the order of the checks. Byte places count from 0, though the texts
// count bytes from 1; line ends count lines from 1.
void TestSignChecks::checksLeadToTheirPlace_data()
{
    using Place = sign::CheckPlace;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<QList<Place>>("places");
    const qsizetype big = 65536;
    QTest::newRow("an early 1: its byte") << QByteArray("AB \r\nC1") << big << QList<Place>{{Place::Byte, 4}};
    QTest::newRow("a join: the end of its first line")
        << QByteArray("GO \r\nNORTH\r\n\r\nEAST") << big << QList<Place>{{Place::LineEnd, 2}};
    QTest::newRow("no glyph: the first such byte")
        << QByteArray("A\tB\x7f") << big << QList<Place>{{Place::Byte, 1}};
    // Two checks come for these two bytes: the offer to convert, which has no position and so
    // index 0, and the glyph check at the first byte.
    QTest::newRow("UTF-8: the whole text") << QByteArray("\xC3\x9C") << big
                                           << QList<Place>{{Place::ConvertFromUtf8, 0}, {Place::Byte, 0}};
    // Deleting from the place on leaves the message and its marker in the memory.
    QTest::newRow("memory: byte 256 of 329 in 256, the marker taking the last")
        << QByteArray(329, 'A') << qsizetype(256) << QList<Place>{{Place::Byte, 255}};
    QTest::newRow("memory: only the marker over, the text's last byte")
        << QByteArray(256, 'A') << qsizetype(256) << QList<Place>{{Place::Byte, 255}};
    // Of the 4 bytes one goes to the marker, so 3 are left for text. The first byte too many is
    // the C, which opens the second line but has data index 3.
    QTest::newRow("memory: counted in data bytes, line breaks left out")
        << QByteArray("AB \r\nCD") << qsizetype(4) << QList<Place>{{Place::Byte, 3}};
}

void TestSignChecks::checksLeadToTheirPlace()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, memory);
    QFETCH(QList<sign::CheckPlace>, places);
    QList<sign::CheckPlace> found;
    for (const sign::MessageCheck &check : sign::messageChecks(text, memory))
        found << check.place;
    QCOMPARE(found, places);
}

void TestSignChecks::glyphCheckFollowsTheFontAndCodePage_data()
{
    QTest::addColumn<message::CodePage>("page");
    QTest::addColumn<QStringList>("checks");
    // "A", the euro sign in ISO-8859-15 (0xA4), e acute, the euro sign in
    // Windows-1252 (0x80); not UTF-8 (0xA4 starts no character), so the
    // UTF-8 check stays out.
    using message::CodePage;
    // In Windows-1252 the byte 80 is the euro sign, which the font has, and A4 is the currency
    // sign, which it lacks. In ISO-8859-15 it is the other way round, and there the check leads to
    // byte 3.
    QTest::newRow("Windows-1252") << CodePage::Windows1252 << QStringList{noGlyph(1, 1, 0xA4)};
    QTest::newRow("ISO-8859-15") << CodePage::Iso8859_15 << QStringList{noGlyph(1, 3, 0x80)};
    QTest::newRow("ISO-8859-1") << CodePage::Iso8859_1 << QStringList{noGlyph(2, 1, 0xA4)};
    QTest::newRow("CP437, where 0xE9 is a Greek Theta") << CodePage::Cp437 << QStringList{noGlyph(3, 1, 0xA4)};
    // Here the byte is itself the glyph's code, so the euro glyph at 20AC cannot be reached: A4
    // and 80 lack a glyph and E9 has one.
    QTest::newRow("Font order: byte B is glyph B") << CodePage::FontOrder << QStringList{noGlyph(2, 1, 0xA4)};
}

void TestSignChecks::glyphCheckFollowsTheFontAndCodePage()
{
    QFETCH(message::CodePage, page);
    QFETCH(QStringList, checks);
    // The glyphs are listed by Unicode code point, and the code page decides which byte leads to
    // which of them. That is why the same four bytes give other results from row to row.
    const font::Font font = textFont("height 2\n"
                                     "char 0x41\n#\n#\n"
                                     "char 0xE9\n#.\n.#\n"
                                     "char 0x20AC\n##\n#.\n");
    QCOMPARE(sign::checkTexts(sign::messageChecks("A\xa4\xe9\x80", 65536, font::SignFont(font, page))), checks);
}

void TestSignChecks::fontTallerThanTheRowsIsChecked_data()
{
    QTest::addColumn<int>("height"); // 0: the built-in font
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("check"); // empty: none
    const QString tall = QStringLiteral("The font is %1 dots tall, but the sign has 8 rows: only its top 8 rows show.");
    QTest::newRow("built-in on 8 rows") << 0 << 1 << 8 << QString();
    QTest::newRow("8 dots on 8 rows") << 8 << 1 << 8 << QString();
    QTest::newRow("9 dots on 8 rows") << 9 << 1 << 8 << tall.arg(9);
    QTest::newRow("16 dots on 8 rows") << 16 << 1 << 8 << tall.arg(16);
    QTest::newRow("16 dots on 16 rows") << 16 << 1 << 16 << QString();
    // Eight rows from row 5 end at row 12, so the text names the range instead of the top 8 rows.
    QTest::newRow("16 dots from row 5 on 8 rows")
        << 16 << 5 << 8 << "The font is 16 dots tall, but the sign has 8 rows: only its rows 5 to 12 show.";
    // Rows 9 to 16 reach the font's last row, and then no check is expected.
    QTest::newRow("16 dots from row 9 on 8 rows") << 16 << 9 << 8 << QString();
}

void TestSignChecks::fontTallerThanTheRowsIsChecked()
{
    QFETCH(int, height);
    QFETCH(int, firstRow);
    QFETCH(int, rows);
    QFETCH(QString, check);
    const font::SignFont font(height == 0 ? font::Font() : fontOfHeight(height), message::kDefaultCodePage, firstRow);
    // Compares optionals, so an empty text returned where no check belongs would fail too.
    QCOMPARE(sign::fontCheck(font, rows), check.isEmpty() ? std::nullopt : std::optional<QString>(check));
}

void TestSignChecks::rowsCheckLeadsToTheFirstRow_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("check"); // empty: none
    QTest::addColumn<int>("suggested");
    // The marker %1 stands twice, since the first lit row is also the First row to set; one arg()
    // call fills both.
    const QString check = QStringLiteral("The message's glyphs use font rows %1 to %2, but the sign shows rows %3 to "
                                         "%4: set First row to %1.");
    // A capital on rows 7 to 12 of 16, as helvR08's; a y down to row 14.
    QTest::newRow("capitals below 8 rows") << QByteArray("A A") << 1 << 8 << check.arg(7).arg(12).arg(1).arg(8) << 7;
    QTest::newRow("capitals from row 5") << QByteArray("A") << 5 << 8 << QString() << 0;
    // The two letters light rows 7 to 14, while rows 5 to 12 show. Starting at 7 brings in all
    // eight.
    QTest::newRow("a descender below") << QByteArray("Ay") << 5 << 8 << check.arg(7).arg(14).arg(5).arg(12) << 7;
    QTest::newRow("from the capitals' top") << QByteArray("Ay") << 7 << 8 << QString() << 0;
    QTest::newRow("16 rows show all") << QByteArray("Ay") << 1 << 16 << QString() << 0;
    // Sixteen rows from row 9 would run to 24, but the text stops at 16, the font's last row. The
    // A loses its rows 7 and 8.
    QTest::newRow("16 rows from row 9") << QByteArray("A") << 9 << 16 << check.arg(7).arg(12).arg(9).arg(16) << 7;
    QTest::newRow("spaces light nothing") << QByteArray("  ") << 9 << 8 << QString() << 0;
    // B has no glyph: the missing one, all 16 rows, taller than the sign.
    QTest::newRow("the missing glyph") << QByteArray("B") << 3 << 8 << check.arg(1).arg(16).arg(3).arg(10) << 1;
    // The glyph needs 16 rows and already starts at the top, so no other First row would show more
    // of it.
    QTest::newRow("taller than the sign from its top: the font's check says so")
        << QByteArray("B") << 1 << 8 << QString() << 0;
}

void TestSignChecks::rowsCheckLeadsToTheFirstRow()
{
    QFETCH(QByteArray, shown);
    QFETCH(int, firstRow);
    QFETCH(int, rows);
    QFETCH(QString, check);
    QFETCH(int, suggested);
    const font::SignFont signFont(capitalsAndY(), message::kDefaultCodePage, firstRow);
    const std::optional<sign::RowsCheck> found = sign::rowsCheck(shown, signFont, rows);
    // No check reads as an empty text and First row 0, a value outside the rows, which count from
    // 1.
    QCOMPARE(found ? found->text : QString(), check);
    QCOMPARE(found ? found->firstRow : 0, suggested);
}

void TestSignChecks::cutLettersAreNamedWithTheirFix_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fitSize");  // what the model found, 0: none
    QTest::addColumn<QString>("check"); // empty: none
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("suggested");
    // A on rows 7 to 12, y on 9 to 14: 8 rows lit, as Terminus 14's capitals and descenders.
    const QString lose = QStringLiteral("The letters %1 lose font rows %2 to %3: the sign shows rows %4 to %5. ");
    const QString none = QStringLiteral("No size of this font fits them: a smaller font does.");
    // Rows 7 to 10 show, so 11 to 14 are lost. Size 12 and First row 2 come from the fit handed in
    // by the test, not from this font.
    QTest::newRow("First row at the top, bottoms cut, a size fits")
        << QByteArray("Ay") << 7 << 4 << 12 << lose.arg("A, y").arg(11).arg(14).arg(7).arg(10)
               + QStringLiteral("At size 12 from First row 2 they fit.")
        << 12 << 2;
    // The y stands twice in the text but is named once, after the A. Without a fit the size stays
    // 0 and the First row stays as it was.
    QTest::newRow("no size fits") << QByteArray("yA y") << 7 << 4 << 0
                                  << lose.arg("A, y").arg(11).arg(14).arg(7).arg(10) + none << 0 << 7;
    // Rows 7 to 12 hold the whole A, so the text names the y alone and turns to the singular.
    QTest::newRow("only the letter that loses a row")
        << QByteArray("Ay") << 7 << 6 << 0
        << QStringLiteral("The letter y loses font rows 13 to 14: the sign shows rows 7 to 12. No size of this font "
                          "fits it: a smaller font does.")
        << 0 << 7;
    QTest::newRow("one row lost") << QByteArray("y") << 9 << 5 << 6
                                  << QStringLiteral("The letter y loses font row 14: the sign shows rows 9 to 13. "
                                                    "At size 6 from First row 2 it fits.")
                                  << 6 << 2;
    QTest::newRow("all rows show") << QByteArray("Ay") << 7 << 8 << 12 << QString() << 0 << 0;
    // The A loses rows 9 to 12 here, but its 6 lit rows would fit on 8. Moving the First row is
    // enough, so this check leaves the case to the other one.
    QTest::newRow("a First row alone fits: rowsCheck's") << QByteArray("A") << 1 << 8 << 12 << QString() << 0 << 0;
    QTest::newRow("spaces light nothing") << QByteArray("  ") << 1 << 4 << 12 << QString() << 0 << 0;
}

void TestSignChecks::cutLettersAreNamedWithTheirFix()
{
    QFETCH(QByteArray, shown);
    QFETCH(int, firstRow);
    QFETCH(int, rows);
    QFETCH(int, fitSize);
    QFETCH(QString, check);
    QFETCH(int, fontSize);
    QFETCH(int, suggested);
    const font::SignFont signFont(capitalsAndY(), message::kDefaultCodePage, firstRow);
    // The check is told which size fits and does not look for one itself; the fit's First row is 2
    // throughout.
    const std::optional<sign::SizeFit> fit = fitSize ? std::optional<sign::SizeFit>({fitSize, 2}) : std::nullopt;
    const std::optional<sign::RowsCheck> found = sign::cutLettersCheck(shown, signFont, rows, fit);
    QCOMPARE(found ? found->text : QString(), check);
    QCOMPARE(found ? found->fontSize : 0, fontSize);
    QCOMPARE(found ? found->firstRow : 0, suggested);
}

void TestSignChecks::tenJoinsAreListedThenTheRestCounted_data()
{
    QTest::addColumn<int>("joins");
    QTest::addColumn<QString>("last");
    QTest::newRow("10") << 10 << joined(10, "WBA", "WBB");
    QTest::newRow("11") << 11 << QStringLiteral("... and 1 more lines run together.");
    QTest::newRow("25") << 25 << QStringLiteral("... and 15 more lines run together.");
}

void TestSignChecks::tenJoinsAreListedThenTheRestCounted()
{
    QFETCH(int, joins);
    QFETCH(QString, last);
    // Line n holds one word naming n in letters, no digit: line 10 is "WBA".
    QByteArrayList lines;
    // One line more than the joins wanted, since each join takes two neighbouring lines, and no
    // line ends with a space.
    for (int line = 1; line <= joins + 1; ++line) {
        QByteArray word = QByteArray::number(line);
        // The digits become letters, 0 to A and 1 to B, because a digit 1 would end the message
        // for the checks: 10 becomes BA.
        for (char &c : word)
            c = char('A' + (c - '0'));
        lines << "W" + word;
    }
    // Over the memory as well: that check still comes first.
    const std::vector<sign::MessageCheck> all = sign::messageChecks(lines.join("\r\n"), 8);
    // The opening 18 characters are enough, as the number of bytes needed changes with the count
    // of lines.
    QCOMPARE(all.front().text.left(18), QStringLiteral("The message needs "));
    const QStringList checks = sign::checkTexts({all.begin() + 1, all.end()});
    // Ten joins are listed, and any beyond them share one closing line: 11 and 25 joins both give
    // 11 entries.
    QCOMPARE(checks.size(), joins > 10 ? 11 : joins);
    QCOMPARE(checks.first(), joined(1, "WB", "WC"));
    QCOMPARE(checks.value(9), joined(10, "WBA", "WBB"));
    QCOMPARE(checks.last(), last);
    // "... and K more" leads to the first join it counts.
    if (joins > 10)
        QCOMPARE(all.back().place, (sign::CheckPlace{sign::CheckPlace::LineEnd, 11}));
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSignChecks)
#include "tst_signchecks.moc"
