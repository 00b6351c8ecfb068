#!/bin/bash
# Typing a message and saving it as HEX, over an existing file too, then
# leaving by the File menu.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/out"
hex=$WORK/out/msg.hex

log "type a message and save it"
clear_editor
type_text HELLO
keys Return
type_text WORLD
keys Return
# Enter closes each row with a space; the end marker "1" follows the last
# character, not the empty row after it.
save_and_check "$hex" ':0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n:00000001FF\r\n'

log "save over the file, confirming the overwrite question"
focus "$MAIN"
keys ctrl+End
type_text AB
focus "$MAIN"
keys ctrl+s
wait_window "the save dialog" "^Save As"
dialog=$WIN
answer_dialog "${hex%.hex}"
wait_window "the overwrite question" '' "$dialog"
focus "$WIN"
keys alt+y
wait_gone "$WIN" "the overwrite question"
wait_gone "$dialog" "the save dialog"
assert_file "$hex" ':0600000048454C4C4F2066\r\n:06000600574F524C44204C\r\n:03000C004142313D\r\n:00000001FF\r\n'
assert_running

log "exit by the File menu"
exit_by_menu
log "passed"
