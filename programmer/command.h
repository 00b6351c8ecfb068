#pragma once
// Another programmer's command line, as the user types it: split into words
// as a shell splits them (spaces; '...' taken as it is; "..." with \" \\ \$
// and \` inside; \ before any other character outside quotes), but never run
// by a shell: nothing is expanded ($VAR, ~, *, `...`), and {file} becomes
// the HEX file's name inside its word, which stays one argument whatever the
// name holds.

#include <QString>
#include <QStringList>

namespace programmer {

struct SplitCommand {
    QStringList words;
    QString error;  // empty when the line splits
};

// Errors: "The command has an unclosed ' quote", "... \" quote", "The command
// ends in a \", "The command is empty".
SplitCommand splitCommand(const QString &line);

// The program and its arguments with {file} replaced by `hexFile`. Errors as
// splitCommand's, and "The command has no {file} where the HEX file goes".
SplitCommand commandFor(const QString &line, const QString &hexFile);

} // namespace programmer
