/*
 * Checks the tables that turn a byte of a code page into a Unicode character and back. Chosen
 * bytes are compared with characters written out here, then all 256 bytes of each page must come
 * back from their characters. Four of the pages are also held against glibc's iconv, which knows
 * nothing of this program; the bytes where the two are meant to differ are listed with the page.
 * Two more tests cover finding a page by its name and turning whole texts to and fro.
 */
#include "message/codepage.h"

#include <QTest>
#include <QtEndian>

#include <iconv.h>

#include <optional>

using message::CodePage;

Q_DECLARE_METATYPE(message::CodePage)

class TestCodePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bytesAreTheirCharacters_data();
    void bytesAreTheirCharacters();
    void everyCharacterOfAPageIsOneByte_data();
    void everyCharacterOfAPageIsOneByte();
    void pagesAreFoundByName_data();
    void pagesAreFoundByName();
    void pagesAgreeWithGlibcIconv_data();
    void pagesAgreeWithGlibcIconv();
    void everyByteIsShownAndComesBack_data();
    void everyByteIsShownAndComesBack();
};

namespace {

// `in` converted by glibc's iconv(3); nullopt when iconv refuses it.
std::optional<QByteArray> iconvConvert(const char *from, const char *to, const QByteArray &in)
{
    // iconv_open takes the target first and the source second, the reverse of this function's
    // parameters.
    const iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    // The callers convert a single character, at most 4 bytes of UTF-32, so 64 bytes cannot run
    // full.
    QByteArray out(64, Qt::Uninitialized);
    // iconv wants a pointer to non-const input but only moves the pointer; the bytes stay as they
    // are.
    char *inPtr = const_cast<char *>(in.constData());
    std::size_t inLeft = std::size_t(in.size());
    char *outPtr = out.data();
    std::size_t outLeft = std::size_t(out.size());
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A return of -1 means a byte or character that cannot be converted. Input left over would
    // mean only a part was, so that counts as a refusal too.
    if (done == std::size_t(-1) || inLeft != 0)
        return std::nullopt;
    // iconv has lowered outLeft by what it wrote: after one UTF-32 character 60 of the 64 are
    // left, and the result is cut to 4 bytes.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

std::optional<char32_t> iconvToUnicode(const char *page, unsigned char byte)
{
    // Naming the byte order keeps iconv from putting a byte order mark in front, so one character
    // is exactly 4 bytes.
    const std::optional<QByteArray> utf32 = iconvConvert(page, "UTF-32LE", QByteArray(1, char(byte)));
    if (!utf32 || utf32->size() != 4)
        return std::nullopt;
    return char32_t(qFromLittleEndian<quint32>(utf32->constData()));
}

std::optional<int> iconvFromUnicode(const char *page, char32_t ch)
{
    // Fixes the byte order to the one named in the call below, whatever the machine's own is.
    const quint32 le = qToLittleEndian<quint32>(ch);
    const std::optional<QByteArray> bytes =
        iconvConvert("UTF-32LE", page, QByteArray(reinterpret_cast<const char *>(&le), 4));
    if (!bytes || bytes->size() != 1)
        return std::nullopt;
    // Through unsigned char, as a plain char may be signed: 0xE9 would come out as -23 and match
    // no byte number.
    return static_cast<unsigned char>(bytes->at(0));
}

} // namespace

void TestCodePages::bytesAreTheirCharacters_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("byte");
    QTest::addColumn<uint>("ch");

