/*
 * Turns a key press or a piece of text into codes of the editor's character set. typedCodes
 * settles the keys with fixed codes and the Ctrl combinations from the key itself, and hands what
 * is left to codesOf, which maps the event's text character by character. An empty result means
 * that the key types nothing.
 */
#include "keyrules.h"

#include "message/charset.h"

namespace keyrules {

QByteArray codesOf(const QString &text)
{
    QByteArray codes;
    codes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Steps onto the low half of a pair, so that the pair gives a single '?'; a lone half also
        // ends as '?'.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int code = ch.isSurrogate() ? -1 : message::toCode(ch);
        codes += static_cast<char>(code < 0 ? '?' : code);
    }
    return codes;
}

QByteArray typedCodes(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & (Qt::AltModifier | Qt::MetaModifier);
    const auto one = [](int code) { return QByteArray(1, static_cast<char>(code)); };

    // Tested before the keys below, so Alt+Enter and Alt+Backspace type nothing either.
    if (alt)
        return {};
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return one(ctrl ? 10 : 13);
    case Qt::Key_Backspace:
        return one(ctrl ? 127 : 8);
    case Qt::Key_Escape:
        return one(27);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    if (ctrl) {
        // Ctrl+C gives 'C' - 'A' + 1 = 3, whatever text the event carries.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return one(key - Qt::Key_A + 1);
        // The keypad's digits stay digits under Ctrl.
        if (modifiers & Qt::KeypadModifier)
            return {};
        // X's control mapping, as xkbcommon applies it to the key's symbol.
        switch (key) {
        case Qt::Key_3:
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return one(27);
        case Qt::Key_4:
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return one(28);
        case Qt::Key_5:
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return one(29);
        case Qt::Key_6:
        case Qt::Key_AsciiCircum:
        case Qt::Key_AsciiTilde:
            return one(30);
        case Qt::Key_7:
        case Qt::Key_Underscore:
        case Qt::Key_Slash:
            return one(31);
        case Qt::Key_8:
            return one(127);
        default:
            // Ctrl+2, Ctrl+@, Ctrl+Space and Ctrl+` give code 0, no character.
            return {};
        }
    }

    // Delete, for one, can arrive with a control character as its text; without this test codesOf
    // would make a typed character of it. One such character rejects the whole text.
    for (const QChar ch : text)
        if (ch.category() == QChar::Other_Control)
            return {};
    return codesOf(text);
}

} // namespace keyrules
