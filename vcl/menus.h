#pragma once
// Menu bar and menu items over QMenuBar, QMenu and QAction. An item with a
// caption of "-" is a separator; an item with children opens a submenu.
// OnClick runs through CallHandler.

#include <QKeySequence>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class TMenuItem : public QObject {
public:
    TMenuItem(const QString &caption, const QKeySequence &shortcut, QObject *parent);
    ~TMenuItem() override;

    void Add(TMenuItem *item);
    QAction *Action() const { return action_; }

    std::function<void(QObject *Sender)> OnClick;

private:
    QAction *action_;
    QMenu *submenu_ = nullptr;
};

class TMainMenu : public QObject {
public:
    explicit TMainMenu(QWidget *form);
    void Add(TMenuItem *item);

private:
    QMenuBar *bar_;
};
