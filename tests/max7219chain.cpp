/*
 * Bits clocked in by shiftByte ripple from module to module until load copies each one's last 16
 * bits into its registers. load then decides whether a frame is complete and stores the picture
 * shown draws, with the caller's cycle. Latching leaves the shift registers as they are, so a
 * second load without new bytes repeats the same writes.
 */
#include "max7219chain.h"

#include <QStringList>

Max7219Chain::Max7219Chain(int rowModules, int rows)
    : rowModules_(rowModules)
    , rows_(rows)
    , modules_(std::size_t(rowModules * rows / 8))
{
}

void Max7219Chain::shiftByte(std::uint8_t byte)
{
    for (int bit = 7; bit >= 0; --bit) {
        int in = (byte >> bit) & 1;
        for (Module &m : modules_) {
            // Taken before the shift drops it, the top bit becomes the next module's input, so the
            // first 16 bits sent end up in the farthest module.
            const int out = m.shift >> 15;
            m.shift = std::uint16_t((m.shift << 1) | in);
            in = out;
        }
    }
}

void Max7219Chain::load(std::uint64_t cycle)
{
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        Module &m = modules_[i];
        // The top four bits are ignored: 0xF105 writes 5 to register 1, the top row.
        const int reg = (m.shift >> 8) & 0x0F;
        const std::uint8_t data = m.shift & 0xFF;
        switch (reg) {
        case 0x00:
            break; // no-op
        case 0x09:
            m.decodeMode = data;
            if (data != 0)
                faults_ << QStringLiteral("module %1: decode mode %2 on a matrix").arg(i).arg(data);
            break;
        case 0x0A:
            m.intensity = data & 0x0F;
            break;
        case 0x0B:
            m.scanLimit = data & 0x07;
            break;
        case 0x0C:
            m.on = data & 1;
            break;
        case 0x0F:
            m.displayTest = data & 1;
            break;
        default:
            if (reg >= 1 && reg <= 8) {
                m.digits[reg - 1] = data;
                m.written |= std::uint8_t(1 << (reg - 1));
            } else {
                // Only 13 and 14 get here.
                faults_ << QStringLiteral("module %1: register %2 does not exist").arg(i).arg(reg);
            }
        }
    }
    // Rows may arrive over several latches; a single module at 0x7F, its eighth row missing, holds
    // the frame back.
    for (const Module &m : modules_)
        if (m.written != 0xFF)
            return;
    // The written bits stay set here, so the latch that turns the display on can complete the
    // frame.
    if (!displayOn())
        return;
    frames_.push_back({shown(), cycle});
    for (Module &m : modules_)
        m.written = 0;
}

bool Max7219Chain::displayOn() const
{
    for (const Module &m : modules_)
        if (!m.on || m.displayTest || m.scanLimit != 7 || m.decodeMode != 0)
            return false;
    return true;
}

sign::Matrix Max7219Chain::shown() const
{
    sign::Matrix matrix;
    matrix.rows = rows_;
    matrix.columns = rowModules_ * 8;
    matrix.dots.assign(std::size_t(matrix.rows * matrix.columns), 0);
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        const Module &m = modules_[i];
        const int band = int(i) / rowModules_;                  // 0: the top row of modules
        // With 4 modules a row, module 5 is in band 1 and starts at column (4 - 1 - 1) * 8 = 16.
        const int left = (rowModules_ - 1 - int(i) % rowModules_) * 8; // the nearest is the rightmost
        for (int digit = 0; digit < 8; ++digit) {
            for (int bit = 0; bit < 8; ++bit) {
                const bool dot = (m.digits[digit] >> (7 - bit)) & 1; // D7 the leftmost
                const bool lit = m.displayTest || (m.on && digit <= m.scanLimit && dot);
                matrix.dots[std::size_t((band * 8 + digit) * matrix.columns + left + bit)] = lit;
            }
        }
    }
    return matrix;
}
