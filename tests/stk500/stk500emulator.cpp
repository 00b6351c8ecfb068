// An emulated STK500 version 1 programmer with an ATmega328P behind it, on a
// pseudo-terminal, as strict as the real parts: what the chip does with each
// command, and the time each write and each byte on the line takes.
//
//   stk500-emulator --link PATH [--eeprom FILE] [--flash FILE]
//                   [--signature 1E950F] [--page-delay-ms N] [--lifetime-s N]
//                   [--mode MODE] [--record FILE] [--baud N] [--stats FILE]
//
// PATH becomes a symbolic link to the terminal once it answers: give it to
// avrdude as its port. The memories live in FILE (made and filled with
// erased bytes, 0xFF, when missing; kept when there), written through at
// every page, so a test reads what the chip holds at any time, also after a
// write that was stopped. The emulator ends on SIGTERM or SIGINT, and on its
// own after --lifetime-s seconds (120 to start), so that it never outlives a
// test that forgot it; the link goes with it.
//
// --mode says what answers on the line, each written from its published
// source and Atmel's AVR061:
//   optiboot8   (the default) the Arduino bootloader optiboot 8.0 built with
//               EEPROM support, for avrdude -c arduino (or -c urclock
//               -xbootsize=512 -xeepromrw): pages of flash (erased, then
//               written; a part of a page leaves the rest of it erased) and
//               of EEPROM; it ignores chip erase and every universal (SPI)
//               command, answering 0. It reports version 8.0, hardware 3.
//   optiboot4   optiboot 4.4, the bootloader of a stock Uno or Nano: the
//               same, except that it ignores the memory type. An EEPROM page
//               goes to flash at its byte address (that flash page erased,
//               then written: the page's other bytes from what its buffer
//               held before, zeros at power-up), and an EEPROM read reads
//               flash. It reports version 4.4.
//   arduinoisp  an Arduino running the ArduinoISP sketch (version 1.18),
//               for avrdude -c stk500v1 or -c avrisp, in front of the chip's
//               SPI programming interface: chip erase (flash, and EEPROM
//               unless the EESAVE fuse is programmed; the fuses start as the
//               datasheet's factory state, 62 D9 FF), flash pages written
//               over what they hold (a page not erased ends up the AND of
//               the old and the new bytes), EEPROM byte by byte with the
//               sketch's 45 ms wait, at twice the address avrdude 7.1 sends
//               (a byte address, which the sketch takes for a word address),
//               signature, fuses and lock bits. An instruction while the
//               chip still writes is lost, as on the chip: at 115200 baud a
//               read right after the last page gets zeros; the sketch's own
//               rate is 19200.
// The bootloaders' lock bits keep their 512-byte boot section from their own
// writes. A command without its end makes them reset by their watchdog:
// they answer again 16 ms later.
//
// Times, always on: every byte on the line takes its 10 bits at --baud
// (115200 to start) both ways, and the line's speed as avrdude set it must
// be that rate, or the bootloader hears nothing; an EEPROM byte takes 3.6 ms
// and a flash page erase or write 4.5 ms (the ATmega328P's datasheet, and
// min_write_delay in avrdude's configuration); a chip erase 10.5 ms; an SPI
// transaction of ArduinoISP 256 µs (4 bytes at 125 kHz). --page-delay-ms
// adds its time to every page written, so that a test can stop a write in
// the middle.
//
// --record FILE appends one line per memory operation of the chip, written
// at once: "chip-erase", or "OP MEMORY ADDRESS BYTES" with OP erase, write
// or read, MEMORY flash or eeprom (the memory the chip touched, whatever the
// command named), ADDRESS the byte address in upper-case hex of at least 4
// digits, BYTES in decimal: "write eeprom 0000 4". A page command is one
// line, or an erase and a write: "erase flash 0000 128" for the page, "write
// flash 0010 4" for the command's bytes.
//
// --stats FILE holds one line, "floor-us N", rewritten after every command:
// the microseconds all commands so far would have taken with a host that
// answers at once, i.e. their bytes on the line and the chip's own waits
// (--page-delay-ms among them).
// A run's floor is the difference of N before and after it.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned char kInSync = 0x14, kOk = 0x10, kFailed = 0x11, kUnknown = 0x12, kNoSync = 0x15, kEop = 0x20;

