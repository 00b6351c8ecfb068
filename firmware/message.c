/*
 * Fetches each message byte from EEPROM or flash on demand, so no copy takes up RAM, and finds the
 * length by scanning for the end marker.
 */
#include "message.h"

#include "sign.h"
#include "message/endmarker.h"
#include "message/flasharea.h"

#include <avr/io.h>

#if SIGN_MESSAGE_IN_FLASH
#include <avr/pgmspace.h>
/* The area ends where the boot section starts. */
#define MESSAGE_BYTES (FLASHEND + 1UL - SCROLLHEX_BOOT_SECTION_BYTES - SCROLLHEX_FLASH_MESSAGE_ADDRESS)
#if FLASHEND > 0xFFFF
#error "the flash message area is read with pgm_read_byte: parts of up to 64 KiB"
#endif
#else
#include <avr/eeprom.h>
#define MESSAGE_BYTES (E2END + 1UL)
#endif

uint8_t message_byte(uint16_t index)
{
#if SIGN_MESSAGE_IN_FLASH
    return pgm_read_byte(SCROLLHEX_FLASH_MESSAGE_ADDRESS + index);
#else
    return eeprom_read_byte((const uint8_t *)index);
#endif
}

uint16_t message_length(void)
{
    uint16_t n = 0;
    /* The bound is tested first, so without a marker no byte past the memory is read. */
    while (n < MESSAGE_BYTES && message_byte(n) != SCROLLHEX_END_MARKER)
        n++;
    return n;
}
