#pragma once
// A check under the preview's matrix: it takes the keyboard focus, so the
// keys (Tab, the arrows) and a screen reader go from check to check; a
// click, Enter or Space on it is activated().

#include <QLabel>

class CheckLabel : public QLabel {
    Q_OBJECT
public:
    explicit CheckLabel(const QString &text);

Q_SIGNALS:
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