constexpr unsigned char kGetSync = 0x30, kGetSignOn = 0x31, kGetParameter = 0x41, kSetDevice = 0x42,
                        kSetDeviceExt = 0x45, kEnterProgmode = 0x50, kLeaveProgmode = 0x51, kLoadAddress = 0x55,
                        kUniversal = 0x56, kProgFlash = 0x60, kProgData = 0x61, kProgPage = 0x64, kReadPage = 0x74,
                        kReadSign = 0x75;

constexpr std::size_t kFlashBytes = 32 * 1024, kEepromBytes = 1024, kPageBytes = 128;
// The boot section's 512 bytes, which the bootloader's lock bits keep from its own writes.
constexpr std::size_t kBootStart = kFlashBytes - 512;
// Optiboot 4.4 erases a page in the read-while-write section while the page comes in.
constexpr std::size_t kNrwwStart = 0x7000;

// Times in nanoseconds: a byte at 115200 baud is 86.8 µs.
using Nanos = std::int64_t;
constexpr Nanos kUs = 1000;
constexpr Nanos kEepromByte = 3600 * kUs, kFlashOp = 4500 * kUs, kChipErase = 10500 * kUs, kSpi = 256 * kUs,
                kIspEepromWait = 45000 * kUs, kIspReset = 70000 * kUs, kWatchdog = 16000 * kUs;

enum class Mode { Optiboot8, Optiboot4, ArduinoIsp };

volatile std::sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

Nanos monotonic()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Nanos(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One time line of the line and the chip: where the emulated chip is in its
// work. The real one is held to the clock: the emulator sleeps until an
// answer's time before it goes out, so that avrdude sees the times. The
// ideal one only counts, as if the host sent each command the moment the
// last answer ended: its time is the floor.
class Timeline {
public:
    explicit Timeline(bool real) : real_(real), start_(monotonic()) {}

    Nanos now() const { return cursor_; }
    void waitUntil(Nanos t) { cursor_ = std::max(cursor_, t); }
    void wait(Nanos duration) { waitUntil(now() + duration); }
    // The real one sleeps until its time has come.
    void sleep() const
    {
        if (!real_)
            return;
        const Nanos at = start_ + cursor_;
        const timespec until{time_t(at / 1000000000), long(at % 1000000000)};
        while (!stopping && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }

    // A byte that came in; `seen` is when the real one read it.
    void received(Nanos byteTime, Nanos seen)
    {
        const Nanos from = real_ ? seen - start_ : txFree;
        rxFree = std::max(from, rxFree) + byteTime;
        lastArrival = rxFree;
    }
    // The CPU acts once the byte it acts on is in.
    void catchUp() { waitUntil(lastArrival); }
    void send(std::size_t bytes, Nanos byteTime)
    {
        catchUp();
        txFree = std::max(now(), txFree) + Nanos(bytes) * byteTime;
        waitUntil(txFree);
        sleep();
    }
    // An operation of the chip that starts once `busy` ends and keeps it
    // busy for `duration`; the CPU waits for it when `waits`.
    void occupy(Nanos &busy, Nanos duration, bool waits)
    {
        catchUp();
        waitUntil(busy);
        busy = now() + duration;
        if (waits)
            waitUntil(busy);
    }
    bool busy() const { return cursor_ < flashBusy || cursor_ < eepromBusy; }

    Nanos rxFree = 0, txFree = 0, lastArrival = 0, flashBusy = 0, eepromBusy = 0;

private:
    bool real_;
    Nanos start_;
    Nanos cursor_ = 0;
};

// Both time lines, moved alike.
struct Times {
    Timeline real{true}, ideal{false};
    Nanos byteTime = 10 * 1000000000LL / 115200;

    void received(Nanos seen)
    {
        real.received(byteTime, seen);
        ideal.received(byteTime, seen);
    }
    void send(std::size_t bytes)
    {
        real.send(bytes, byteTime);
        ideal.send(bytes, byteTime);
    }
    void wait(Nanos duration)
    {
        real.catchUp();
        ideal.catchUp();
        real.wait(duration);
        ideal.wait(duration);
    }
    void flash(Nanos duration, bool waits)
    {
        real.occupy(real.flashBusy, duration, waits);
        ideal.occupy(ideal.flashBusy, duration, waits);
    }
    void eeprom(Nanos duration)
    {
        real.occupy(real.eepromBusy, duration, false);
        ideal.occupy(ideal.eepromBusy, duration, false);
    }
    // Reading the EEPROM waits for a write still going on.
    void eepromIdle()
    {
        real.occupy(real.eepromBusy, 0, false);
        ideal.occupy(ideal.eepromBusy, 0, false);
    }
    // Whether the chip is still writing, by the real time line (the later one).
    bool chipBusy() const { return real.busy(); }
};

// One memory, kept in a file as well.
struct Memory {
    std::vector<unsigned char> bytes;
    int fd = -1;

    void open(const char *path, std::size_t size)
    {
        bytes.assign(size, 0xFF);
        if (!path)
            return;
        fd = ::open(path, O_RDWR | O_CREAT, 0644);
        if (fd < 0) {
            std::perror(path);
            std::exit(1);
        }
        const ssize_t got = std::max<ssize_t>(::pread(fd, bytes.data(), size, 0), 0);
        if (std::size_t(got) < size)
            keep(std::size_t(got), size - std::size_t(got));
    }
    std::size_t at(std::size_t address) const { return address % bytes.size(); }
    unsigned char &operator[](std::size_t address) { return bytes[at(address)]; }

    // Writes `count` bytes from `address` through to the file.
    void keep(std::size_t address, std::size_t count)
    {
        if (fd < 0)
            return;
        address = at(address);
        while (count > 0) {
            const std::size_t run = std::min(count, bytes.size() - address);
            if (::pwrite(fd, bytes.data() + address, run, off_t(address)) < 0)
                std::perror("pwrite");
            count -= run;
            address = 0;
        }
    }
};

// The lines of --record.
class Record {
public:
    void open(const char *path)
    {
        if (!path)
            return;
        fd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd_ < 0) {
            std::perror(path);
            std::exit(1);
        }
    }
    void chipErase() { put("chip-erase\n"); }
    void operation(const char *op, const char *memory, std::size_t address, std::size_t bytes)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%s %s %04zX %zu\n", op, memory, address, bytes);
        put(line);
    }

private:
    void put(const char *line)
    {
        if (fd_ >= 0 && ::write(fd_, line, std::strlen(line)) < 0)
            std::perror("record");
    }
    int fd_ = -1;
};

