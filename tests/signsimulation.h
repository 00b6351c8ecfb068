#pragma once
// The sign's firmware (firmware/) running in simavr as an ATmega328P at
// 16 MHz, its SPI and LOAD pin (D10, PB2) wired to a chain of MAX7219
// modules (max7219chain.h).
//
//   SignSimulation sim(QStringLiteral("scrollhex-sign.hex"), 4, 8);  // 4 modules a row, 8 rows
//   sim.setEeprom(messageBytes);                 // or setFlash(address, bytes)
//   sim.runUntilFrames(100, maxCycles);
//   sim.chain().frames();                        // what the LEDs showed, with the cycle
//
// The SPI is the part's: a byte takes 8 clocks of SCK (fosc/2 to fosc/128 as
// SPCR and SPSR set it) before SPIF is set, and a byte written or LOAD raised
// while one is still shifting out is a fault.

#include "max7219chain.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

struct avr_t;
struct avr_irq_t;
struct avr_spi_t;

class SignSimulation {
public:
    static constexpr std::uint32_t kFrequency = 16000000;

    SignSimulation(const QString &firmwareHex, int rowModules, int rows);
    ~SignSimulation();
    SignSimulation(const SignSimulation &) = delete;
    SignSimulation &operator=(const SignSimulation &) = delete;

    // Empty when the firmware loaded.
    const QString &error() const { return error_; }

    // EEPROM from address 0, the rest erased (0xFF).
    void setEeprom(const std::string &bytes);
    // Flash from `address` on.
    void setFlash(std::uint32_t address, const std::string &bytes);

    // Runs until `frames` whole frames were shown or `maxCycles` cycles
    // passed, or the firmware stopped or crashed.
    void runUntilFrames(std::size_t frames, std::uint64_t maxCycles);

    const Max7219Chain &chain() const { return chain_; }
    std::uint64_t cycle() const;
    // Cycles the processor ran, not asleep.
    std::uint64_t awakeCycles() const { return awake_; }
    // The chain's faults and the SPI's.
    QStringList faults() const;

private:
    static void onSpdrWrite(avr_t *avr, std::uint16_t address, std::uint8_t value, void *param);
    static void onLoadPin(avr_irq_t *irq, std::uint32_t value, void *param);
    static std::uint64_t spiDone(avr_t *avr, std::uint64_t when, void *param);

    avr_t *avr_ = nullptr;
    avr_spi_t *spi_ = nullptr; // simavr's SPI module
    Max7219Chain chain_;
    QString error_;
    QStringList spiFaults_;
    std::uint64_t spiBusyUntil_ = 0;
    std::uint64_t awake_ = 0;
    bool loadHigh_ = false;

};
