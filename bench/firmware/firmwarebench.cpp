// The sign's firmware (firmware/) in simavr: its work per column step as a
// share of the step's period, counted in simulated cycles, so the figure is
// the chip's own and the same on any machine. See bench/README.md.
#include "signsimulation.h"

#include "sign/font.h"
#include "sign/fontheader.h"
#include "sign/signheader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int kRows = 8, kColumns = 32, kSpeed = 200, kSteps = 1000;
    constexpr double kTarget = 0.25;

    QTemporaryDir dir;
    const sign::SignSetup setup{kRows, kColumns, kSpeed, sign::MessageMemory::Eeprom};
    if (!dir.isValid() || !writeFile(dir.filePath(QStringLiteral("font.h")), sign::fontHeader(sign::SignFont()))
        || !writeFile(dir.filePath(QStringLiteral("sign.h")), sign::signHeader(setup))) {
        std::fprintf(stderr, "scrollhex-firmware-bench: cannot write the headers\n");
        return 1;
    }
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral("make"), {QStringLiteral("-s"), QStringLiteral("-C"), QStringLiteral(SCROLLHEX_FIRMWARE_DIR),
                                        QStringLiteral("FONT=") + dir.filePath(QStringLiteral("font.h")),
                                        QStringLiteral("SIGN=") + dir.filePath(QStringLiteral("sign.h")),
                                        QStringLiteral("BUILD=") + dir.filePath(QStringLiteral("build"))});
    if (!make.waitForFinished(300000) || make.exitCode() != 0) {
        std::fprintf(stderr, "scrollhex-firmware-bench: the firmware did not build (make, gcc-avr, avr-libc)\n");
        return 1;
    }

    SignSimulation sim(dir.filePath(QStringLiteral("build/scrollhex-sign.hex")), kColumns / 8, kRows);
    if (!sim.error().isEmpty()) {
        std::fprintf(stderr, "scrollhex-firmware-bench: %s\n", qPrintable(sim.error()));
        return 1;
    }
    // A message longer than the matrix, so that characters and the gap both pass.
    sim.setEeprom("SCROLLING SIGN 0123456789 WXYZ1");

    const std::uint64_t period = SignSimulation::kFrequency / kSpeed;
    sim.runUntilFrames(2, 10 * period); // start-up and the first step
    std::vector<std::uint64_t> steps;
    for (int k = 0; k < kSteps; ++k) {
        const std::uint64_t before = sim.awakeCycles();
        sim.runUntilFrames(std::size_t(k) + 3, sim.cycle() + 10 * period);
        steps.push_back(sim.awakeCycles() - before);
    }
    if (!sim.faults().isEmpty() || sim.chain().frames().size() != std::size_t(kSteps) + 2) {
        std::fprintf(stderr, "scrollhex-firmware-bench: the firmware did not step as it should\n");
        return 1;
    }
    std::sort(steps.begin(), steps.end());
    const std::uint64_t median = steps[steps.size() / 2], worst = steps.back();
    std::printf("scrollhex-firmware-bench: ATmega328P at 16 MHz in simavr, %d steps, cycles awake per column step\n",
                kSteps);
    for (const auto &[what, cycles] : {std::pair{"median", median}, std::pair{"worst", worst}}) {
        const double share = double(cycles) / double(period);
        std::printf("column step, %d x %d at %d columns/s, %-6s %6llu cycles | period %llu cycles | %5.1f%% | "
                    "target <= %.0f%% %s\n",
                    kColumns, kRows, kSpeed, what, static_cast<unsigned long long>(cycles),
                    static_cast<unsigned long long>(period), 100 * share, 100 * kTarget,
                    share <= kTarget ? "met" : "NOT MET");
    }
    return 0;
}