// The chip: its memories, fuses and what it records.
struct Chip {
    Memory flash, eeprom;
    Record record;
    unsigned char signature[3] = {0x1E, 0x95, 0x0F};
    // As the datasheet's factory state: EESAVE (bit 3 of the high fuse) unprogrammed.
    unsigned char lowFuse = 0x62, highFuse = 0xD9, extendedFuse = 0xFF, lock = 0xFF;
    int pageDelayMs = 0;

    bool eepromSurvivesErase() const { return !(highFuse & 0x08); }
};

// The emulator's end of the terminal: bytes in and out, at the line's pace.
class Port {
public:
    Port(int master, int slave, Times &times, long baud) : fd_(master), slave_(slave), times_(times), baud_(baud)
    {
    }

    // One byte, or -1 when the emulator is to stop. Waits in short steps so
    // that a signal or the lifetime ends it.
    int get(std::time_t deadline)
    {
        while (next_ == in_.size()) {
            if (stopping || std::time(nullptr) >= deadline)
                return -1;
            fill();
        }
        times_.received(seen_);
        return in_[next_++];
    }

    void put(const std::vector<unsigned char> &bytes)
    {
        times_.send(bytes.size());
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return;
            if (n > 0)
                done += std::size_t(n);
        }
    }

    // Drops what comes in for `time`.
    void deaf(Nanos time)
    {
        times_.wait(time);
        times_.real.sleep();
        in_.clear();
        next_ = 0;
        unsigned char drop[256];
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && ::read(fd_, drop, sizeof drop) > 0) {
        }
    }

