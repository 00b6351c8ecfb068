#pragma once
// The box of the preview's checks: four lines of text high to start with,
// whatever it lists, so that the window opens at one size; a taller window
// makes it taller.

#include <QScrollArea>

class ChecksArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};
