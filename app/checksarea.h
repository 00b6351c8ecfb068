#pragma once
// The box of the preview's checks, a label a check (CheckLabel) in a list
// that scrolls; a screen reader reads each check as a line of its own. It is
// four lines of text high to start with, whatever it lists, so that the
// window opens at one size; a taller window makes it taller.

#include <QScrollArea>
#include <QStringList>

class QVBoxLayout;

class ChecksArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ChecksArea(QWidget *parent = nullptr);

    // `texts` listed anew; a click or key on one of the first `activatable`
    // is activated(index), the others do nothing.
    void setChecks(const QStringList &texts, int activatable);
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated(int index);

private:
    QVBoxLayout *list_;
};