private:
    void fill()
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            return;
        unsigned char chunk[512];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0) {
            // EIO while no one holds the terminal's other end: wait for the next one.
            if (errno == EIO)
                ::usleep(20000);
            return;
        }
        seen_ = monotonic();
        // Bytes sent at another rate reach the chip as framing errors, which
        // the bootloaders and the sketch drop.
        if (lineBaud() != baud_)
            return;
        in_.assign(chunk, chunk + got);
        next_ = 0;
    }

    long lineBaud() const
    {
        termios t;
        if (tcgetattr(slave_, &t) != 0)
            return 0;
        static const struct {
            speed_t speed;
            long baud;
        } speeds[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
                      {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
                      {B230400, 230400}, {B460800, 460800}, {B500000, 500000}, {B921600, 921600},
                      {B1000000, 1000000}};
        const speed_t speed = cfgetispeed(&t);
        for (const auto &s : speeds)
            if (s.speed == speed)
                return s.baud;
        return 0;
    }

    int fd_, slave_;
    Times &times_;
    long baud_;
    std::vector<unsigned char> in_;
    std::size_t next_ = 0;
    Nanos seen_ = 0;
};

// What a command's parts are read with; `ok` turns false when the emulator
// is to stop.
struct Line {
    Port &port;
    std::time_t deadline;
    bool ok = true;

    unsigned char get()
    {
        const int c = ok ? port.get(deadline) : -1;
        if (c < 0)
            ok = false;
        return static_cast<unsigned char>(std::max(c, 0));
    }
    std::vector<unsigned char> get(std::size_t count)
    {
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < count && ok; ++i)
            bytes.push_back(get());
        return bytes;
    }
    bool eop() { return get() == kEop && ok; }
    void put(std::vector<unsigned char> bytes) { port.put(bytes); }
};

void pageDelay(Times &times, const Chip &chip)
{
    if (chip.pageDelayMs > 0)
        times.wait(Nanos(chip.pageDelayMs) * 1000 * kUs);
}

// ---- optiboot -------------------------------------------------------------

class Optiboot {
public:
    Optiboot(Chip &chip, Times &times, bool eepromSupport, unsigned char major, unsigned char minor)
        : chip_(chip), times_(times), eeprom_(eepromSupport), major_(major), minor_(minor)
    {
    }

    // Serves one command; false when the emulator is to stop.
    bool serve(Line &line)
    {
        const unsigned char command = line.get();
        if (!line.ok)
            return false;
        switch (command) {
        case kGetParameter: {
            const unsigned char which = line.get();
            if (!verifySpace(line))
                break;
            // Any other parameter gets 3, "enough to keep avrdude happy".
            line.put({which == 0x82 ? minor_ : which == 0x81 ? major_ : static_cast<unsigned char>(3)});
            line.put({kOk});
            break;
        }
        case kSetDevice:
        case kSetDeviceExt:
            line.get(command == kSetDevice ? 20 : 5);
            if (verifySpace(line))
                line.put({kOk});
            break;
        case kLoadAddress: {
            const unsigned char low = line.get(), high = line.get();
            // A word address, for EEPROM too.
            address_ = std::uint16_t((low | high << 8) * 2);
            if (verifySpace(line))
                line.put({kOk});
            break;
        }
        case kUniversal:
            line.get(4);
            if (verifySpace(line))
                line.put({0x00, kOk});
            break;
        case kProgPage:
            progPage(line);
            break;
        case kReadPage:
            readPage(line);
            break;
        case kReadSign:
            if (verifySpace(line))
                line.put({chip_.signature[0], chip_.signature[1], chip_.signature[2], kOk});
            break;
        default:
            // Chip erase, enter and leave programming mode, get sync and
            // anything else without arguments: nothing to do.
            if (verifySpace(line))
                line.put({kOk});
            break;
        }
        return line.ok && !stopping;
    }

private:
    // Without the command's end the bootloader lets its watchdog reset the
    // chip. On the board, avrdude's next reset brings it back; here it
    // answers again after the watchdog's 16 ms.
    bool verifySpace(Line &line)
    {
        if (!line.eop()) {
            if (line.ok)
                line.port.deaf(kWatchdog);
            return false;
        }
        line.put({kInSync});
        return true;
    }

    // The page length: a byte for a chip of 128-byte pages, its high byte read and dropped.
    std::size_t length(Line &line)
    {
        line.get();
        const unsigned char low = line.get();
        return low ? low : 256;
    }

