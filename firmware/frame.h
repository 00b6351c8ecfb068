/* One frame of the sign: SIGN_ROWS rows of SIGN_COLUMNS LEDs, a bit each.
 * Byte k of a row holds columns 8k..8k+7, bit 7 the leftmost; row 0 is the
 * top. The sign's size comes from the sign header (scrollhex --export-sign). */
#ifndef FRAME_H
#define FRAME_H

#include <stdint.h>

#include "sign.h"

#if SIGN_ROWS != 8 && SIGN_ROWS != 16
#error "SIGN_ROWS must be 8 or 16"
#endif
#if SIGN_COLUMNS % 8 != 0 || SIGN_COLUMNS < 8 || SIGN_COLUMNS > 256
#error "SIGN_COLUMNS must be a multiple of 8 from 8 to 256"
#endif

#define FRAME_ROW_BYTES (SIGN_COLUMNS / 8)

typedef struct {
    uint8_t rows[SIGN_ROWS][FRAME_ROW_BYTES];
} frame_t;

#endif
