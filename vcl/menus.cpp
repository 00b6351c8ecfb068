/*
 * Builds the menu bar and its submenus from items that each own one QAction. Choosing an item
 * triggers its action, which runs OnClick through CallHandler() so that an error ends in the error
 * box.
 */
#include "menus.h"

#include "forms.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

TMenuItem::TMenuItem(const QString &caption, const QKeySequence &shortcut, QObject *parent)
    : QObject(parent)
    , action_(new QAction(caption, this))
{
    if (caption == QLatin1String("-")) {
        // A separator with text is drawn as a titled section by some styles.
        action_->setText(QString());
        action_->setSeparator(true);
    }
    action_->setShortcut(shortcut);
    // OnClick is looked up at the time of the click, so it may be set after construction.
    // SetChecked() does not emit triggered() and so never runs it.
    QObject::connect(action_, &QAction::triggered, this, [this] {
        if (OnClick)
            CallHandler(OnClick);
    });
}

TMenuItem::~TMenuItem()
{
    // The submenu is created without a parent, so no other object deletes it.
    delete submenu_;
}

void TMenuItem::Add(TMenuItem *item)
{
    if (!submenu_) {
        submenu_ = new QMenu(action_->text());
        action_->setMenu(submenu_);
    }
    submenu_->addAction(item->Action());
    if (item->radio_) {
        if (!radioGroup_)
            radioGroup_ = new QActionGroup(this);
        radioGroup_->addAction(item->Action());
    }
}

void TMenuItem::SetRadioItem(bool radio)
{
    radio_ = radio;
    action_->setCheckable(radio);
}

void TMenuItem::SetCheckable(bool checkable)
{
    action_->setCheckable(checkable);
}

void TMenuItem::SetChecked(bool checked)
{
    action_->setChecked(checked);
}

bool TMenuItem::Checked() const
{
    return action_->isChecked();
}

TMainMenu::TMainMenu(QWidget *form)
    : QObject(form)
{
    auto *window = qobject_cast<QMainWindow *>(form);
    bar_ = window ? window->menuBar() : new QMenuBar(form);
}

void TMainMenu::Add(TMenuItem *item)
{
    bar_->addAction(item->Action());
}
