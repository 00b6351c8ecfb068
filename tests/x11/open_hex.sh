#!/bin/bash
# Opening a HEX file through its own dialog puts its message into the editor;
# a file with a bad checksum shows the error box and changes nothing. A HEX
# file in records of 16 named on the command line opens as one line with
# Options › Record size at 16, so saving it writes the same file.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/in" "$WORK/out"
# A programmer's read-back: lower case, LF line ends, erased memory after the marker.
printf ':0600000048454c4c4f2066\n:08000600574f524c442031ff1a\n:00000001ff\n' >"$WORK/in/msg.hex"
printf ':0600000048454C4C4F2066\r\n:07000600574F524C4420311B\r\n:00000001FF\r\n' >"$WORK/in/bad.hex"
msg_hex=':0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n:00000001FF\r\n'

log "open a HEX file named without its .hex"
open_file "$WORK/in/msg" hex
save_and_check "$WORK/out/msg.hex" "$msg_hex"

log "open a HEX file with a bad checksum"
open_file "$WORK/in/bad" hex
expect_box "the error box"
save_and_check "$WORK/out/after-bad.hex" "$msg_hex"

exit_by_menu

log "a HEX file in records of 16 named on the command line saves as the same file"
printf 'HAPPY NEW YEAR OPEN DAILY FROM NINE\n' >"$WORK/in/happy.txt"
"$APP" --export "$WORK/in/rows16.hex" --record-bytes 16 "$WORK/in/happy.txt" || die "--export failed"
APP_ARGS=("$WORK/in/rows16.hex")
start_app
save_as "$WORK/out/rows16"
wait_for "the saved file" test -s "$WORK/out/rows16.hex"
cmp "$WORK/in/rows16.hex" "$WORK/out/rows16.hex" || die "saving the opened file wrote other bytes"
exit_by_menu
log "passed"
