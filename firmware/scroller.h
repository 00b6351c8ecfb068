/* The scroller: the sign's frames as scrollhex's preview draws them. The
 * loop is the message's characters, each its glyph's columns and one blank
 * column, then a blank gap as wide as the sign; the first frame is dark (the
 * gap's start at the left edge) and each step moves the picture one LED
 * column to the left, the loop's next column coming in at the right edge.
 * A font of up to 8 dots on 16 rows draws every dot as 2x2 LEDs; a taller
 * font on 8 rows shows its top 8 rows.
 *
 *   scroller_init();                 the message read, the first frame
 *   max7219_show(scroller_frame());
 *   every step:
 *       scroller_step();             the next frame, drawn beforehand, shown
 *       max7219_show(scroller_frame());
 *
 * Double-buffered: the frame after the one shown is drawn into the other
 * buffer, so a frame is sent only once it is whole. */
#ifndef SCROLLER_H
#define SCROLLER_H

#include "frame.h"

void scroller_init(void);
void scroller_step(void);
const frame_t *scroller_frame(void);

#endif