    void progPage(Line &line)
    {
        const std::size_t count = length(line);
        const unsigned char type = line.get();
        const std::size_t address = address_;
        const bool eeprom = eeprom_ && type == 'E';
        if (!eeprom_ && address < kNrwwStart)
            erasePage(address, false);
        const std::vector<unsigned char> data = line.get(count);
        std::copy(data.begin(), data.end(), buffer_.begin());
        if (!eeprom_ && address >= kNrwwStart)
            erasePage(address, false);
        if (!verifySpace(line))
            return;
        pageDelay(times_, chip_);
        if (eeprom) {
            for (std::size_t i = 0; i < count; ++i) {
                times_.eeprom(kEepromByte);
                chip_.eeprom[address + i] = buffer_[i];
            }
            chip_.eeprom.keep(address, count);
            chip_.record.operation("write", "eeprom", chip_.eeprom.at(address), count);
        } else {
            if (eeprom_)
                erasePage(address, true);
            writePage(address, eeprom_ ? count : kPageBytes, count);
        }
        line.put({kOk});
    }

    void erasePage(std::size_t address, bool waits)
    {
        const std::size_t page = address % kFlashBytes & ~(kPageBytes - 1);
        times_.flash(kFlashOp, waits);
        if (page >= kBootStart)
            return;
        std::fill_n(chip_.flash.bytes.begin() + page, kPageBytes, 0xFF);
        chip_.flash.keep(page, kPageBytes);
        chip_.record.operation("erase", "flash", page, kPageBytes);
    }

    // Fills the chip's page buffer with `filled` bytes from the bootloader's
    // buffer, from `address` on, wrapping within the page as the chip does,
    // and writes the page; its other bytes stay erased. `count` is what the
    // command carried.
    void writePage(std::size_t address, std::size_t filled, std::size_t count)
    {
        const std::size_t page = address % kFlashBytes & ~(kPageBytes - 1);
        times_.flash(kFlashOp, true);
        if (page >= kBootStart)
            return;
        for (std::size_t i = 0; i < std::min(filled, kPageBytes); ++i)
            chip_.flash[page + (address + i) % kPageBytes] &= buffer_[i];
        chip_.flash.keep(page, kPageBytes);
        chip_.record.operation("write", "flash", address % kFlashBytes, count);
    }

    void readPage(Line &line)
    {
        const std::size_t count = length(line);
        const unsigned char type = line.get();
        if (!verifySpace(line))
            return;
        const bool eeprom = eeprom_ && type == 'E';
        std::vector<unsigned char> data;
        if (eeprom)
            times_.eepromIdle();
        Memory &memory = eeprom ? chip_.eeprom : chip_.flash;
        for (std::size_t i = 0; i < count; ++i)
            data.push_back(memory[address_ + i]);
        chip_.record.operation("read", eeprom ? "eeprom" : "flash", memory.at(address_), count);
        // Optiboot 4.4 reads with the address itself, and leaves it past the page.
        if (!eeprom_)
            address_ = std::uint16_t(address_ + count);
        data.push_back(kOk);
        line.put(data);
    }

    Chip &chip_;
    Times &times_;
    bool eeprom_;
    unsigned char major_, minor_;
    std::uint16_t address_ = 0;
    // The bootloader's page buffer in RAM, zeros as power-up is taken to leave it.
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(256, 0x00);
};

// ---- ArduinoISP -----------------------------------------------------------

class ArduinoIsp {
public:
    ArduinoIsp(Chip &chip, Times &times) : chip_(chip), times_(times) {}

