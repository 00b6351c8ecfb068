/* The byte after a message's last character: the sign stops reading at the
 * first one. In C, so that the sign's firmware (avr-gcc) includes this same
 * file. */
#ifndef SCROLLHEX_MESSAGE_ENDMARKER_H
#define SCROLLHEX_MESSAGE_ENDMARKER_H

#define SCROLLHEX_END_MARKER '1'

#endif
