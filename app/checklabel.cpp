/*
 * Shows focus by swapping palette roles, and emits activated() for a left click, Enter or Space
 * while its text stays plain.
 */
#include "checklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

CheckLabel::CheckLabel(const QString &text)
    : QLabel(text)
{
    // Keeps a text that looks like markup from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFocusPolicy(Qt::StrongFocus);
    // Without this the background role set on focus would not be painted.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

void CheckLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT activated();
}

void CheckLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT activated();
        break;
    // The arrows move along the window's focus chain, as Tab and Shift+Tab do.
    case Qt::Key_Down:
        focusNextChild();
        break;
    case Qt::Key_Up:
        focusPreviousChild();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

void CheckLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
}

void CheckLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
}

#include "moc_checklabel.cpp"