    bool serve(Line &line)
    {
        const unsigned char command = line.get();
        if (!line.ok)
            return false;
        switch (command) {
        case kGetSync:
            emptyReply(line);
            break;
        case kGetSignOn:
            if (line.eop())
                line.put({kInSync, 'A', 'V', 'R', ' ', 'I', 'S', 'P', kOk});
            else
                line.put({kNoSync});
            break;
        case kGetParameter: {
            const unsigned char which = line.get();
            const unsigned char value = which == 0x80 ? 2 : which == 0x81 ? 1 : which == 0x82 ? 18 : which == 0x93 ? 'S' : 0;
            byteReply(line, value);
            break;
        }
        case kSetDevice: {
            const std::vector<unsigned char> b = line.get(20);
            if (b.size() == 20) {
                pageBytes_ = std::size_t(b[12]) << 8 | b[13];
                eepromBytes_ = std::size_t(b[14]) << 8 | b[15];
            }
            emptyReply(line);
            break;
        }
        case kSetDeviceExt:
            line.get(5);
            emptyReply(line);
            break;
        case kEnterProgmode:
            if (!programming_)
                startProgramming();
            emptyReply(line);
            break;
        case kLoadAddress: {
            const unsigned char low = line.get(), high = line.get();
            here_ = std::uint16_t(low | high << 8);
            emptyReply(line);
            break;
        }
        case kProgFlash:
            line.get(2);
            emptyReply(line);
            break;
        case kProgData:
            line.get();
            emptyReply(line);
            break;
        case kProgPage:
            progPage(line);
            break;
        case kReadPage:
            readPage(line);
            break;
        case kUniversal: {
            const std::vector<unsigned char> b = line.get(4);
            if (b.size() == 4)
                byteReply(line, spi(b[0], b[1], b[2], b[3]));
            break;
        }
        case kLeaveProgmode:
            programming_ = false;
            emptyReply(line);
            break;
        case kReadSign:
            if (!line.eop()) {
                line.put({kNoSync});
                break;
            }
            line.put({kInSync});
            line.put({spi(0x30, 0, 0, 0), spi(0x30, 0, 1, 0), spi(0x30, 0, 2, 0), kOk});
            break;
        case kEop:
            // A command expected, its end came: how the sketch gets back in step.
            line.put({kNoSync});
            break;
        default:
            line.put({line.eop() ? kUnknown : kNoSync});
            break;
        }
        return line.ok && !stopping;
    }

private:
    void emptyReply(Line &line)
    {
        if (line.eop())
            line.put({kInSync, kOk});
        else
            line.put({kNoSync});
    }
    void byteReply(Line &line, unsigned char value)
    {
        if (line.eop())
            line.put({kInSync, value, kOk});
        else
            line.put({kNoSync});
    }

    // The target held in reset, then programming enabled.
    void startProgramming()
    {
        times_.wait(kIspReset);
        programming_ = true;
        spi(0xAC, 0x53, 0x00, 0x00);
    }

