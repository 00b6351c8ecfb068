#pragma once
// The sign's own choices as a C header for scrollhex's firmware (firmware/),
// beside the font header (fontheader.h): what the firmware needs to scroll
// the message as the preview does.
//
//   const sign::SignSetup setup{rows, columns, speed, sign::MessageMemory::Eeprom};
//   if (const QString problem = sign::signSetupProblem(setup); !problem.isEmpty())
//       fail(problem);                                   // "... 60 is not a multiple of 8."
//   save(sign::signHeader(setup, "sign.h"));
//
// The header holds (it compiles with gcc and avr-gcc):
//
//   #define SIGN_ROWS 8                LED rows: 8, or 16 as two rows of modules
//   #define SIGN_COLUMNS 64            LED columns, 8 a MAX7219 module
//   #define SIGN_SPEED 30              columns a second
//   #define SIGN_MESSAGE_IN_FLASH 0    1: the flash message area, 0: EEPROM from 0
//
// The font's first row is the font header's (--export-font --first-row):
// that header holds the rows from it on, so it has one home.

#include "scrollclock.h"

#include <QByteArray>
#include <QString>

namespace sign {

// A MAX7219 module's columns: the sign's columns come in whole modules.
constexpr int kModuleColumns = 8;

// Where the firmware reads the message: EEPROM from address 0, as "Save to
// HEX file" writes it, or the flash message area (message/flasharea.h).
enum class MessageMemory { Eeprom, Flash };

struct SignSetup {
    int rows = 8;
    int columns = 64;
    int speed = 30; // columns a second
    MessageMemory memory = MessageMemory::Eeprom;
};

// Why the firmware cannot show `setup`, in the program's words; empty when it can.
QString signSetupProblem(const SignSetup &setup);

// The header text for a setup without a problem. Its first comment opens
// with `fileName` ("sign.h: a sign's choices ..."); without one, "A sign's
// choices ...".
QByteArray signHeader(const SignSetup &setup, const QString &fileName = {});

} // namespace sign
