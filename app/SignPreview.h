#pragma once
// The sign preview: a window beside the main one that shows the message
// scrolling as the sign will show it (sign/), with the message checks under
// the matrix. It follows the editor's text; an edit marks the picture stale
// and the work over the whole text (data bytes, checks) runs at most once a
// frame afterwards, and not at all while the window is hidden. The scroll
// timer runs only while the window is shown and playing.
//
// Its widgets are its own; the calls below are what a user does with them,
// and what a test reads back. The widgets carry object names for tests that
// drive the real window: "matrix", "rows", "columns", "colour", "speed",
// "pause", "restart", "stepBack", "stepForward", "font", "fontSize", "codePage",
// "exportFont", "checks" (the area that lists them).

#include "sign/checks.h"
#include "sign/layout.h"
#include "sign/matrix.h"
#include "sign/scrollclock.h"
#include "editor/editedmessage.h"
#include "vcl/dialogs.h"

#include <QByteArray>
#include <QColor>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class LedMatrix;
class FontSizeBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

class SignPreview : public QWidget {
public:
    // `owner` is the main window: the preview is placed beside it and closes with it.
    SignPreview(EditedMessage message, QWidget *owner);

    // Shows the window, or brings it back to the front (from minimised too),
    // beside the owner where it would not be wholly on the owner's screen;
    // either way the owner keeps the keyboard. Escape in the window closes
    // it (hides it: it keeps its state for the next time).
    void open();
    // Shown, not minimised, and no other window over it as the window
    // manager stacks them (where it says so: X with a window manager).
    bool inView() const;
    // Runs when the window is shown or hidden, minimised or restored.
    std::function<void()> shownChanged;
    void setMemorySize(qsizetype bytes);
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
    // replaced ("Replaced: ...") after the checks until the next edit. The font's check, listed last,
    // has no place: it does nothing.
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
    // Being mapped: an activation now is the window manager's, and goes back to the owner.
    bool returningActivation() const { return returnActivation_; }

    // The controls, as a user sets them.
    int rows() const;
    void setRows(int rows);  // 8 or 16
    int columns() const;
    void setColumns(int columns);
    QString colour() const;
    void setColour(const QString &name);  // "Red", "Green", "Amber" or "White"
    int speed() const;
    void setSpeed(int columnsPerSecond);
    void setPaused(bool paused);
    void togglePause();
    // A step shows the text as it is, an edit of this very frame included.
    void stepBack();
    void stepForward();
    // The sign dark, the message about to enter at the right edge; playing
    // or paused as it was. Opening the window does the same.
    void restart();

    // The font the sign draws in, under its code page (the command line's
    // choice); `fileName` names the file it came from, empty for the built-in font.
    // A font that FreeType reads was read at `fontSize` pixels (0: its smallest strike).
    void setSignFont(const sign::SignFont &font, const QString &fileName = QString(), int fontSize = 0);
    const sign::SignFont &signFont() const { return signFont_; }
    // The Font control's choice: "Built-in 5×7" or a loaded font's file name.
    QString fontName() const;
    // The file of the font in use; empty for the built-in font.
    QString fontFile() const;
    // The fonts loaded before, newest first, which the Font box lists too.
    const QStringList &recentFonts() const { return recentFonts_; }
    void setRecentFonts(const QStringList &files);
    // A line listed with the checks while the built-in font stands in for a
    // saved font that could not be read; gone once another font is chosen.
    void setFontNote(const std::optional<QString> &note);
    QString codePage() const;
    // One of sign::codePageName's. The page is the message's too: the editor
    // shows its bytes in it, and codePageChanged tells the main window.
    void setCodePage(const QString &name);
    std::function<void(sign::CodePage)> codePageChanged;
    // The Size control: a font that FreeType reads, at that size in pixels;
    // 0 and disabled for the other fonts.
    int fontSize() const;
    void setFontSize(int pixels);
    // The font's first row that the sign shows, counted from 1 at its top;
    // 1 to start and whenever another font is chosen.
    int firstRow() const;
    void setFirstRow(int row);  // 1 to the font's height
    // "Load font...": the open dialog, then the font it names; a font that
    // cannot be used goes to the error box and the font in use stays.
    void loadFont();
    // "Export font...": the font as the sign draws it, as a C header.
    void exportFont();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMatrix();
    void createSizeControls();
    void createPlayControls();
    void createFontControls();
    void createChecksArea();
    void layOutControls();
    void createShortcuts();
    void createTimers();
    void followEditor();
    QRect ownerScreenArea() const;
    void placeBesideOwner();
    void textChanged();
    void showChecks();
    void redraw();
    void step(long columns);
    void takePendingEdit();
    void setPlaying(bool playing);
    void updateTimer();
    void speedChanged();
    void tick();
    void sizeChanged();
    void fontChosen(int index);
    void fontSizeChosen();
    bool readLoadedFont(int size);
    sign::CodePage currentPage() const;
    sign::FontRead readFontAtChosenSize(const QString &file) const;
    void convertFromUtf8();
    void showFontChoice();
    void showFirstRow(const sign::Font &font, int row);
    void applyFont();
    void takeChecks(const QByteArray &text);

    EditedMessage message_;
    QWidget *owner_;
    LedMatrix *matrixView_;
    QComboBox *rowsBox_;
    QSpinBox *columnsBox_;
    QComboBox *colourBox_;
    QSpinBox *speedBox_;
    QPushButton *pauseButton_;
    QPushButton *stepBackButton_;
    QPushButton *stepForwardButton_;
    QPushButton *restartButton_;
    QComboBox *fontBox_;
    QComboBox *pageBox_;
    FontSizeBox *fontSizeBox_;
    QSpinBox *firstRowBox_;
    QPushButton *exportFontButton_;
    QScrollArea *checksArea_;  // a label a check, none when all is well
    QVBoxLayout *checkList_;

    qsizetype memoryBytes_ = 0x10000;
    sign::SignFont signFont_;
    sign::ShownText text_;  // the shown bytes in signFont_: made once per message and font
    sign::Font loadedFont_;
    QString loadedFile_;    // empty: no font loaded
    std::vector<int> loadedSizes_;  // what FreeType offers for it; empty for BDF and the text format
    int loadedSize_ = 0;
    sign::CodePage loadedPage_ = sign::kDefaultCodePage;  // the page a FreeType font was rendered for
    bool usingLoaded_ = false;
    QStringList recentFonts_;
    std::optional<QString> standInNote_;
    TOpenDialog fontDialog_;
    TSaveDialog exportDialog_;
    std::vector<sign::MessageCheck> checks_;
    std::optional<QString> replacedNote_;  // after a conversion from UTF-8, until the next edit
    bool converting_ = false;
    std::optional<sign::RowsCheck> rowsCheck_;  // listed after the message checks
    std::optional<QString> fontNote_;  // listed last
    long offset_ = 0;
    int drawnRows_ = 8;  // of the matrix drawn last
    int frames_ = 0;
    int refreshes_ = 0;
    bool playing_ = true;
    bool stale_ = true;
    std::optional<QPoint> placedAt_;  // where it was put on the screen last
    bool bringingBack_ = false;  // hidden and shown again by open(), not closed
    bool returnActivation_ = false;  // an activation now is the window manager's: back to the owner
    sign::ScrollClock scrollClock_;
    QTimer tick_;     // takes the columns the clock has passed, while shown and playing
    QTimer refresh_;  // one frame after an edit, to take the text once
};
