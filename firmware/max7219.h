/* The display driver: a chain of MAX7219 8x8 LED modules on the hardware SPI
 * of an ATmega328P (Arduino Uno or Nano).
 *
 *   max7219_init();           SPI and the modules' control registers, display off
 *   max7219_show(frame);      a frame into the modules' row registers
 *   max7219_on();             display on, once the first frame is in
 *
 * Wiring: DIN to D11 (MOSI, PB3), CLK to D13 (SCK, PB5), LOAD (CS) to D10
 * (PB2), VCC to 5 V, GND to GND.
 *
 * The modules are FC-16 four-in-one boards seen from the front with their
 * input (DIN) on the right: the module nearest the microcontroller is the
 * rightmost. In each module digit register n (1..8) is its row n - 1 from
 * the top, data bit D7 its leftmost column, D0 its rightmost.
 *
 * 16 rows are one chain of twice the modules: the top row of modules comes
 * first from the microcontroller, and a wire from the top board's output
 * (left end) goes to the bottom board's input (right end), so the last
 * module of the chain is the bottom-left one. */
#ifndef MAX7219_H
#define MAX7219_H

#include <stdint.h>

#include "frame.h"

void max7219_init(void);
void max7219_show(const frame_t *frame);
void max7219_on(void);

#endif