    const CodePage w = CodePage::Windows1252, l1 = CodePage::Iso8859_1, l9 = CodePage::Iso8859_15, pc = CodePage::Cp437,
                   own = CodePage::FontOrder;
    QTest::newRow("1252 A") << w << 0x41 << 0x41u;
    QTest::newRow("1252 0x80 euro") << w << 0x80 << 0x20ACu;
    QTest::newRow("1252 0x81 its control") << w << 0x81 << 0x81u;
    QTest::newRow("1252 0x8D its control") << w << 0x8D << 0x8Du;
    QTest::newRow("1252 0x8F its control") << w << 0x8F << 0x8Fu;
    QTest::newRow("1252 0x90 its control") << w << 0x90 << 0x90u;
    QTest::newRow("1252 0x9D its control") << w << 0x9D << 0x9Du;
    QTest::newRow("1252 0x9F Y diaeresis") << w << 0x9F << 0x178u;
    QTest::newRow("1252 0x99 trade mark") << w << 0x99 << 0x2122u;
    QTest::newRow("1252 0xA4 currency sign") << w << 0xA4 << 0xA4u;
    QTest::newRow("1252 0xE9 e acute") << w << 0xE9 << 0xE9u;
    QTest::newRow("8859-1 0x80 a control") << l1 << 0x80 << 0x80u;
    QTest::newRow("8859-1 0xA4 currency sign") << l1 << 0xA4 << 0xA4u;
    QTest::newRow("8859-15 0xA4 euro") << l9 << 0xA4 << 0x20ACu;
    QTest::newRow("8859-15 0xBC OE") << l9 << 0xBC << 0x152u;
    QTest::newRow("8859-15 0xBE Y diaeresis") << l9 << 0xBE << 0x178u;
    QTest::newRow("8859-15 0xE9 e acute") << l9 << 0xE9 << 0xE9u;
    QTest::newRow("CP437 0x00") << pc << 0x00 << 0x00u;
    // The control codes of CP437 have pictures here, but 0x00 in the row above stays U+0000.
    QTest::newRow("CP437 0x01 smiling face") << pc << 0x01 << 0x263Au;
    QTest::newRow("CP437 0x1F down triangle") << pc << 0x1F << 0x25BCu;
    QTest::newRow("CP437 A") << pc << 0x41 << 0x41u;
    QTest::newRow("CP437 0x7F house") << pc << 0x7F << 0x2302u;
    QTest::newRow("CP437 0x82 e acute") << pc << 0x82 << 0xE9u;
    QTest::newRow("CP437 0xB0 light shade") << pc << 0xB0 << 0x2591u;
    QTest::newRow("CP437 0xE1 sharp s") << pc << 0xE1 << 0xDFu;
    QTest::newRow("CP437 0xF8 degree") << pc << 0xF8 << 0xB0u;
    QTest::newRow("CP437 0xFF no-break space") << pc << 0xFF << 0xA0u;
    // In font order a byte is just its own number. In Windows-1252 0x82 would be a low quotation
    // mark, U+201A.
    QTest::newRow("font order 0x82 is 0x82") << own << 0x82 << 0x82u;
}

void TestCodePages::bytesAreTheirCharacters()
{
    QFETCH(CodePage, page);
    QFETCH(int, byte);
    QFETCH(uint, ch);
    QCOMPARE(uint(message::toUnicode(page, static_cast<unsigned char>(byte))), ch);
    QCOMPARE(message::fromUnicode(page, ch), byte);
}

void TestCodePages::everyCharacterOfAPageIsOneByte_data()
{
    QTest::addColumn<CodePage>("page");
    // Takes the pages from the program's own list, so a page added there is tested without a
    // change here.
    for (const CodePage page : message::kCodePages)
        QTest::newRow(qPrintable(message::codePageName(page))) << page;
}

void TestCodePages::everyCharacterOfAPageIsOneByte()
{
    QFETCH(CodePage, page);
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t ch = message::toUnicode(page, static_cast<unsigned char>(byte));
        // If two bytes shared a character, it could lead back to only one of them. All 256 coming
        // back therefore also proves that no two are the same character.
        QVERIFY2(message::fromUnicode(page, ch) == byte, qPrintable(QString::number(byte, 16)));
    }
    // A character no page has.
    QCOMPARE(message::fromUnicode(page, U'\u4E2D'), -1);
}

