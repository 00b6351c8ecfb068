#pragma once
// The sign's loop as an animated GIF, the frames the preview shows: from
// the sign's start (dark, the message entering at the right edge) once
// round the loop, one frame a column step (above 50 columns a second, the
// column due at each frame's time: timing.h), played in a loop for ever.
//
//   const sign::ShownText text(message::shownBytes(message::dataBytes(editorText)), signFont);
//   render::writeSignGif(text, look, files::OutputTarget(fileName));
//
// Each dot is a cell of look.scale pixels drawn from a DotStamp (leds.h), in
// six colours: the face, and the unlit and the lit colour with a shade for
// their round edge. After the first frame only the dots that change are
// drawn, in the rectangle around them, the rest left clear: a frame costs
// what changes in it.

#include "render/leds.h"
#include "sign/layout.h"

namespace files {
struct OutputTarget;
}

namespace render {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 32;
constexpr int kDefaultScale = 6;
// The most pixels a GIF's frames hold together: about 55 MB and 6 s of
// encoding on the preview's start sign (8 x 64, 6 pixels a dot).
constexpr long long kMaxPixels = 1000LL * 1000 * 1000;

// The sign and how it is drawn.
struct SignLook {
    int rows = 8;            // 8 or 16
    int columns = 64;        // sign::kMinColumns..sign::kMaxColumns
    int speed = 30;          // columns a second, 1..200
    Rgb lit = kLedColours[0].lit;
    int scale = kDefaultScale;  // pixels a dot, kMinScale..kMaxScale
};

// Writes `text`'s loop on the sign `look` describes to `target` as a GIF;
// the file is replaced only once it is whole. Throws message::Error for a
// message that shows nothing or a GIF over kMaxPixels (before `target` is
// touched), files::FileError when `target` cannot be written.
void writeSignGif(const sign::ShownText &text, const SignLook &look, const files::OutputTarget &target);

} // namespace render
