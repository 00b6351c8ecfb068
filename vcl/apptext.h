#pragma once
// Texts the application shell derives by rule.

#include <QString>

// The application title from the executable's path: its file name cut before
// the first '.', the first character as written and the rest in lower case
// ("/usr/bin/SIGN.TOOL.EXE" gives "Sign").
QString applicationTitleFor(const QString &executablePath);

// An error message as the error box shows it: a full stop is added unless the
// text is empty or already ends in a character up to '.' (code 46), such as
// '.', ')', '!' or a space.
QString withFullStop(const QString &message);
