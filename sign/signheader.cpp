/*
 * Writes a sign's setup as a C header by filling the marks of a template. signSetupProblem() comes
 * first: signHeader() asserts that it finds nothing, so a caller has to ask it and report its
 * sentence before asking for the text.
 */
#include "signheader.h"

#include "font/fontheader.h"
#include "matrix.h"
#include "position.h"

#include <cassert>

namespace sign {

namespace {

// Begins inside a comment that signHeader() opens with its first line; the comment ends after the
// build command.
const char kSignTemplate[] = R"( *
 * @ROWS@ rows of @COLUMNS@ columns: @MODULES@.
 * Scrolls @SPEEDTEXT@ a second; reads the message from @MEMORY@.
 * The glyphs come from the font header (scrollhex --export-font), which
 * holds the font's rows from its first row on.
 *
 * Build the firmware with: make -C firmware FONT=font.h SIGN=this.h */
#ifndef SCROLLHEX_SIGN_H
#define SCROLLHEX_SIGN_H

#define SIGN_ROWS @ROWS@ /* LED rows: 8, or 16 as two rows of modules */
#define SIGN_COLUMNS @COLUMNS@ /* LED columns, 8 a MAX7219 module */
#define SIGN_SPEED @SPEED@ /* columns a second */
#define SIGN_MESSAGE_IN_FLASH @FLASH@ /* 1: the flash message area (message/flasharea.h); 0: EEPROM from address 0 */

#endif
)";

// 1 gives "1 column", 30 gives "30 columns".
QByteArray countText(int n, const char *noun)
{
    return QByteArray::number(n) + ' ' + noun + (n == 1 ? "" : "s");
}

} // namespace

QString signSetupProblem(const SignSetup &setup)
{
    if (choiceOfRows(setup.rows) < 0)
        return QStringLiteral("The sign has 8 or 16 rows, not %1.").arg(setup.rows);
    if (setup.columns < kMinColumns || setup.columns > kMaxColumns)
        return QStringLiteral("The sign has %1 to %2 columns, not %3.")
            .arg(kMinColumns)
            .arg(kMaxColumns)
            .arg(setup.columns);
    // The range check lets 100 through, but that is 12 modules and 4 columns over.
    // SignModel::setColumns() clamps without rounding, so it accepts such a width.
    if (setup.columns % kModuleColumns != 0)
        return QStringLiteral("The sign's columns come in MAX7219 modules of %1: %2 is not a multiple of %1.")
            .arg(kModuleColumns)
            .arg(setup.columns);
    if (setup.speed < kMinSpeed || setup.speed > kMaxSpeed)
        return QStringLiteral("The sign scrolls %1 to %2 columns a second, not %3.")
            .arg(kMinSpeed)
            .arg(kMaxSpeed)
            .arg(setup.speed);
    return {};
}

QByteArray signHeader(const SignSetup &setup, const QString &fileName)
{
    assert(signSetupProblem(setup).isEmpty());
    const int modules = setup.columns / kModuleColumns;
    // With 16 rows the chain runs through the top row of modules, then the bottom row.
    QByteArray chain = "one chain of " + countText(setup.rows / 8 * modules, "MAX7219 module");
    if (setup.rows > 8)
        chain += ", the\n * top row's " + QByteArray::number(modules) + " first";
    QByteArray out = kSignTemplate;
    out.replace("@ROWS@", QByteArray::number(setup.rows));
    out.replace("@COLUMNS@", QByteArray::number(setup.columns));
    out.replace("@MODULES@", chain);
    out.replace("@SPEEDTEXT@", countText(setup.speed, "column"));
    // @SPEED@ does not match within @SPEEDTEXT@, because its closing @ is missing there, so these
    // two replacements can stand in either order.
    out.replace("@SPEED@", QByteArray::number(setup.speed));
    out.replace("@MEMORY@", setup.memory == MessageMemory::Flash ? "the flash message area" : "EEPROM from address 0");
    out.replace("@FLASH@", setup.memory == MessageMemory::Flash ? "1" : "0");
    const QByteArray what = "a sign's choices for scrollhex's firmware, written by scrollhex.\n";
    // mid(2) drops "a " so that the sentence can open with a capital. A file name passes through
    // commentText() because it lands inside a C comment.
    return (fileName.isEmpty() ? "/* A " + what.mid(2) : "/* " + font::commentText(fileName) + ": " + what) + out;
}

} // namespace sign
