#pragma once
// A chain of MAX7219 8x8 LED modules as the sign's firmware drives them, from
// Maxim's datasheet: each module a 16-bit shift register clocked MSB first,
// passing on what shifts out of it; LOAD's rising edge latches every module's
// last 16 bits (D11-D8 the register, D7-D0 the data); the registers power up
// in shutdown with display test, decode mode and scan limit 0, the digit
// (row) registers unknown.
//
// The modules are wired as firmware/max7219.h states for FC-16 boards: the
// module nearest the microcontroller is the rightmost; digit register n is
// its row n - 1 from the top, data bit D7 its leftmost column. With two rows
// of modules the chain runs through the top row first, then the bottom row.
//
//   Max7219Chain chain(4, 8);     // 4 modules a row, 8 rows
//   chain.shiftByte(0x01);        // as the SPI sends it
//   chain.load(cycle);            // LOAD's rising edge
//   chain.frames();               // every whole frame shown

#include "sign/matrix.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class Max7219Chain {
public:
    // `rowModules` modules in each row of 8 LED rows; `rows` 8 or 16.
    Max7219Chain(int rowModules, int rows);

    void shiftByte(std::uint8_t byte);
    void load(std::uint64_t cycle);

    // What the LEDs show now: dark in shutdown, all lit in display test,
    // rows past the scan limit dark.
    sign::Matrix shown() const;

    // A frame is the matrix shown at the latch by which every row register
    // of every module has been written since the last frame, the display
    // on (out of shutdown, no display test, all 8 rows scanned, no decoding).
    struct Frame {
        sign::Matrix matrix;
        std::uint64_t cycle = 0;
    };
    const std::vector<Frame> &frames() const { return frames_; }

    // What the modules were told that no matrix firmware should tell them
    // (a decode mode other than 0, a register that does not exist), one line
    // each; empty when nothing was.
    const QStringList &faults() const { return faults_; }

    struct Module {
        std::uint16_t shift = 0;
        std::uint8_t digits[8] = {};
        std::uint8_t written = 0;   // digit registers written since the last frame, bit n for digit n + 1
        std::uint8_t decodeMode = 0, intensity = 0, scanLimit = 0;
        bool on = false, displayTest = false;
    };
    const std::vector<Module> &modules() const { return modules_; }

private:
    bool displayOn() const;

    int rowModules_, rows_;
    std::vector<Module> modules_; // [0] nearest the microcontroller
    std::vector<Frame> frames_;
    QStringList faults_;
};
