/* scrollhex's sign firmware: an ATmega328P at 16 MHz scrolls the message on
 * a chain of MAX7219 LED modules as scrollhex's preview shows it.
 *
 * Timer 1 ticks SIGN_SPEED times a second and only sets a flag; the main
 * loop shows the frame drawn beforehand, draws the next, and sleeps until
 * the next tick. */
#include "max7219.h"
#include "scroller.h"
#include "sign.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

#ifndef F_CPU
#error "F_CPU must be the clock in Hz (16000000UL on an Uno or Nano)"
#endif

/* Timer 1 counts to TICKS(prescaler) once per column: the smallest
 * prescaler whose count fits in 16 bits gives the finest speed. */
#define TICKS(prescaler) ((F_CPU + (prescaler) * SIGN_SPEED / 2) / ((prescaler) * 1UL * SIGN_SPEED))
#if TICKS(8) <= 65536
#define PRESCALER_BITS (1 << CS11)
#define COUNT TICKS(8)
#elif TICKS(64) <= 65536
#define PRESCALER_BITS ((1 << CS11) | (1 << CS10))
#define COUNT TICKS(64)
#else
#define PRESCALER_BITS (1 << CS12)
#define COUNT TICKS(256)
#endif

static volatile uint8_t step_due;

ISR(TIMER1_COMPA_vect)
{
    step_due = 1;
}

static void start_timer(void)
{
    OCR1A = COUNT - 1;
    TCCR1A = 0;
    TCCR1B = (1 << WGM12) | PRESCALER_BITS; /* clear on compare match A */
    TIMSK1 = 1 << OCIE1A;
}

int main(void)
{
    scroller_init();
    max7219_init();
    max7219_show(scroller_frame());
    max7219_on();

    set_sleep_mode(SLEEP_MODE_IDLE);
    start_timer();
    sei();
    for (;;) {
        cli();
        if (!step_due) {
            /* sei; sleep: the tick cannot come between the test and the sleep. */
            sleep_enable();
            sei();
            sleep_cpu();
            sleep_disable();
            continue;
        }
        step_due = 0;
        sei();
        scroller_step();
        max7219_show(scroller_frame());
    }
}
