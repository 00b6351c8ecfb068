/*
 * Checks which character code, if any, a key press types, given the key, its modifiers and the
 * text that came with it. The rows down to the keypad 5 expect one byte; the rest expect an empty
 * array, meaning that the press types nothing. Several pairs of rows share the same text or the
 * same key but differ in result, so neither input alone can decide.
 */
#include "editor/keyrules.h"

#include <QTest>

class TestKeyRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedCodes_data();
    void typedCodes();
};

void TestKeyRules::typedCodes_data()
{
    QTest::addColumn<int>("key");
    // Modifiers travel as int, so that combinations made with | fit one column; typedCodes() turns
    // them back into flags.
    QTest::addColumn<int>("modifiers");
    // Qt Test turns a plain literal streamed into a QString column into a QString, so the rows
    // need no conversion.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codes");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const int keypad = Qt::KeypadModifier;
    // Builds the one-byte result; the cast to char keeps the byte for codes above 127, such as
    // 233.
    const auto code = [](int c) { return QByteArray(1, char(c)); };

    QTest::newRow("A") << int(Qt::Key_A) << shift << "A" << code('A');
    QTest::newRow("a") << int(Qt::Key_A) << none << "a" << code('a');
    QTest::newRow("1") << int(Qt::Key_1) << none << "1" << code('1');
    QTest::newRow("!") << int(Qt::Key_Exclam) << shift << "!" << code('!');
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << code(' ');
    QTest::newRow("e acute") << int(Qt::Key_Eacute) << none << "\u00E9" << code(233);
    // The euro sign is U+20AC but code 0x80, so codes from 128 up can't be taken straight from the
    // Unicode value.
    QTest::newRow("euro") << int(Qt::Key_unknown) << none << "\u20AC" << code(0x80);
    // A character without a code gives '?', not its low byte, which would be 1 here.
    QTest::newRow("outside the set") << int(Qt::Key_unknown) << none << "\u0101" << code('?');
    // Under X the text carries the control code, from QTest the letter: both give the code.
    QTest::newRow("Ctrl+C from QTest") << int(Qt::Key_C) << ctrl << "c" << code(3);
    QTest::newRow("Ctrl+C under X") << int(Qt::Key_C) << ctrl << "\x03" << code(3);
    // Shift makes no difference to a letter with Ctrl: Z is 90, and 90 - 64 = 26.
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << (ctrl | shift) << "\x1a" << code(26);
    QTest::newRow("Ctrl+I is a tab") << int(Qt::Key_I) << ctrl << "\t" << code(9);
    QTest::newRow("Ctrl+H is a backspace") << int(Qt::Key_H) << ctrl << "\b" << code(8);
    QTest::newRow("Ctrl+M is Enter") << int(Qt::Key_M) << ctrl << "\r" << code(13);
    QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << ctrl << "\x1b" << code(27);
    QTest::newRow("Ctrl+backslash") << int(Qt::Key_Backslash) << ctrl << "\x1c" << code(28);
    QTest::newRow("Ctrl+]") << int(Qt::Key_BracketRight) << ctrl << "\x1d" << code(29);
    QTest::newRow("Ctrl+^ under X") << int(Qt::Key_AsciiCircum) << (ctrl | shift) << "\x1e" << code(30);
    // The text is the plain character here, so the code has to be worked out: 94 - 64 = 30.
    QTest::newRow("Ctrl+^ from QTest") << int(Qt::Key_AsciiCircum) << (ctrl | shift) << "^" << code(30);
    QTest::newRow("Ctrl+_ under X") << int(Qt::Key_Underscore) << (ctrl | shift) << "\x1f" << code(31);
    // The shifted partner of [ gives the same code as [ itself: 123 - 96 = 27.
    QTest::newRow("Ctrl+{") << int(Qt::Key_BraceLeft) << (ctrl | shift) << "\x1b" << code(27);
    QTest::newRow("Ctrl+~") << int(Qt::Key_AsciiTilde) << (ctrl | shift) << "\x1e" << code(30);
    QTest::newRow("Ctrl+/") << int(Qt::Key_Slash) << ctrl << "\x1f" << code(31);
    // Ctrl with a digit follows no letter rule: 3 gives 27 and 7 gives 31, while 8 gives 127.
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << ctrl << "\x1b" << code(27);
    QTest::newRow("Ctrl+7") << int(Qt::Key_7) << ctrl << "\x1f" << code(31);
    QTest::newRow("Ctrl+8") << int(Qt::Key_8) << ctrl << "\x7f" << code(127);
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << code(13);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << shift << "\r" << code(13);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << "\r" << code(13);
    // The text is the same "\r" as for plain Enter, so only the modifier can turn 13 into 10.
    QTest::newRow("Ctrl+Enter under X") << int(Qt::Key_Return) << ctrl << "\r" << code(10);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << code(8);
    QTest::newRow("Ctrl+Backspace under X") << int(Qt::Key_Backspace) << ctrl << "\b" << code(127);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << code(27);
    QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << "5" << code('5');

    QTest::newRow("Tab moves the focus") << int(Qt::Key_Tab) << none << "\t" << QByteArray();
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << "" << QByteArray();
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << "1" << QByteArray();
    QTest::newRow("Ctrl+comma") << int(Qt::Key_Comma) << ctrl << "," << QByteArray();
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << ctrl << " " << QByteArray();
    // QChar(0) makes a string of one NUL character, not an empty one; code 0 must still not be
    // typed.
    QTest::newRow("Ctrl+2 under X") << int(Qt::Key_2) << ctrl << QString(QChar(0)) << QByteArray();
    QTest::newRow("Ctrl+@ under X") << int(Qt::Key_At) << (ctrl | shift) << QString(QChar(0)) << QByteArray();
    QTest::newRow("Ctrl+9") << int(Qt::Key_9) << ctrl << "9" << QByteArray();
    QTest::newRow("Ctrl+? under X") << int(Qt::Key_Question) << (ctrl | shift) << "?" << QByteArray();
    // Ctrl+3 on the main keys types 27; only the keypad flag differs here.
    QTest::newRow("Ctrl+keypad 3 under X") << int(Qt::Key_3) << (ctrl | keypad) << "3" << QByteArray();
    // Text does arrive with Alt, but it must not be typed.
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << alt << "q" << QByteArray();
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << alt << "\r" << QByteArray();
    // The text is character 127, which Ctrl+8 does type, so Delete has to be ruled out by its key.
    QTest::newRow("Delete under X") << int(Qt::Key_Delete) << none << "\x7f" << QByteArray();
    QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << QByteArray();
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << shift << "" << QByteArray();
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << QByteArray();
}

void TestKeyRules::typedCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QByteArray, codes);
    QCOMPARE(keyrules::typedCodes(key, Qt::KeyboardModifiers(modifiers), text), codes);
}

QTEST_GUILESS_MAIN(TestKeyRules)
#include "tst_keyrules.moc"
