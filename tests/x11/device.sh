#!/bin/bash
# Device › Program sign... and Read sign... through the dialogs, on the
# emulated programmer (the second argument) through the real avrdude: F6
# first asks for the programmer's settings (the port typed in), writes the
# message and says so in a box; Read sign... brings it back into the editor,
# which then saves it in records of 16. Started again, the program still
# knows the programmer: F6 writes at once.
# avrdude's runs take seconds of their own, more on a loaded machine.
export X11_WAIT_SECONDS=${X11_WAIT_SECONDS:-60}
source "$(dirname "$0")/x11lib.sh"

EMULATOR=${2:?usage: $0 PATH_TO_SCROLLHEX PATH_TO_STK500_EMULATOR}
command -v avrdude >/dev/null || die "needs avrdude"
EMU_PID=
trap 'rc=$?; [[ -n $EMU_PID ]] && kill "$EMU_PID" 2>/dev/null; (exit $rc); cleanup' EXIT
"$EMULATOR" --link "$WORK/tty" --eeprom "$WORK/eeprom.bin" --lifetime-s 300 &
EMU_PID=$!
wait_for "the emulated programmer" test -L "$WORK/tty"

start_x
prepare_env
start_app
mkdir "$WORK/out"

log "F6 asks for the programmer, then writes the message"
clear_editor
type_text "HELLO WORLD"
press_for_window "$MAIN" F6 "the programmer's settings" '^Programmer settings'
settings=$WIN
focus "$settings"
keys alt+o ctrl+a
type_text "$WORK/tty"
keys Return
wait_gone "$settings" "the programmer's settings"
expect_box "the box that says it was written"
eeprom_holds() { [[ $(head -c 12 "$WORK/eeprom.bin") == 'HELLO WORLD1' ]]; }
wait_for "the message on the chip" eeprom_holds

log "Read sign... brings it back"
clear_editor
keys alt+d
wait_popup "the Device menu"
keys r
expect_box "the box that says what was read"
printf 'HELLO WORLD' >"$WORK/msg.txt"
"$APP" --export "$WORK/expected.hex" --record-bytes 16 "$WORK/msg.txt" || die "--export failed"
save_as "$WORK/out/back"
wait_for "the saved file" test -s "$WORK/out/back.hex"
cmp "$WORK/expected.hex" "$WORK/out/back.hex" || die "the message read back is not the one written"
exit_by_menu

log "after a restart, F6 writes with the saved settings"
start_app
clear_editor
type_text "BYE"
keys F6
expect_box "the box that says it was written"
bye_on_chip() { [[ $(head -c 4 "$WORK/eeprom.bin") == 'BYE1' ]]; }
wait_for "the new message on the chip" bye_on_chip
exit_by_menu
log "passed"
