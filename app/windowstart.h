#pragma once
// The main window as the command line starts it, after the window's own
// constructor: the sign's font chosen there (--font, --code-page) handed to
// it, and FILE loaded once the event loop runs, as a name given outside the
// open dialogs is (TForm1::openNamedFile).
//
//   sign::SignFont font;
//   if (const int status = ReadChosenFont(command, font)) return status;  // cli/fontrun.h
//   TForm1 form;
//   StartWindow(form, command, font);
//   form.show();

class TForm1;
struct CommandLine;
namespace sign {
class SignFont;
}

void StartWindow(TForm1 &form, const CommandLine &command, const sign::SignFont &font);
