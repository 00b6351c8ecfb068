#pragma once
// The LEDs as the preview paints them, without Qt Gui: round lit dots and
// dim unlit ones on a dark face, as colours and as a dot stamp that a frame
// is drawn with, one cell of `scale` x `scale` pixels a dot.
//
//   const render::DotStamp stamp(scale);        // once for a size
//   stamp.level(x, y)                           // 0 face .. kEdgeLevels + 1 the dot itself

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace render {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb &other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// The colours a sign's LEDs come in, by the names the preview and its
// settings give them.
struct LedColour {
    const char *name;
    Rgb lit;
};
extern const std::array<LedColour, 4> kLedColours;

// The colour named `name`, in any case; none for another name.
std::optional<Rgb> ledColourNamed(const QString &name);
// "Red, Green, Amber or White".
QString ledColourList();

// The dark face between the LEDs.
constexpr Rgb kFace{12, 12, 12};
// An LED that is off: a dim shade of its lit colour.
Rgb unlitColour(Rgb lit);

// Shades between the face and a dot, for a round edge without jagged steps.
constexpr int kEdgeLevels = 1;
// `dot` covering `level` of kEdgeLevels + 1 parts of a pixel over the face.
Rgb edgeColour(Rgb dot, int level);

class DotStamp {
public:
    // Round dots with a dark ring between them, as the preview draws them
    // from 3 pixels a dot on; a square cell below, where a ring would leave
    // no dot. `scale` 1 and up.
    explicit DotStamp(int scale);

    int scale() const { return scale_; }
    // How much of pixel (x, y) of a cell the dot covers: 0 (the face) to
    // kEdgeLevels + 1 (wholly).
    int level(int x, int y) const { return levels_[std::size_t(y) * std::size_t(scale_) + std::size_t(x)]; }

private:
    int scale_;
    std::vector<std::uint8_t> levels_;  // row-major
};

} // namespace render
