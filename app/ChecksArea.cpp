/*
 * Derives the preferred height from the font, not from the checks.
 */
#include "ChecksArea.h"

QSize ChecksArea::sizeHint() const
{
    return {QScrollArea::sizeHint().width(), fontMetrics().lineSpacing() * 4 + 2 * frameWidth() + 4};
}
