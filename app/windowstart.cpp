#include "windowstart.h"

#include "Unit1.h"
#include "cli/commandline.h"

#include <QTimer>

void StartWindow(TForm1 &form, const CommandLine &command, const sign::SignFont &font)
{
    form.setSignFont(font, QString::fromLocal8Bit(command.fontFile));
    if (!command.file.isEmpty()) {
        const QByteArray file = command.file;
        QTimer::singleShot(0, &form, [&form, file] { CallHandler([&] { form.openNamedFile(file); }); });
    }
}
