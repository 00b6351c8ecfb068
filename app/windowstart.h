#pragma once
// The main window as the command line starts it, and the rows of an export
// as the main window lays them out: the window's side of app/main.cpp.
//
// The main window as the command line starts it, after the window's own
// constructor: the sign's font chosen there (--font, --code-page) handed to
// it, and FILE loaded once the event loop runs, as a name given outside the
// open dialogs is (TForm1::openNamedFile).
//
//   font::FontRead font;
//   if (const int status = cli::readChosenFont(command, font)) return status;  // cli/fontrun.h
//   TForm1 form;
//   startWindow(form, command, font);
//   form.show();

#include "message/codepage.h"

#include <QByteArray>
#include <QList>

class TForm1;
namespace cli {
struct CommandLine;
}
namespace font {
struct FontRead;
}

// Also puts back the choices saved by the last run (saveSettings): the
// sign's, under the command line's font and code page where it gives them,
// and the programmer's.
void startWindow(TForm1 &form, const cli::CommandLine &command, const font::FontRead &font);

// The sign's and the programmer's choices into the user's configuration file.
void saveSettings(const TForm1 &form);

// The application and the main window, started as above, until the window
// closes; the exit status. Should Qt fail to connect to the display, the
// process ends at once with `noDisplayLine` on standard error, status 1.
int RunWindow(int argc, char *argv[], const cli::CommandLine &command, const font::FontRead &font,
              const QByteArray &noDisplayLine);

// The rows of a file of one record per row for `text`, laid out by the main
// window's editor on Qt's offscreen platform (showing the bytes in `page`):
// an export needs no display.
QList<QByteArray> layOutOffscreen(const QByteArray &text, int textWidth, message::CodePage page);
