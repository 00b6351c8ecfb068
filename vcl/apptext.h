#pragma once
// The application title, which every box carries, by its rule.

#include <QString>

// The application title from the executable's path: its file name cut before
// the first '.', the first character as written and the rest in lower case
// ("/usr/bin/SIGN.TOOL.EXE" gives "Sign").
QString applicationTitleFor(const QString &executablePath);
