#include "windowstart.h"

#include "Unit1.h"
#include "cli/commandline.h"
#include "editor/memoexport.h"
#include "windowrows.h"

#include <QTimer>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Qt's messages while it connects to the display, held back: when it cannot
// connect, one line says so in place of Qt's several and its abort.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler gPassOn = nullptr;
QList<HeldMessage> gHeld;
QByteArray gNoDisplayLine;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs(gNoDisplayLine.constData(), stderr);
        ::_exit(1);  // before Qt aborts
    }
    gHeld.append({type, context.category, text});
}

class DisplayConnection {
public:
    explicit DisplayConnection(const QByteArray &noDisplayLine)
    {
        gNoDisplayLine = noDisplayLine;
        gPassOn = qInstallMessageHandler(holdMessage);
    }
    // Connected: what Qt said meanwhile goes out as it would have.
    ~DisplayConnection()
    {
        qInstallMessageHandler(gPassOn);
        for (const HeldMessage &message : std::as_const(gHeld))
            gPassOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
        gHeld.clear();
    }
};

} // namespace

void StartWindow(TForm1 &form, const cli::CommandLine &command, const sign::SignFont &font)
{
    form.setSignFont(font, QString::fromLocal8Bit(command.fontFile));
    if (!command.file.isEmpty()) {
        const QByteArray file = command.file;
        QTimer::singleShot(0, &form, [&form, file] { CallHandler([&] { form.openNamedFile(file); }); });
    }
}

int RunWindow(int argc, char *argv[], const cli::CommandLine &command, const sign::SignFont &font,
              const QByteArray &noDisplayLine)
{
    std::optional<DisplayConnection> connecting(std::in_place, noDisplayLine);
    TApplication application(argc, argv);
    connecting.reset();
    TForm1 form;
    Form1 = &form;
    StartWindow(form, command, font);
    form.show();
    application.Run();
    Form1 = nullptr;
    return 0;
}

// Only laying out the rows needs Qt's GUI, and never a display.
QList<QByteArray> LayOutOffscreen(const QByteArray &text, int textWidth)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notices (a missing runtime folder and the like) are no errors of the export.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    int argc = 1;
    char name[] = "scrollhex";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QList<QByteArray> rows;
    WithWindowRows(text, textWidth, [&](TMemoStrings &lines) { rows = RowsWithEndMarker(lines); });
    return rows;
}

