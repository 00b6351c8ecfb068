/*
 * Limits a spin box to a list of sizes that setSizes() stores and that range, stepping and
 * validation then read. The list must be ascending, because its ends give the range and stepBy()
 * searches it by halves. A typed number that is not listed is held as Intermediate by validate(),
 * so that the spin box calls fixup() when editing ends.
 */
#include "fontsizebox.h"

#include <algorithm>
#include <cstdlib>

FontSizeBox::FontSizeBox(QWidget *parent)
    : QSpinBox(parent)
{
    setSuffix(QStringLiteral(" px"));
    // One font read per size chosen, not one per digit typed.
    setKeyboardTracking(false);
    setSizes({}, 0);
}

void FontSizeBox::setSizes(const std::vector<int> &sizes, int value)
{
    sizes_ = sizes;
    setEnabled(!sizes_.empty());
    if (sizes_.empty()) {
        setRange(0, 0);
        setSpecialValueText(QStringLiteral(" "));  // nothing to choose: shows nothing
        setValue(0);
        return;
    }
    // The special text replaces the minimum value, so a blank left from an empty list would hide
    // the smallest size.
    setSpecialValueText(QString());
    setRange(sizes_.front(), sizes_.back());
    setValue(nearest(value));
}

int FontSizeBox::nearest(int size) const
{
    if (sizes_.empty())
        return 0;
    // The first of two equally near sizes wins, which is the smaller: 7 between 6 and 8 gives 6.
    return *std::min_element(sizes_.begin(), sizes_.end(),
                             [size](int a, int b) { return std::abs(a - size) < std::abs(b - size); });
}

void FontSizeBox::stepBy(int steps)
{
    if (sizes_.empty())
        return;
    const auto at = std::lower_bound(sizes_.begin(), sizes_.end(), value()) - sizes_.begin();
    // Steps count list entries, not pixels: with 6, 8 and 12, Page Up from 8 asks for index 1 + 10
    // and is held to 2, giving 12.
    const long index = std::clamp<long>(long(at) + steps, 0, long(sizes_.size()) - 1);
    setValue(sizes_[std::size_t(index)]);
    // As QSpinBox's own step: the number selected, not the " px" after it.
    selectAll();
}

QAbstractSpinBox::StepEnabled FontSizeBox::stepEnabled() const
{
    if (sizes_.empty())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (value() > sizes_.front())
        enabled |= StepDownEnabled;
    if (value() < sizes_.back())
        enabled |= StepUpEnabled;
    return enabled;
}

QValidator::State FontSizeBox::validate(QString &input, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Acceptable)
        return state;
    const int size = valueFromText(input);
    return std::find(sizes_.begin(), sizes_.end(), size) != sizes_.end() ? QValidator::Acceptable
                                                                          : QValidator::Intermediate;
}

void FontSizeBox::fixup(QString &input) const
{
    input = textFromValue(nearest(valueFromText(input)));
}
