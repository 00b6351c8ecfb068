#pragma once
// FontSizeBox: a QSpinBox whose values are a list of pixel sizes, those a
// font offers (every size from 5 to 16 for a scalable font, a bitmap font's
// strikes). The arrows and Page keys step from one size to the next; a typed
// size that is not on the list goes to the nearest one.

#include <QSpinBox>

#include <vector>

class FontSizeBox : public QSpinBox {
public:
    explicit FontSizeBox(QWidget *parent = nullptr);

    // The sizes to offer, ascending, and the one shown; no sizes: disabled, empty.
    void setSizes(const std::vector<int> &sizes, int value);
    const std::vector<int> &sizes() const { return sizes_; }

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    StepEnabled stepEnabled() const override;

private:
    int nearest(int size) const;

    std::vector<int> sizes_;
};
