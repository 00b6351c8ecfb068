#include "max7219.h"

#include <avr/io.h>

enum {
    REG_DIGIT0 = 0x01,
    REG_DECODE_MODE = 0x09,
    REG_INTENSITY = 0x0A,
    REG_SCAN_LIMIT = 0x0B,
    REG_SHUTDOWN = 0x0C,
    REG_DISPLAY_TEST = 0x0F,
};

#define LOAD_BIT (1 << PB2) /* D10 */
#define MOSI_BIT (1 << PB3) /* D11 */
#define SCK_BIT (1 << PB5)  /* D13 */

/* Modules in one row of the sign, and in the chain. */
#define ROW_MODULES FRAME_ROW_BYTES
#define CHAIN_MODULES (ROW_MODULES * (SIGN_ROWS / 8))

#ifndef MAX7219_INTENSITY
#define MAX7219_INTENSITY 4 /* 0..15: 9/32 of the current, bright enough indoors */
#endif

static void spi_send(uint8_t byte)
{
    SPDR = byte;
    while (!(SPSR & (1 << SPIF)))
        ;
}

/* LOAD low, then one word per module, farthest first; LOAD's rising edge
 * latches them all at once. */
static void begin_words(void)
{
    PORTB &= ~LOAD_BIT;
}

static void end_words(void)
{
    PORTB |= LOAD_BIT;
}

static void send_word(uint8_t reg, uint8_t data)
{
    spi_send(reg);
    spi_send(data);
}

static void set_all(uint8_t reg, uint8_t data)
{
    uint8_t m;
    begin_words();
    for (m = 0; m < CHAIN_MODULES; m++)
        send_word(reg, data);
    end_words();
}

void max7219_init(void)
{
    /* PB2 an output keeps the SPI a master. */
    PORTB |= LOAD_BIT;
    DDRB |= LOAD_BIT | MOSI_BIT | SCK_BIT;
    SPCR = (1 << SPE) | (1 << MSTR);
    SPSR = (1 << SPI2X); /* 8 MHz: the MAX7219 takes up to 10 */

    set_all(REG_SHUTDOWN, 0);
    set_all(REG_DISPLAY_TEST, 0);
    set_all(REG_DECODE_MODE, 0);
    set_all(REG_SCAN_LIMIT, 7);
    set_all(REG_INTENSITY, MAX7219_INTENSITY);
}

void max7219_show(const frame_t *frame)
{
    uint8_t digit, m;
    for (digit = 0; digit < 8; digit++) {
        begin_words();
        /* The chain's far end is the bottom row's leftmost module. */
#if SIGN_ROWS == 16
        for (m = 0; m < ROW_MODULES; m++)
            send_word(REG_DIGIT0 + digit, frame->rows[8 + digit][m]);
#endif
        for (m = 0; m < ROW_MODULES; m++)
            send_word(REG_DIGIT0 + digit, frame->rows[digit][m]);
        end_words();
    }
}

void max7219_on(void)
{
    set_all(REG_SHUTDOWN, 1);
}
