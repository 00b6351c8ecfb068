#pragma once
// The errors of the program's core, in its own words. The core throws them;
// the window shows their text in its error box and the command line prints it.

#include <QString>

#include <stdexcept>

namespace message {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// The text of the error being handled (call it from a catch block): an
// Error's own, "Out of memory" for a failed allocation.
QString currentErrorText();

// An error's text as the error box shows it: a full stop is added unless the
// text is empty or already ends in a character up to '.' (code 46), such as
// '.', ')', '!' or a space.
QString withFullStop(const QString &text);

} // namespace message