    // One instruction of the chip's serial programming; its answer byte.
    // An instruction while a write is still going on is lost, as on the chip.
    unsigned char spi(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
    {
        times_.wait(kSpi);
        if (!programming_ || times_.chipBusy())
            return 0x00;
        const std::size_t word = std::size_t(b) << 8 | c;
        switch (a) {
        case 0xAC:
            return programmingInstruction(b, d);
        case 0x30: return chip_.signature[std::min(c & 3, 2)];
        case 0x50: return b == 0x08 ? chip_.extendedFuse : chip_.lowFuse;
        case 0x58: return b == 0x08 ? chip_.highFuse : chip_.lock;
        case 0x38: return 0x9C;  // the oscillator's calibration byte
        case 0x20:
        case 0x28: return chip_.flash[2 * word + (a == 0x28)];
        case 0x40:
        case 0x48:
            pageBuffer_[(2 * c + (a == 0x48)) % kPageBytes] = d;
            return 0x00;
        case 0x4C: {
            // The page written over what it holds: programming only clears bits.
            const std::size_t page = 2 * word % kFlashBytes & ~(kPageBytes - 1);
            for (std::size_t i = 0; i < kPageBytes; ++i)
                chip_.flash[page + i] &= pageBuffer_[i];
            pageBuffer_.assign(kPageBytes, 0xFF);
            chip_.flash.keep(page, kPageBytes);
            times_.flash(kFlashOp, false);
            return 0x00;
        }
        case 0xA0: return chip_.eeprom[word];
        case 0xC0:
            chip_.eeprom[word] = d;
            chip_.eeprom.keep(chip_.eeprom.at(word), 1);
            times_.eeprom(kEepromByte);
            return 0x00;
        case 0xF0: return 0x00;
        default: return 0x00;
        }
    }

    unsigned char programmingInstruction(unsigned char b, unsigned char d)
    {
        switch (b & 0xF0) {
        case 0x80:
            chip_.flash.bytes.assign(kFlashBytes, 0xFF);
            chip_.flash.keep(0, kFlashBytes);
            if (!chip_.eepromSurvivesErase()) {
                chip_.eeprom.bytes.assign(kEepromBytes, 0xFF);
                chip_.eeprom.keep(0, kEepromBytes);
            }
            chip_.lock = 0xFF;
            chip_.record.chipErase();
            times_.flash(kChipErase, false);
            return 0x00;
        case 0xA0:
            if (b == 0xA0)
                chip_.lowFuse = d;
            else if (b == 0xA8)
                chip_.highFuse = d;
            else if (b == 0xA4)
                chip_.extendedFuse = 0xF8 | d;
            times_.flash(kFlashOp, false);
            return 0x00;
        case 0xE0:
            chip_.lock = 0xC0 | d;
            times_.flash(kFlashOp, false);
            return 0x00;
        default: return 0x00;
        }
    }

    void progPage(Line &line)
    {
        const unsigned char high = line.get(), low = line.get();
        const std::size_t count = std::size_t(high) << 8 | low;
        const unsigned char type = line.get();
        if (!line.ok)
            return;
        if (type == 'F') {
            const std::vector<unsigned char> data = line.get(count);
            if (!line.eop()) {
                line.put({kNoSync});
                return;
            }
            line.put({kInSync});
            pageDelay(times_, chip_);
            const std::size_t start = 2 * std::size_t(here_);
            std::size_t page = currentPage();
            for (std::size_t x = 0; x < count; x += 2, ++here_) {
                if (page != currentPage()) {
                    spi(0x4C, page >> 8 & 0xFF, page & 0xFF, 0);
                    page = currentPage();
                }
                spi(0x40, here_ >> 8 & 0xFF, here_ & 0xFF, data[x]);
                spi(0x48, here_ >> 8 & 0xFF, here_ & 0xFF, x + 1 < count ? data[x + 1] : 0xFF);
            }
            spi(0x4C, page >> 8 & 0xFF, page & 0xFF, 0);
            chip_.record.operation("write", "flash", start % kFlashBytes, count);
            line.put({kOk});
            return;
        }
        if (type == 'E') {
            unsigned char result = kFailed;
            if (count <= eepromBytes_) {
                const std::size_t start = 2 * std::size_t(here_);
                pageDelay(times_, chip_);
                // In chunks of 32, each read in before it is written.
                for (std::size_t done = 0; done < count && line.ok;) {
                    const std::vector<unsigned char> chunk = line.get(std::min<std::size_t>(32, count - done));
                    for (const unsigned char byte : chunk) {
                        const std::size_t at = start + done++;
                        spi(0xC0, at >> 8 & 0xFF, at & 0xFF, byte);
                        times_.wait(kIspEepromWait);
                    }
                }
                chip_.record.operation("write", "eeprom", chip_.eeprom.at(start), count);
                result = kOk;
            }
            if (line.eop())
                line.put({kInSync, result});
            else if (line.ok)
                line.put({kNoSync});
            return;
        }
        line.put({kFailed});
    }

    void readPage(Line &line)
    {
        const unsigned char high = line.get(), low = line.get();
        const std::size_t count = std::size_t(high) << 8 | low;
        const unsigned char type = line.get();
        if (!line.eop()) {
            if (line.ok)
                line.put({kNoSync});
            return;
        }
        line.put({kInSync});
        std::vector<unsigned char> data;
        if (type == 'F') {
            chip_.record.operation("read", "flash", 2 * std::size_t(here_) % kFlashBytes, count);
            for (std::size_t x = 0; x < count; x += 2, ++here_) {
                data.push_back(spi(0x20, here_ >> 8 & 0xFF, here_ & 0xFF, 0));
                data.push_back(spi(0x28, here_ >> 8 & 0xFF, here_ & 0xFF, 0));
            }
            data.push_back(kOk);
        } else if (type == 'E') {
            const std::size_t start = 2 * std::size_t(here_);
            chip_.record.operation("read", "eeprom", chip_.eeprom.at(start), count);
            for (std::size_t x = 0; x < count; ++x)
                data.push_back(spi(0xA0, (start + x) >> 8 & 0xFF, (start + x) & 0xFF, 0));
            data.push_back(kOk);
        } else {
            data.push_back(kFailed);
        }
        line.put(data);
    }

    std::size_t currentPage() const
    {
        switch (pageBytes_) {
        case 32: return here_ & 0xFFF0;
        case 64: return here_ & 0xFFE0;
        case 128: return here_ & 0xFFC0;
        case 256: return here_ & 0xFF80;
        default: return here_;
        }
    }

    Chip &chip_;
    Times &times_;
    bool programming_ = false;
    std::uint16_t here_ = 0;
    std::size_t pageBytes_ = 128, eepromBytes_ = 1024;
    std::vector<unsigned char> pageBuffer_ = std::vector<unsigned char>(kPageBytes, 0xFF);
};

// --stats: the ideal time line's clock, in a line of fixed width.
class Stats {
public:
    void open(const char *path)
    {
        if (!path)
            return;
        fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd_ < 0) {
            std::perror(path);
            std::exit(1);
        }
        update(0);
    }
    void update(Nanos floor)
    {
        if (fd_ < 0)
            return;
        char line[40];
        const int n = std::snprintf(line, sizeof line, "floor-us %15lld\n", static_cast<long long>(floor / kUs));
        if (::pwrite(fd_, line, std::size_t(n), 0) < 0)
            std::perror("stats");
    }

private:
    int fd_ = -1;
};

