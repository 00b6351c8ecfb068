// An emulated STK500 version 1 programmer with an ATmega328P behind it, as an
// Arduino bootloader answers avrdude's "-c arduino", on a pseudo-terminal.
// Written from Atmel's description of the protocol (application note AVR061):
// every command ends in Sync_CRC_EOP (0x20) and is answered with
// Resp_STK_INSYNC (0x14), the command's data, and Resp_STK_OK (0x10).
//
//   stk500-emulator --link PATH [--eeprom FILE] [--flash FILE]
//                   [--signature 1E950F] [--page-delay-ms N] [--lifetime-s N]
//
// PATH becomes a symbolic link to the terminal once it answers: give it to
// avrdude as its port. The memories live in FILE (made and filled with
// erased bytes, 0xFF, when missing; kept when there), written through at
// every page, so a test reads what the chip holds at any time, also after a
// write that was stopped. --page-delay-ms slows every page written, so that
// a test can stop a write in the middle. The emulator ends on SIGTERM or
// SIGINT, and on its own after --lifetime-s seconds (120 to start), so that
// it never outlives a test that forgot it; the link goes with it.

#include <cerrno>
#include <csignal>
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

constexpr unsigned char kGetSync = 0x30, kGetSignOn = 0x31, kSetParameter = 0x40, kGetParameter = 0x41,
                        kSetDevice = 0x42, kSetDeviceExt = 0x45, kEnterProgmode = 0x50, kLeaveProgmode = 0x51,
                        kChipErase = 0x52, kCheckAutoinc = 0x53, kLoadAddress = 0x55, kUniversal = 0x56,
                        kProgFlash = 0x60, kProgData = 0x61, kProgPage = 0x64, kReadFlash = 0x70, kReadData = 0x71,
                        kReadFuse = 0x72, kReadLock = 0x73, kReadPage = 0x74, kReadSign = 0x75, kReadOsccal = 0x76,
                        kReadFuseExt = 0x77, kReadOsccalExt = 0x78;

constexpr std::size_t kFlashBytes = 32 * 1024, kEepromBytes = 1024;

volatile std::sig_atomic_t stopping = 0;

void stop(int)
{
    stopping = 1;
}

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
        const ssize_t got = ::pread(fd, bytes.data(), size, 0);
        if (got < 0 || std::size_t(got) < size)
            ::pwrite(fd, bytes.data() + std::max<ssize_t>(got, 0), size - std::max<ssize_t>(got, 0),
                     std::max<ssize_t>(got, 0));
    }

    void write(std::size_t address, const unsigned char *data, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            bytes[(address + i) % bytes.size()] = data[i];
        if (fd >= 0)
            for (std::size_t i = 0; i < count; ++i)
                ::pwrite(fd, &data[i], 1, off_t((address + i) % bytes.size()));
    }

    void erase()
    {
        bytes.assign(bytes.size(), 0xFF);
        if (fd >= 0)
            ::pwrite(fd, bytes.data(), bytes.size(), 0);
    }
};

struct Chip {
    Memory flash, eeprom;
    unsigned char signature[3] = {0x1E, 0x95, 0x0F};
    std::size_t wordAddress = 0;
    int pageDelayMs = 0;
};

class Port {
public:
    explicit Port(int fd) : m_fd(fd) {}

    // One byte, or -1 when the emulator is to stop. Waits in short steps so
    // that a signal or the lifetime ends it.
    int get(std::time_t deadline)
    {
        for (;;) {
            if (stopping || std::time(nullptr) >= deadline)
                return -1;
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 200);
            if (ready <= 0)
                continue;
            unsigned char c;
            const ssize_t got = ::read(m_fd, &c, 1);
            if (got == 1)
                return c;
            // EIO while no one holds the terminal's other end: wait for the next one.
            if (got < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                return -1;
            if (got < 0 && errno == EIO)
                ::usleep(20000);
        }
    }

    void put(const std::vector<unsigned char> &bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return;
            if (n > 0)
                done += std::size_t(n);
        }
    }

private:
    int m_fd;
};

