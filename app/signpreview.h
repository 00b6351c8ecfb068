#pragma once
// The sign preview: a window beside the main one that shows the message
// scrolling as the sign will show it (sign/), with the message checks under
// the matrix. It follows the editor's text; an edit marks the picture stale
// and the work over the whole text (data bytes, checks) runs at most once a
// frame afterwards, and not at all while the window is hidden. The scroll
// timer runs only while the window is shown and playing.
//
// It views the sign's model (sign::SignModel), whose choices its controls
// edit (SignControls, FontControls); its own state is the scroll's. The
// calls below are what a user does with it, and what a test reads back. The
// widgets carry object names for tests that drive the real window:
// "matrix", "rows", "columns", "colour", "speed", "pause", "restart",
// "stepBack", "stepForward", "font", "fontSize", "codePage", "firstRow",
// "exportFont", "checks" (the area that lists them); its menu's items
// "saveGif" and "exportSign".

#include "sidewindow.h"
#include "sign/checks.h"
#include "sign/signheader.h"
#include "vcl/dialogs.h"
#include "sign/layout.h"
#include "sign/matrix.h"
#include "sign/scrollclock.h"

#include <QByteArray>
#include <QColor>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class ChecksArea;
class EditedMessage;
class FontControls;
class LedMatrix;
class QAction;
class QMenuBar;
class QPushButton;
class SignControls;
namespace sign {
class SignModel;
}

class SignPreview : public SideWindow {
    Q_OBJECT
public:
    // Views `model`, the sign's choices and font, which its controls edit.
    // `owner` is the main window: the preview opens beside it (SideWindow).
    SignPreview(EditedMessage *message, sign::SignModel *model, QWidget *owner);

    void setMemorySize(qsizetype bytes);
    // Where the sign's firmware reads the message (the programmer's memory),
    // as the sign header says it.
    void setMessageMemory(sign::MessageMemory memory) { messageMemory_ = memory; }
    // Takes the editor's text now: the data bytes and the checks, and a new
    // frame if what the sign reads changed. The first frame after an edit
    // calls it.
    void refresh();

    // What the sign shows: the bytes it reads, as last taken from the editor,
    // the matrix drawn last, its colour, the checks.
    const QByteArray &shown() const { return text_.bytes(); }
    const sign::Matrix &matrix() const;
    QColor litColour() const;
    // The message checks' texts, as listed under the matrix, then the font's.
    QStringList checks() const;
    // What a click or Enter on check `index` does: the editor's caret to its
    // place (the byte selected, or at the end of the line), and the keyboard
    // to the main window to mend it there; the UTF-8 check converts the
    // whole text into the page as one undoable edit and lists what it
    // replaced ("Replaced: ...") after the checks until the next edit. The
    // rows check sets the font's first row it names. The font's check,
    // listed last, has no place: it does nothing.
    void activateCheck(int index);
    long offset() const { return offset_; }
    bool playing() const { return playing_; }
    bool scrolling() const { return tick_.isActive(); }
    // Frames drawn that differ from the one before, and times the text was
    // taken: a test waits for these instead of for time to pass.
    int frames() const { return frames_; }
    int refreshes() const { return refreshes_; }
    // An edit is waiting for the next frame to be taken.
    bool refreshPending() const { return refresh_.isActive(); }

    // The play controls, as a user presses them.
    void setPaused(bool paused);
    void togglePause();
    // A step shows the text as it is, an edit of this very frame included.
    void stepBack();
    void stepForward();
    // The sign dark, the message about to enter at the right edge; playing
    // or paused as it was. Opening the window does the same, and plays.
    void restart();
    // "Load font...": the open dialog, then the font it names; a font that
    // cannot be used goes to the error box and the font in use stays.
    void loadFont();
    // Sign › Save as GIF...: the save dialog, then the sign's loop as the
    // command line's --render writes it; an error goes to the error box.
    void saveGif();
    // Sign › Export sign header...: the sign's rows, columns, speed and the
    // message memory as --export-sign writes them; a sign the firmware
    // cannot drive is refused in the error box before anything is asked.
    void exportSignHeader();

Q_SIGNALS:
    // The window was shown or hidden, minimised or restored.
    void shownChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createMatrix();
    void createPlayControls();
    void createMenu();
    void layOutControls();
    void createTimers();
    void followModel();
    void textChanged();
    void checksChanged();
    void showChecks();
    void redraw();
    void step(long columns);
    void takePendingEdit();
    void setPlaying(bool playing);
    void updateTimer();
    void speedChanged();
    void tick();
    void sizeChanged();
    void fontChanged();
    void convertFromUtf8();
    void showReplaced(const QString &text);
    void takeChecks(const QByteArray &text);

    EditedMessage *message_;
    sign::SignModel *model_;
    LedMatrix *matrixView_;
    SignControls *signControls_;
    QPushButton *pauseButton_;
    QPushButton *stepBackButton_;
    QPushButton *stepForwardButton_;
    QPushButton *restartButton_;
    FontControls *fontControls_;
    ChecksArea *checksArea_;  // a label a check, none when all is well
    QMenuBar *menuBar_;
    TSaveDialog gifDialog_;
    TSaveDialog signHeaderDialog_;
    sign::MessageMemory messageMemory_ = sign::MessageMemory::Eeprom;

    qsizetype memoryBytes_ = 0x10000;
    sign::ShownText text_;  // the shown bytes in the model's font: made once per message and font
    std::vector<sign::MessageCheck> checks_;
    std::optional<QString> replacedNote_;  // after a conversion from UTF-8 or a paste, until the next edit
    bool converting_ = false;
    std::optional<sign::RowsCheck> rowsCheck_;  // listed after the message checks
    std::optional<QString> fontNote_;  // listed last
    long offset_ = 0;
    int drawnRows_ = 8;  // of the matrix drawn last
    int frames_ = 0;
    int refreshes_ = 0;
    bool playing_ = true;
    bool stale_ = true;
    sign::ScrollClock scrollClock_;
    QTimer tick_;     // takes the columns the clock has passed, while shown and playing
    QTimer refresh_;  // one frame after an edit, to take the text once
};