void TestCodePages::pagesAreFoundByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page"); // -1: none
    QTest::newRow("as shown") << QStringLiteral("Windows-1252") << int(CodePage::Windows1252);
    QTest::newRow("lower case, no dash") << QStringLiteral("windows1252") << int(CodePage::Windows1252);
    QTest::newRow("underscores") << QStringLiteral("iso_8859_15") << int(CodePage::Iso8859_15);
    QTest::newRow("ISO-8859-1") << QStringLiteral("ISO-8859-1") << int(CodePage::Iso8859_1);
    QTest::newRow("cp437") << QStringLiteral("cp437") << int(CodePage::Cp437);
    QTest::newRow("font order") << QStringLiteral("font-order") << int(CodePage::FontOrder);
    // The name has to match as a whole: "ISO-8859-15" is only the start of this one.
    QTest::newRow("8859-1 is not 8859-15") << QStringLiteral("ISO-8859-150") << -1;
    QTest::newRow("unknown") << QStringLiteral("KOI8-R") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestCodePages::pagesAreFoundByName()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    const std::optional<CodePage> found = message::codePageNamed(name);
    QCOMPARE(found ? int(*found) : -1, page);
    // The name a page is shown under must itself find the page, whatever spelling led to it.
    if (found)
        QCOMPARE(message::codePageNamed(message::codePageName(*found)), found);
}

void TestCodePages::pagesAgreeWithGlibcIconv_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("iconvName");
    // Bytes where the page deliberately differs from glibc's table: glibc
    // leaves five bytes of Windows-1252 undefined, which the editor keeps as
    // the control characters of their number so that every byte comes back;
    // glibc's IBM437 has the control characters at 0x00..0x1F and 0x7F where
    // the PC (and so the sign's font) draws ☺, ♥, ⌂.
    QTest::addColumn<QByteArray>("ownBytes");
    QTest::newRow("Windows-1252") << CodePage::Windows1252 << QByteArray("WINDOWS-1252")
                                  << QByteArray("\x81\x8D\x8F\x90\x9D");
    QTest::newRow("ISO-8859-1") << CodePage::Iso8859_1 << QByteArray("ISO-8859-1") << QByteArray();
    QTest::newRow("ISO-8859-15") << CodePage::Iso8859_15 << QByteArray("ISO-8859-15") << QByteArray();
    QByteArray pcControls;
    // Starts at 1 because byte 0 is U+0000 in both tables; it stays among the bytes that have to
    // agree.
    for (int byte = 1; byte < 0x20; ++byte)
        pcControls += char(byte);
    QTest::newRow("CP437") << CodePage::Cp437 << QByteArray("IBM437") << pcControls + "\x7F";
}

void TestCodePages::pagesAgreeWithGlibcIconv()
{
    QFETCH(CodePage, page);
    QFETCH(QByteArray, iconvName);
    QFETCH(QByteArray, ownBytes);
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t ch = message::toUnicode(page, static_cast<unsigned char>(byte));
        const std::optional<char32_t> glibc = iconvToUnicode(iconvName.constData(), static_cast<unsigned char>(byte));
        const QByteArray where = QByteArray::number(byte, 16);
        if (ownBytes.contains(char(byte))) {
            // Holds for both kinds of difference: an undefined byte is nullopt, which is unequal
            // to any character, and a control character is unequal to the picture. A byte listed
            // without need, where the tables agree, fails here.
            QVERIFY2(glibc != ch, where.constData());
            // Glibc has no byte for the page's own character, or another one.
            QVERIFY2(iconvFromUnicode(iconvName.constData(), ch) != byte, where.constData());
            continue;
        }
        // Checked first, since the next line reads the value.
        QVERIFY2(glibc.has_value(), where.constData());
        QCOMPARE(uint(ch), uint(*glibc));
        // The way back is compared as well, in glibc's table and in the program's.
        QCOMPARE(iconvFromUnicode(iconvName.constData(), ch), std::optional<int>(byte));
        QCOMPARE(message::fromUnicode(page, ch), byte);
    }
}

void TestCodePages::everyByteIsShownAndComesBack_data()
{
    // The same rows, one for each page.
    everyCharacterOfAPageIsOneByte_data();
}

void TestCodePages::everyByteIsShownAndComesBack()
{
    QFETCH(CodePage, page);
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString shown = message::decodeText(all, page);
    // One QChar for each byte, control codes and NUL included: nothing is dropped, merged or cut
    // off.
    QCOMPARE(shown.size(), 256);
    QCOMPARE(message::encodeText(shown, page), all);
    // Font order shows the bytes as Windows-1252 does.
    if (page == CodePage::FontOrder)
        QCOMPARE(shown, message::decodeText(all, CodePage::Windows1252));
}

QTEST_GUILESS_MAIN(TestCodePages)
#include "tst_codepages.moc"