unsigned char parameter(unsigned char which)
{
    switch (which) {
    case 0x80: return 2;     // hardware version
    case 0x81: return 1;     // software major
    case 0x82: return 18;    // software minor
    case 0x84: return 50;    // target voltage, 5.0 V
    default: return 0;
    }
}

// Reads `count` bytes of a command's arguments and its Sync_CRC_EOP, then
// answers: INSYNC, `reply`, OK; NOSYNC when the command does not end where
// it should.
bool answer(Port &port, std::time_t deadline, std::vector<unsigned char> &args, std::size_t count)
{
    args.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const int c = port.get(deadline);
        if (c < 0)
            return false;
        args.push_back(static_cast<unsigned char>(c));
    }
    const int eop = port.get(deadline);
    if (eop < 0)
        return false;
    if (eop != kEop) {
        port.put({kNoSync});
        args.clear();
        return false;
    }
    return true;
}

void reply(Port &port, std::vector<unsigned char> data = {})
{
    std::vector<unsigned char> out{kInSync};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(kOk);
    port.put(out);
}

// A universal (SPI) command: chip erase, signature and fuse reads.
unsigned char universal(Chip &chip, const std::vector<unsigned char> &a)
{
    if (a[0] == 0xAC && a[1] == 0x80) {
        chip.flash.erase();
        return 0;
    }
    if (a[0] == 0x30)
        return chip.signature[a[2] & 3];
    return 0xFF;
}

Memory &memoryOf(Chip &chip, unsigned char type)
{
    return type == 'E' ? chip.eeprom : chip.flash;
}

// Serves one command; false when the emulator is to stop.
bool serve(Port &port, Chip &chip, std::time_t deadline)
{
    const int command = port.get(deadline);
    if (command < 0)
        return false;
    std::vector<unsigned char> a;
    switch (command) {
    case kGetSync:
    case kEnterProgmode:
    case kLeaveProgmode:
    case kChipErase:
    case kCheckAutoinc:
        if (answer(port, deadline, a, 0)) {
            if (command == kChipErase)
                chip.flash.erase();
            reply(port);
        }
        return !stopping;
    case kGetSignOn:
        if (answer(port, deadline, a, 0))
            reply(port, {'A', 'V', 'R', ' ', 'S', 'T', 'K'});
        return !stopping;
    case kSetParameter:
        if (answer(port, deadline, a, 2))
            reply(port);
        return !stopping;
    case kGetParameter:
        if (answer(port, deadline, a, 1))
            reply(port, {parameter(a[0])});
        return !stopping;
    case kSetDevice:
        if (answer(port, deadline, a, 20))
            reply(port);
        return !stopping;
    case kSetDeviceExt: {
        // Its first byte counts itself and the bytes after it.
        const int count = port.get(deadline);
        if (count < 1)
            return false;
        if (answer(port, deadline, a, std::size_t(count - 1)))
            reply(port);
        return !stopping;
    }
    case kLoadAddress:
        if (answer(port, deadline, a, 2)) {
            chip.wordAddress = std::size_t(a[0]) | std::size_t(a[1]) << 8;
            reply(port);
        }
        return !stopping;
    case kUniversal:
        if (answer(port, deadline, a, 4))
            reply(port, {universal(chip, a)});
        return !stopping;
    case kProgFlash:
    case kProgData:
        if (answer(port, deadline, a, command == kProgFlash ? 2 : 1)) {
            Memory &memory = command == kProgFlash ? chip.flash : chip.eeprom;
            memory.write(command == kProgFlash ? 2 * chip.wordAddress : chip.wordAddress, a.data(), a.size());
            reply(port);
        }
        return !stopping;
    case kProgPage: {
        unsigned char head[3];
        for (auto &h : head) {
            const int c = port.get(deadline);
            if (c < 0)
                return false;
            h = static_cast<unsigned char>(c);
        }
        const std::size_t count = std::size_t(head[0]) << 8 | head[1];
        if (!answer(port, deadline, a, count))
            return !stopping;
        if (chip.pageDelayMs > 0)
            ::usleep(useconds_t(chip.pageDelayMs) * 1000);
        if (head[2] != 'E' && head[2] != 'F') {
            port.put({kInSync, kFailed});
            return !stopping;
        }
        // A word address for both memories, as the Arduino bootloaders take it.
        memoryOf(chip, head[2]).write(2 * chip.wordAddress, a.data(), a.size());
        reply(port);
        return !stopping;
    }
    case kReadFlash:
    case kReadData:
        if (answer(port, deadline, a, 0)) {
            Memory &memory = command == kReadFlash ? chip.flash : chip.eeprom;
            const std::size_t at = command == kReadFlash ? 2 * chip.wordAddress : chip.wordAddress;
            if (command == kReadFlash)
                reply(port, {memory.bytes[at % memory.bytes.size()], memory.bytes[(at + 1) % memory.bytes.size()]});
            else
                reply(port, {memory.bytes[at % memory.bytes.size()]});
        }
        return !stopping;
    case kReadPage: {
        if (!answer(port, deadline, a, 3))
            return !stopping;
        const std::size_t count = std::size_t(a[0]) << 8 | a[1];
        if (a[2] != 'E' && a[2] != 'F') {
            port.put({kInSync, kFailed});
            return !stopping;
        }
        const Memory &memory = memoryOf(chip, a[2]);
        std::vector<unsigned char> data;
        for (std::size_t i = 0; i < count; ++i)
            data.push_back(memory.bytes[(2 * chip.wordAddress + i) % memory.bytes.size()]);
        reply(port, data);
        return !stopping;
    }
    case kReadSign:
        if (answer(port, deadline, a, 0))
            reply(port, {chip.signature[0], chip.signature[1], chip.signature[2]});
        return !stopping;
    case kReadFuse:
        if (answer(port, deadline, a, 0))
            reply(port, {0xFF, 0xDE});
        return !stopping;
    case kReadFuseExt:
        if (answer(port, deadline, a, 0))
            reply(port, {0xFF, 0xDE, 0xFD});
        return !stopping;
    case kReadLock:
    case kReadOsccal:
    case kReadOsccalExt:
        if (answer(port, deadline, a, command == kReadOsccalExt ? 1 : 0))
            reply(port, {0xFF});
        return !stopping;
    case kEop:
        // A stray end of a command whose start was lost.
        port.put({kNoSync});
        return !stopping;
    default:
        // Unknown: INSYNC, UNKNOWN once its end comes.
        for (int c = port.get(deadline); c >= 0 && c != kEop; c = port.get(deadline)) {
        }
        port.put({kUnknown});
        return !stopping;
    }
}

