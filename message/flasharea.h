/* Where the sign's firmware keeps the message in flash, and where the
 * program writes it when told to program flash: one home for both, in C so
 * that the firmware (avr-gcc) includes this same file.
 *
 * On an ATmega328P (32 KiB of flash, 128-byte pages, a 512-byte bootloader at
 * 0x7E00) the area runs from 0x7000 to the boot section: 3.5 KiB for the
 * message, 28 KiB below it for the firmware. The address is a page's start
 * on every part with pages of up to 4 KiB. */
#ifndef SCROLLHEX_MESSAGE_FLASHAREA_H
#define SCROLLHEX_MESSAGE_FLASHAREA_H

/* The message's first byte in flash. */
#define SCROLLHEX_FLASH_MESSAGE_ADDRESS 0x7000
/* The boot section at the end of flash that the message never reaches, to start. */
#define SCROLLHEX_BOOT_SECTION_BYTES 512

#endif
