#include "scroller.h"

#include "message.h"
#include "font.h"

#include <string.h>

/* LEDs a dot is wide and tall. */
#if SIGN_ROWS > 8 && FONT_HEIGHT <= 8
#define DOT 2
#else
#define DOT 1
#endif

static frame_t frames[2];
static uint8_t shown; /* the buffer shown; the other holds the next frame */

static uint16_t length;          /* the message's characters */
static uint16_t character;       /* the one coming in; length: the gap */
static uint8_t in_character;     /* its LED columns already in */
static uint8_t width;            /* its glyph's dot columns */
static const font_column_t *glyph;
static uint16_t gap_left;        /* the gap's columns still to come */

static void start_character(void)
{
    if (character == length) {
        gap_left = SIGN_COLUMNS;
        return;
    }
    const unsigned char c = message_byte(character);
    width = font_width(c);
    glyph = font_glyph(c);
    in_character = 0;
}

/* The loop's next LED column, bit r its dot row r; on to the column after. */
static font_column_t next_column(void)
{
    font_column_t dots = 0;
    if (character == length) {
        if (--gap_left == 0) {
            character = 0;
            start_character();
        }
        return 0;
    }
    const uint8_t dot = in_character / DOT;
    if (dot < width)
        dots = font_column(glyph, dot);
    if (++in_character == (uint8_t)((width + 1) * DOT)) {
        character++;
        start_character();
    }
    return dots;
}

/* `to` is `from` moved one column to the left with `dots` at the right edge. */
static void draw_next(frame_t *to, const frame_t *from, font_column_t dots)
{
    uint8_t r, k;
    for (r = 0; r < SIGN_ROWS; r++) {
        const uint8_t *in = from->rows[r];
        uint8_t *out = to->rows[r];
        for (k = 0; k < FRAME_ROW_BYTES - 1; k++)
            out[k] = (uint8_t)(in[k] << 1) | (in[k + 1] >> 7);
        out[k] = (uint8_t)(in[k] << 1) | ((dots >> (r / DOT)) & 1);
    }
}

void scroller_init(void)
{
    length = message_length();
    character = 0;
    start_character();
    memset(frames, 0, sizeof frames);
    shown = 0;
    draw_next(&frames[1], &frames[0], next_column());
}

void scroller_step(void)
{
    shown ^= 1;
    draw_next(&frames[shown ^ 1], &frames[shown], next_column());
}

const frame_t *scroller_frame(void)
{
    return &frames[shown];
}
