#pragma once
// Menu bar and menu items over QMenuBar, QMenu and QAction. An item with a
// caption of "-" is a separator; an item with children opens a submenu; the
// radio items of one submenu exclude each other (a QActionGroup), choosing one
// checks it. OnClick runs through CallHandler.

#include <QKeySequence>
#include <QObject>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

class TMenuItem : public QObject {
public:
    TMenuItem(const QString &caption, const QKeySequence &shortcut, QObject *parent);
    ~TMenuItem() override;

    void Add(TMenuItem *item);
    QAction *Action() const { return action_; }

    // Set before the item is added to its menu.
    void SetRadioItem(bool radio);
    // A check mark of its own, flipped when chosen.
    void SetCheckable(bool checkable);
    void SetChecked(bool checked);
    bool Checked() const;

    std::function<void()> OnClick;

private:
    QAction *action_;
    QMenu *submenu_ = nullptr;
    QActionGroup *radioGroup_ = nullptr;  // of the submenu's radio items
    bool radio_ = false;
};

class TMainMenu : public QObject {
public:
    explicit TMainMenu(QWidget *form);
    void Add(TMenuItem *item);

private:
    QMenuBar *bar_;
};
