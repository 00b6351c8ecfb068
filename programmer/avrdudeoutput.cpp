/*
 * Reads avrdude's text output into numbers, lists and records. Progress is the one piece with
 * state: feed() must get the chunks in the order they arrive, and percent() can be asked between
 * them. The parsing functions work on a whole text at once, matching by regular expression or by
 * tab-separated fields, and skip lines they don't recognise. Where nothing matches, they return
 * nullopt, an empty list or empty fields.
 */
#include "avrdudeoutput.h"

#include <QRegularExpression>

namespace programmer {

void Progress::feed(const QByteArray &chunk)
{
    const QByteArray text = tail_ + chunk;
    // Scanning starts at the first new byte: the tail was examined in the last call and serves
    // title matching, so "Writ" then "ing | #" still opens a bar without counting anything twice.
    const int start = int(tail_.size());
    for (int i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (inBar_) {
            if (c == '#')
                ++hashes_;
            else if (c == '|' || c == '\n')
                inBar_ = false;
            continue;
        }
        // A title ends at the bar's opening "| ".
        if (c == '|' && i >= 8) {
            const QByteArray title = text.mid(i - 8, 8);
            if (title == "Writing " || title == "Reading ") {
                inBar_ = true;
                hashes_ = 0;
                ++bars_;
            }
        }
    }
    tail_ = text.right(8);
}

int Progress::percent() const
{
    const int bar = std::min(2 * hashes_, 100);
    if (bars_ == 0)
        return 0;
    // The open or last bar is left out of the finished ones, as `bar` holds its share: in a write
    // with the second bar at 25 hashes, done is 1 and the result (100 + 50) / 2 = 75. hashes_ is
    // kept when a bar closes, so the figure doesn't drop between the expected bars.
    const int done = std::min(bars_, expected_) - 1;
    return std::min((100 * done + bar) / expected_, 100);
}

QStringList errorLines(const QString &log, int count)
{
    // With -v avrdude names its function in each line ("avrdude main() error:").
    static const QRegularExpression function(QStringLiteral("^avrdude \\w+\\(\\) "));
    QStringList found;
    bool inError = false;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The emptiness test must come before front(), which needs a non-empty line. A blank line
        // therefore ends the error's block.
        const bool continues = inError && !trimmed.isEmpty() && line.front().isSpace();
        if (continues) {
            found << trimmed;
            continue;
        }
        inError = line.contains(QLatin1String("error"), Qt::CaseInsensitive)
               && !line.contains(QLatin1String("ioctl(\"TIOCMGET\")"));
        if (inError)
            found << QString(trimmed).replace(function, QStringLiteral("avrdude "));
    }
    // Six lines found with count 4 give mid(2), the last four.
    return found.mid(std::max<qsizetype>(found.size() - count, 0));
}

std::optional<PartMemory> parsePartMemory(const QByteArray &entry, const QString &memory)
{
    PartMemory part;
    bool sized = false;
    for (const QByteArray &line : entry.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() == 4 && fields[0] == ".pt" && fields[2] == "desc")
            part.partName = QString::fromUtf8(fields[3].trimmed()).remove(QLatin1Char('"'));
        if (fields.size() == 4 && fields[0] == ".pt" && fields[2] == "prog_modes")
            part.programmingModes = QString::fromUtf8(fields[3].trimmed());
        if (fields.size() == 5 && fields[0] == ".ptmm" && QString::fromUtf8(fields[2]) == memory && fields[3] == "size") {
            bool ok = false;
            // Base 0 goes by the prefix, so 0x8000 and 32768 give the same size.
            part.bytes = fields[4].trimmed().toLongLong(&ok, 0);
            sized = ok && part.bytes > 0;
        }
        if (fields.size() == 5 && fields[0] == ".ptmm" && QString::fromUtf8(fields[2]) == memory
            && fields[3] == "page_size")
            part.pageBytes = std::max(fields[4].trimmed().toLongLong(nullptr, 0), 0LL);
    }
    if (!sized || part.partName.isEmpty())
        return std::nullopt;
    return part;
}

std::optional<int> firmwareVersion(const QString &log)
{
    static const QRegularExpression line(QStringLiteral("Firmware Version\\s*:\\s*(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = line.match(log);
    if (!match.hasMatch())
        return std::nullopt;
    // Packed this way, versions compare as plain numbers: 7.2 is 1794 and 7.10 is 1802, so 7.10 is
    // the later.
    return match.captured(1).toInt() * 256 + match.captured(2).toInt();
}

std::optional<int> avrdudeVersion(const QString &log)
{
    static const QRegularExpression line(QStringLiteral("avrdude\\S*:? [Vv]ersion (\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = line.match(log);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 256 + match.captured(2).toInt();
}

ProgrammerEntry parseProgrammer(const QByteArray &entry)
{
    ProgrammerEntry programmer;
    for (const QByteArray &line : entry.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() != 4 || fields[0] != ".prog")
            continue;
        const QString value = QString::fromUtf8(fields[3].trimmed()).remove(QLatin1Char('"'));
        if (fields[2] == "type")
            programmer.type = value;
        else if (fields[2] == "prog_modes")
            programmer.programmingModes = value;
    }
    return programmer;
}

QString choiceText(const Choice &choice)
{
    return choice.description.isEmpty() ? choice.id : choice.id + QStringLiteral(" \u2014 ") + choice.description;
}

QString choiceId(const QString &text)
{
    // Undoes choiceText() because parseChoices() takes ids without spaces; a bare id comes back as
    // it is.
    return text.trimmed().section(QLatin1Char(' '), 0, 0);
}

QList<Choice> parseChoices(const QByteArray &list)
{
    // The leading space is required, so an unindented heading is passed over.
    static const QRegularExpression item(QStringLiteral("^\\s+(\\S+)\\s+=\\s*(.*)$"));
    QList<Choice> choices;
    for (const QByteArray &line : list.split('\n')) {
        const QRegularExpressionMatch match = item.match(QString::fromUtf8(line));
        if (match.hasMatch())
            choices.append({match.captured(1), match.captured(2).trimmed()});
    }
    std::sort(choices.begin(), choices.end(), [](const Choice &a, const Choice &b) {
        return a.id.compare(b.id, Qt::CaseInsensitive) < 0;
    });
    return choices;
}

} // namespace programmer
