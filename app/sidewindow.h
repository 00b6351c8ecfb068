#pragma once
// A window beside the main one that never takes its keyboard (the sign
// preview): placed beside its owner where it would not be wholly on the
// owner's screen, shown without activating, and giving back an activation
// that the window manager hands it as it maps it. Escape in it, or its
// close box, closes it (hides it: it keeps its state for the next time) and
// the keys go back to the owner.

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <optional>

class SideWindow : public QWidget {
public:
    // `owner` is the main window: this one closes with it.
    explicit SideWindow(QWidget *owner);

    // Shows the window, or brings it back to the front (from minimised too);
    // either way the owner keeps the keyboard.
    void open();
    // Shown, not minimised, and no other window over it as the window
    // manager stacks them (where it says so: X with a window manager).
    bool inView() const;
    // Being mapped: an activation now is the window manager's, and goes back to the owner.
    bool returningActivation() const { return returnActivation_; }
    // The keyboard to the owner, from a click or key in this window: asked
    // again until the owner is active (a window manager may activate this
    // window for the very click after the request, or refuse a request that
    // races its own), and an activation of this window meanwhile goes back.
    void giveKeyboardToOwner();

protected:
    QWidget *owner() const { return owner_; }
    // Hidden and shown again by open() to bring it back, not closed and opened.
    bool bringingBack() const { return bringingBack_; }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBesideOwner();

    QWidget *owner_;
    std::optional<QPoint> placedAt_;  // where it was put on the screen last
    bool bringingBack_ = false;
    bool returnActivation_ = false;  // an activation now is the window manager's: back to the owner
    QTimer handOver_;  // asks for the owner's activation again until it comes
    int handOverTries_ = 0;
};