[[noreturn]] void usage()
{
    std::fputs("usage: stk500-emulator --link PATH [--eeprom FILE] [--flash FILE] [--signature 1E950F]"
               " [--page-delay-ms N] [--lifetime-s N]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    const char *link = nullptr, *eeprom = nullptr, *flash = nullptr;
    Chip chip;
    long lifetime = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usage();
        const char *value = argv[++i];
        if (option == "--link") {
            link = value;
        } else if (option == "--eeprom") {
            eeprom = value;
        } else if (option == "--flash") {
            flash = value;
        } else if (option == "--signature" && std::strlen(value) == 6) {
            const unsigned long s = std::strtoul(value, nullptr, 16);
            chip.signature[0] = static_cast<unsigned char>(s >> 16);
            chip.signature[1] = static_cast<unsigned char>(s >> 8);
            chip.signature[2] = static_cast<unsigned char>(s);
        } else if (option == "--page-delay-ms") {
            chip.pageDelayMs = std::atoi(value);
        } else if (option == "--lifetime-s") {
            lifetime = std::atol(value);
        } else {
            usage();
        }
    }
    if (!link)
        usage();
    chip.flash.open(flash, kFlashBytes);
    chip.eeprom.open(eeprom, kEepromBytes);

    int master = -1, slave = -1;
    char name[256];
    termios raw{};
    cfmakeraw(&raw);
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
    Port port(master);
    const std::time_t deadline = std::time(nullptr) + lifetime;
    while (serve(port, chip, deadline)) {
    }
    ::unlink(link);
    ::close(slave);
    ::close(master);
    return 0;
}
