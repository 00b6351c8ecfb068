#include "signsimulation.h"

#include <QFile>

#include <simavr/avr_eeprom.h>
#include <simavr/avr_ioport.h>
#include <simavr/avr_spi.h>
#include <simavr/sim_avr.h>
#include <simavr/sim_hex.h>

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

// ATmega328P's SPI registers in data space.
constexpr int kSpcr = 0x4C;
constexpr int kSpsr = 0x4D;
constexpr int kSpdr = 0x4E;

// simavr's notices ("SPI init", ...) would bury the test's own output.
void quietLogger(avr_t *, int level, const char *format, va_list args)
{
    if (level <= LOG_ERROR)
        std::vfprintf(stderr, format, args);
}

} // namespace

SignSimulation::SignSimulation(const QString &firmwareHex, int rowModules, int rows)
    : chain_(rowModules, rows)
{
    avr_global_logger_set(quietLogger);
    avr_ = avr_make_mcu_by_name("atmega328p");
    if (!avr_ || avr_init(avr_) != 0) {
        error_ = QStringLiteral("simavr has no ATmega328P");
        return;
    }
    avr_->frequency = kFrequency;
    ihex_chunk_p chunks = nullptr;
    const int count = read_ihex_chunks(QFile::encodeName(firmwareHex).constData(), &chunks);
    if (count <= 0) {
        error_ = firmwareHex + QStringLiteral(" cannot be read as Intel HEX");
        return;
    }
    for (int i = 0; i < count; ++i)
        avr_loadcode(avr_, chunks[i].data, chunks[i].size, chunks[i].baseaddr);
    free_ihex_chunks(chunks);
    avr_->pc = 0;
    // simavr 1.6 gives every SPI byte 100 us whatever the clock, and a byte
    // written before that runs out is lost; the part takes 8 SCK clocks. So
    // the SPI data register's writes come here, and simavr's SPI module
    // keeps SPSR, its flag and its interrupt.
    auto &spdr = avr_->io[AVR_DATA_TO_IO(kSpdr)].w;
    spi_ = static_cast<avr_spi_t *>(spdr.param);
    spdr.c = onSpdrWrite;
    spdr.param = this;
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_IOPORT_GETIRQ('B'), 2), onLoadPin, this);
    std::vector<std::uint8_t> erased(1024, 0xFF);
    avr_eeprom_desc_t desc{erased.data(), 0, std::uint32_t(erased.size())};
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_SET, &desc);
}

SignSimulation::~SignSimulation()
{
    if (avr_)
        avr_terminate(avr_);
}

void SignSimulation::setEeprom(const std::string &bytes)
{
    std::vector<std::uint8_t> ee(bytes.begin(), bytes.end());
    avr_eeprom_desc_t desc{ee.data(), 0, std::uint32_t(ee.size())};
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_SET, &desc);
}

void SignSimulation::setFlash(std::uint32_t address, const std::string &bytes)
{
    std::memcpy(avr_->flash + address, bytes.data(), bytes.size());
}

std::uint64_t SignSimulation::cycle() const
{
    return avr_->cycle;
}

void SignSimulation::runUntilFrames(std::size_t frames, std::uint64_t maxCycles)
{
    while (chain_.frames().size() < frames && avr_->cycle < maxCycles) {
        const std::uint64_t before = avr_->cycle;
        const bool running = avr_->state == cpu_Running;
        const int state = avr_run(avr_);
        // The call that runs SLEEP also skips to the next event: of that,
        // only the instruction's cycle was awake.
        if (running)
            awake_ += state == cpu_Sleeping ? 1 : avr_->cycle - before;
        if (state == cpu_Done || state == cpu_Crashed) {
            spiFaults_ << QStringLiteral("the firmware stopped at cycle %1").arg(avr_->cycle);
            return;
        }
    }
}

QStringList SignSimulation::faults() const
{
    return chain_.faults() + spiFaults_;
}

void SignSimulation::onSpdrWrite(avr_t *avr, std::uint16_t address, std::uint8_t value, void *param)
{
    auto *self = static_cast<SignSimulation *>(param);
    avr->data[address] = value;
    // Writing SPDR after reading SPSR clears SPIF.
    avr_regbit_clear(avr, self->spi_->spi.raised);
    if (!avr_regbit_get(avr, self->spi_->spe) || !avr_regbit_get(avr, self->spi_->mstr))
        return;
    if (avr->cycle < self->spiBusyUntil_)
        self->spiFaults_ << QStringLiteral("byte %1 written at cycle %2 while one was still shifting out")
                                .arg(value, 2, 16, QLatin1Char('0'))
                                .arg(avr->cycle);
    self->chain_.shiftByte(value);
    // SCK is fosc/4, 16, 64 or 128 by SPR1:0, twice as fast with SPI2X.
    static const int dividers[] = {4, 16, 64, 128};
    int divider = dividers[avr->data[kSpcr] & 3];
    if (avr->data[kSpsr] & 1)
        divider /= 2;
    self->spiBusyUntil_ = avr->cycle + std::uint64_t(8 * divider);
    avr_cycle_timer_register(avr, avr_cycle_count_t(8 * divider), spiDone, self);
}

std::uint64_t SignSimulation::spiDone(avr_t *avr, std::uint64_t, void *param)
{
    auto *self = static_cast<SignSimulation *>(param);
    avr_raise_interrupt(avr, &self->spi_->spi); // SPIF
    return 0;
}

void SignSimulation::onLoadPin(avr_irq_t *, std::uint32_t value, void *param)
{
    auto *self = static_cast<SignSimulation *>(param);
    const bool high = value != 0;
    if (high && !self->loadHigh_) {
        if (self->avr_->cycle < self->spiBusyUntil_)
            self->spiFaults_ << QStringLiteral("LOAD raised at cycle %1 while a byte was still shifting out")
                                    .arg(self->avr_->cycle);
        self->chain_.load(self->avr_->cycle);
    }
    self->loadHigh_ = high;
}
