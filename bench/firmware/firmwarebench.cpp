// The sign's firmware (firmware/) in simavr: its work per column step as a
// share of the step's period, counted in simulated cycles, so the figure is
// the chip's own and the same on any machine. See bench/README.md.
#include "signsimulation.h"

#include "font/font.h"
#include "font/fontheader.h"
#include "sign/signheader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kSteps = 1000;

struct Line {
    sign::SignSetup setup;
    std::optional<double> target; // the most of the period a step may take
};

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The firmware for `setup` in the built-in font, built in `dir` as the README
// says; its HEX file, or empty after a line on standard error.
QString buildFirmware(const QTemporaryDir &dir, const sign::SignSetup &setup)
{
    if (!writeFile(dir.filePath(QStringLiteral("font.h")), font::fontHeader(font::SignFont()))
        || !writeFile(dir.filePath(QStringLiteral("sign.h")), sign::signHeader(setup))) {
        std::fprintf(stderr, "scrollhex-firmware-bench: cannot write the headers\n");
        return {};
    }
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral("make"), {QStringLiteral("-s"), QStringLiteral("-C"),
                                        QStringLiteral(SCROLLHEX_FIRMWARE_DIR),
                                        QStringLiteral("FONT=") + dir.filePath(QStringLiteral("font.h")),
                                        QStringLiteral("SIGN=") + dir.filePath(QStringLiteral("sign.h")),
                                        QStringLiteral("BUILD=") + dir.filePath(QStringLiteral("build"))});
    if (!make.waitForFinished(300000) || make.exitCode() != 0) {
        std::fprintf(stderr, "scrollhex-firmware-bench: the firmware did not build (make, gcc-avr, avr-libc)\n");
        return {};
    }
    return dir.filePath(QStringLiteral("build/scrollhex-sign.hex"));
}

// Awake cycles of each of kSteps column steps, sorted; empty after a line on standard error.
std::vector<std::uint64_t> stepCycles(const QString &hex, const sign::SignSetup &setup)
{
    SignSimulation sim(hex, setup.columns / 8, setup.rows);
    if (!sim.error().isEmpty()) {
        std::fprintf(stderr, "scrollhex-firmware-bench: %s\n", qPrintable(sim.error()));
        return {};
    }
    // Longer than the matrix, so that characters and the gap both pass.
    sim.setEeprom("SCROLLING SIGN 0123456789 WXYZ1");
    const std::uint64_t period = SignSimulation::kFrequency / std::uint64_t(setup.speed);
    sim.runUntilFrames(2, 10 * period); // start-up and the first step
    std::vector<std::uint64_t> steps;
    for (int k = 0; k < kSteps; ++k) {
        const std::uint64_t before = sim.awakeCycles();
        sim.runUntilFrames(std::size_t(k) + 3, sim.cycle() + 10 * period);
        steps.push_back(sim.awakeCycles() - before);
    }
    if (!sim.faults().isEmpty() || sim.chain().frames().size() != std::size_t(kSteps) + 2) {
        std::fprintf(stderr, "scrollhex-firmware-bench: the firmware did not step as it should\n");
        return {};
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Line lines[] = {
        {{8, 32, 200, sign::MessageMemory::Eeprom}, 0.25},
        {{16, 256, 200, sign::MessageMemory::Eeprom}, std::nullopt}, // the largest sign, for scale
    };
    std::printf("scrollhex-firmware-bench: ATmega328P at 16 MHz in simavr, %d steps, cycles awake per column step\n",
                kSteps);
    for (const Line &line : lines) {
        QTemporaryDir dir;
        const QString hex = dir.isValid() ? buildFirmware(dir, line.setup) : QString();
        const std::vector<std::uint64_t> steps =
            hex.isEmpty() ? std::vector<std::uint64_t>() : stepCycles(hex, line.setup);
        if (steps.empty())
            return 1;
        const std::uint64_t period = SignSimulation::kFrequency / std::uint64_t(line.setup.speed);
        const std::pair<const char *, std::uint64_t> figures[] = {{"median", steps[steps.size() / 2]},
                                                                  {"worst", steps.back()}};
        for (const auto &[what, cycles] : figures) {
            const double share = double(cycles) / double(period);
            std::printf("column step, %3d x %2d at %d columns/s, %-6s %6llu cycles | period %llu cycles | %5.3f | ",
                        line.setup.columns, line.setup.rows, line.setup.speed, what,
                        static_cast<unsigned long long>(cycles), static_cast<unsigned long long>(period), share);
            if (line.target)
                std::printf("target <= %.2f %s\n", *line.target, share <= *line.target ? "met" : "NOT MET");
            else
                std::printf("no target\n");
        }
    }
    return 0;
}
