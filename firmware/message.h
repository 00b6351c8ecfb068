/* The message reader: the bytes the sign shows, up to the end marker "1",
 * from EEPROM at address 0 (as scrollhex's "Save to HEX file" writes it) or,
 * with SIGN_MESSAGE_IN_FLASH 1 in the sign header, from the flash message
 * area (message/flasharea.h, where --memory flash programs it). A message
 * without a marker runs to the end of its memory.
 *
 *   uint16_t n = message_length();    once, at start
 *   uint8_t b = message_byte(i);      0 <= i < n */
#ifndef MESSAGE_H
#define MESSAGE_H

#include <stdint.h>

uint16_t message_length(void);
uint8_t message_byte(uint16_t index);

#endif
