#pragma once
// One frame of the sign: the dots of its LED matrix, as render() (layout.h)
// draws them and the preview shows them.

#include <cstdint>
#include <vector>

namespace sign {

constexpr int kMinColumns = 32;
constexpr int kMaxColumns = 256;
// The colours a matrix's LEDs come in, by name; the first is the default.
constexpr const char *kColours[] = {"Red", "Green", "Amber", "White"};

struct Matrix {
    int rows = 0, columns = 0;
    std::vector<std::uint8_t> dots; // row-major, 1 = lit
    bool lit(int row, int column) const;
};

} // namespace sign
