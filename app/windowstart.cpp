#include "windowstart.h"

#include "Unit1.h"
#include "cli/commandline.h"
#include "editor/memoexport.h"
#include "windowrows.h"
#include "programmer/store.h"
#include "message/codepage.h"
#include "font/fontfile.h"
#include "sign/remembered.h"
#include "sign/signmodel.h"

#include <QTimer>

#include <algorithm>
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

namespace {

// The saved choices back; the command line's font and code page stand over
// the saved ones.
void restoreSettings(TForm1 &form, const cli::CommandLine &command)
{
    const std::unique_ptr<QSettings> file = programmer::openUserSettings();
    if (programmer::hasSettings(*file))
        form.setProgrammerSettings(programmer::loadSettings(*file), programmer::loadPartMemory(*file));
    const sign::SignChoices choices = sign::loadSignChoices(*file);
    sign::SignModel &model = *form.signModel();
    std::optional<QString> fontNote;
    if (command.fontFile.isEmpty()) {
        const message::CodePage page = !command.codePageGiven && choices.codePage ? *choices.codePage : command.codePage;
        // A saved first row past the font's rows (the file changed) takes its last.
        if (choices.fontFile.isEmpty()) {
            model.setFont({}, {}, page, choices.firstRow);
        } else {
            const font::FontRead read = font::readFontFile(choices.fontFile, choices.fontSize, page);
            if (read.ok()) {
                model.setFont(read, choices.fontFile, page, choices.firstRow);
            } else {
                fontNote = sign::goneFontText(choices.fontFile, read.error);
                model.setFont({}, {}, page);
            }
        }
    }
    model.applyChoices(choices);
    if (fontNote) {
        // Kept as the saved choice (SignModel::choices), no more offered in the Font box.
        QStringList recent = choices.recentFonts;
        recent.removeAll(choices.fontFile);
        model.setRecentFonts(recent);
    }
    model.setFontNote(fontNote);
}

bool samePart(const std::optional<programmer::PartMemory> &a, const std::optional<programmer::PartMemory> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->partName == b->partName && a->bytes == b->bytes));
}

} // namespace

void saveSettings(const TForm1 &form)
{
    // Only a choice that differs from the file's is written: a run that
    // changed none leaves the file, or its absence, as it was.
    const std::unique_ptr<QSettings> file = programmer::openUserSettings();
    const sign::SignChoices choices = form.signModel()->choices();
    if (!sign::sameChoices(sign::loadSignChoices(*file), choices))
        sign::saveSignChoices(*file, choices);
    if (form.programmerChosen()
        && (!programmer::hasSettings(*file) || !(programmer::loadSettings(*file) == form.programmerSettings())
            || !samePart(programmer::loadPartMemory(*file), form.partMemory()))) {
        programmer::saveSettings(*file, form.programmerSettings());
        programmer::savePartMemory(*file, form.partMemory());
    }
    file->sync();
}

void startWindow(TForm1 &form, const cli::CommandLine &command, const font::FontRead &font)
{
    form.signModel()->setFont(font, QString::fromLocal8Bit(command.fontFile), command.codePage, command.firstRow);
    restoreSettings(form, command);
    if (!command.fontFile.isEmpty() || command.codePageGiven)
        form.signModel()->keepSavedFontOverRun();
    if (!command.file.isEmpty()) {
        const QByteArray file = command.file;
        QTimer::singleShot(0, &form, [&form, file] { CallHandler([&] { form.openNamedFile(file); }); });
    }
}

int RunWindow(int argc, char *argv[], const cli::CommandLine &command, const font::FontRead &font,
              const QByteArray &noDisplayLine)
{
    std::optional<DisplayConnection> connecting(std::in_place, noDisplayLine);
    TApplication application(argc, argv);
    connecting.reset();
    TForm1 form;
    Form1 = &form;
    startWindow(form, command, font);
    form.show();
    application.Run();
    saveSettings(form);
    Form1 = nullptr;
    return 0;
}

// Only laying out the rows needs Qt's GUI, and never a display.
QList<QByteArray> layOutOffscreen(const QByteArray &text, int textWidth, message::CodePage page)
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
    withWindowRows(text, textWidth, [&](TMemoStrings &lines) { rows = rowsWithEndMarker(lines); }, page);
    return rows;
}

