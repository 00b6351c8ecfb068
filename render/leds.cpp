/*
 * Turns the sign's LED colours into the shades a frame needs and works out the shape of one dot.
 * The dot's levels and edgeColour share one scale, 0 for the face up to kEdgeLevels + 1 for the
 * dot itself, so a level from the stamp can be passed to edgeColour as it is.
 */
#include "leds.h"

#include <QStringList>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace render {

const std::array<LedColour, 4> kLedColours = {{
    {"Red", {255, 40, 32}},
    {"Green", {48, 255, 72}},
    {"Amber", {255, 176, 0}},
    {"White", {240, 240, 240}},
}};

std::optional<Rgb> ledColourNamed(const QString &name)
{
    for (const LedColour &colour : kLedColours)
        if (name.compare(QLatin1String(colour.name), Qt::CaseInsensitive) == 0)
            return colour.lit;
    return std::nullopt;
}

QString ledColourList()
{
    QStringList names;
    for (const LedColour &colour : kLedColours)
        names << QLatin1String(colour.name);
    // Taken off first, so that join puts commas between the others only; the table must not be
    // empty.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

Rgb unlitColour(Rgb lit)
{
    // As the preview: 6% grey plus 14% of the lit colour.
    auto channel = [](std::uint8_t c) { return std::uint8_t(std::lround(255 * (0.06 + 0.14 * c / 255.0))); };
    // A channel of 255 gives 51 and one of 0 still gives 15.
    return {channel(lit.red), channel(lit.green), channel(lit.blue)};
}

Rgb edgeColour(Rgb dot, int level)
{
    assert(level >= 0 && level <= kEdgeLevels + 1);
    auto mix = [level](std::uint8_t face, std::uint8_t c) {
        // The casts let the difference go negative: at level 1 of 2, 255 over a face of 12 gives
        // 133, and 0 gives 6.
        return std::uint8_t(face + (int(c) - int(face)) * level / (kEdgeLevels + 1));
    };
    return {mix(kFace.red, dot.red), mix(kFace.green, dot.green), mix(kFace.blue, dot.blue)};
}

DotStamp::DotStamp(int scale)
    : scale_(scale)
    , levels_(std::size_t(scale) * std::size_t(scale), std::uint8_t(kEdgeLevels + 1))
{
    assert(scale >= 1);
    if (scale < 3)
        return;
    // The preview's circle: inset by 12% of the cell, at least half a pixel.
    const double inset = std::max(0.5, scale * 0.12);
    const double centre = scale / 2.0;
    const double radius = centre - inset;
    // Each pixel's cover from 8 x 8 samples, rounded to the nearest level.
    constexpr int kSamples = 8;
    for (int y = 0; y < scale; ++y)
        for (int x = 0; x < scale; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = x + (sx + 0.5) / kSamples - centre;
                    const double dy = y + (sy + 0.5) / kSamples - centre;
                    inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
                }
            // Adding half the sample count before dividing rounds to the nearest: with 64 samples
            // and 2 parts, 16 to 47 inside give level 1, 48 and more level 2.
            const int level = (inside * (kEdgeLevels + 1) + kSamples * kSamples / 2) / (kSamples * kSamples);
            levels_[std::size_t(y) * std::size_t(scale) + std::size_t(x)] = std::uint8_t(level);
        }
}

} // namespace render
