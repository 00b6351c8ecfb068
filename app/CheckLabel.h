#pragma once
// A check under the preview's matrix: it takes the keyboard focus, so the
// keys (Tab, the arrows) and a screen reader go from check to check; a
// click, Enter or Space on it runs `activated`.

#include <QLabel>

#include <functional>

class CheckLabel : public QLabel {
public:
    CheckLabel(const QString &text, std::function<void()> activated);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> activated_;
};
