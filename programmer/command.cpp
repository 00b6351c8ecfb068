/*
 * Splits a command line into words in one pass over its characters, then puts the HEX file's name
 * into the finished words. The order matters: a name with spaces or quotes is inserted after
 * splitting, so it can't break into further arguments. On an error the words are dropped and the
 * error text alone comes back.
 */
#include "command.h"

#include "settings.h"

namespace programmer {

SplitCommand splitCommand(const QString &line)
{
    SplitCommand split;
    QString word;
    // Kept apart from `word` being empty, so that '' yields an empty argument. Quoted parts join
    // their neighbours: a'b c'd is the one word ab cd.
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype close = line.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0)
                return {{}, QStringLiteral("The command has an unclosed ' quote")};
            word += line.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == QLatin1Char('"')) {
            inWord = true;
            for (++i;; ++i) {
                if (i >= line.size())
                    return {{}, QStringLiteral("The command has an unclosed \" quote")};
                const QChar d = line[i];
                if (d == QLatin1Char('"'))
                    break;
                if (d == QLatin1Char('\\') && i + 1 < line.size()
                    && QStringLiteral("\"\\$`").contains(line[i + 1]))
                    word += line[++i];
                else
                    word += d;
            }
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= line.size())
                return {{}, QStringLiteral("The command ends in a \\")};
            word += line[++i];
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                split.words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        split.words << word;
    if (split.words.isEmpty())
        split.error = QStringLiteral("The command is empty");
    return split;
}

SplitCommand commandFor(const QString &line, const QString &hexFile)
{
    SplitCommand split = splitCommand(line);
    if (!split.error.isEmpty())
        return split;
    bool placed = false;
    for (QString &word : split.words) {
        // Tested before the replacement, so a placeholder inside the HEX file's own name can't
        // count as one.
        placed = placed || word.contains(filePlaceholder());
        word.replace(filePlaceholder(), hexFile);
    }
    if (!placed)
        return {{}, QStringLiteral("The command has no %1 where the HEX file goes").arg(filePlaceholder())};
    return split;
}

} // namespace programmer
