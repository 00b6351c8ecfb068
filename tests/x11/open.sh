#!/bin/bash
# Loading a .txt file through the open dialog, a missing file, and both
# dialogs cancelled.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/in" "$WORK/out"
printf 'AB\nCD\n' >"$WORK/in/x.txt"
loaded_hex=':0200000041427B\r\n:0300020043443143\r\n:00000001FF\r\n'

log "open a text file named without its .txt"
open_file "$WORK/in/x"
save_and_check "$WORK/out/loaded.hex" "$loaded_hex"

log "open a missing file"
open_file "$WORK/in/missing"
expect_box "the error box"
save_and_check "$WORK/out/after-missing.hex" "$loaded_hex"

log "cancel both dialogs"
press_for_window "$MAIN" ctrl+o "the open dialog" '^Open TXT file( —|$)'
focus "$WIN"
keys Escape
wait_gone "$WIN" "the open dialog"
press_for_window "$MAIN" ctrl+s "the save dialog" '^Save As'
focus "$WIN"
keys Escape
wait_gone "$WIN" "the save dialog"
exit_by_menu
[[ $(ls "$WORK/out") == $'after-missing.hex\nloaded.hex' ]] ||
    die "a cancelled save wrote a file: $(ls "$WORK/out")"
log "passed"