[[noreturn]] void usage()
{
    std::fputs("usage: stk500-emulator --link PATH [--eeprom FILE] [--flash FILE] [--signature 1E950F]"
               " [--page-delay-ms N] [--lifetime-s N] [--mode optiboot8|optiboot4|arduinoisp]"
               " [--record FILE] [--baud N] [--stats FILE]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    const char *link = nullptr, *eeprom = nullptr, *flash = nullptr, *record = nullptr, *stats = nullptr;
    Chip chip;
    Mode mode = Mode::Optiboot8;
    long lifetime = 120, baud = 115200;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usage();
        const std::string value = argv[++i];
        if (option == "--link") {
            link = argv[i];
        } else if (option == "--eeprom") {
            eeprom = argv[i];
        } else if (option == "--flash") {
            flash = argv[i];
        } else if (option == "--record") {
            record = argv[i];
        } else if (option == "--stats") {
            stats = argv[i];
        } else if (option == "--signature" && value.size() == 6) {
            const unsigned long s = std::strtoul(value.c_str(), nullptr, 16);
            chip.signature[0] = static_cast<unsigned char>(s >> 16);
            chip.signature[1] = static_cast<unsigned char>(s >> 8);
            chip.signature[2] = static_cast<unsigned char>(s);
        } else if (option == "--page-delay-ms") {
            chip.pageDelayMs = std::atoi(value.c_str());
        } else if (option == "--lifetime-s") {
            lifetime = std::atol(value.c_str());
        } else if (option == "--baud" && std::atol(value.c_str()) > 0) {
            baud = std::atol(value.c_str());
        } else if (option == "--mode" && value == "optiboot8") {
            mode = Mode::Optiboot8;
        } else if (option == "--mode" && value == "optiboot4") {
            mode = Mode::Optiboot4;
        } else if (option == "--mode" && value == "arduinoisp") {
            mode = Mode::ArduinoIsp;
        } else {
            usage();
        }
    }
    if (!link)
        usage();
    chip.flash.open(flash, kFlashBytes);
    chip.eeprom.open(eeprom, kEepromBytes);
    chip.record.open(record);
    Stats floor;
    floor.open(stats);

    int master = -1, slave = -1;
    char name[256];
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The emulator keeps the terminal's far end open too, so that the line
    // stays up between two avrdude runs instead of giving EIO.
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    std::signal(SIGHUP, stop);
    ::unlink(link);
    if (::symlink(name, link) != 0) {
        std::perror(link);
        return 1;
    }
    Times times;
    times.byteTime = 10 * 1000000000LL / baud;
    Port port(master, slave, times, baud);
    const std::time_t deadline = std::time(nullptr) + lifetime;
    Optiboot optiboot(chip, times, mode == Mode::Optiboot8, mode == Mode::Optiboot8 ? 8 : 4,
                      mode == Mode::Optiboot8 ? 0 : 4);
    ArduinoIsp isp(chip, times);
    for (;;) {
        Line line{port, deadline};
        if (!(mode == Mode::ArduinoIsp ? isp.serve(line) : optiboot.serve(line)))
            break;
        floor.update(times.ideal.now());
    }
    ::unlink(link);
    ::close(slave);
    ::close(master);
    return 0;
}
