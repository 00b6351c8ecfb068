#!/bin/bash
# Typing a message and saving it as HEX, over an existing file too, a line
# wider than the window, then leaving by the File menu.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/out"
hex=$WORK/out/msg.hex

log "typing starts before the start-up text"
focus "$MAIN"
type_text 'GO '
save_and_check "$WORK/out/start.hex" ':2D000000474F205459504520594F5552204D4553534147452048455245204F52204C4F41442041205458542046494C453110\r\n:00000001FF\r\n'

log "type a message and save it"
clear_editor
type_text HELLX
keys BackSpace
type_text O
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
save_as "${hex%.hex}" overwrite
assert_file "$hex" ':0600000048454C4C4F2066\r\n:06000600574F524C44204C\r\n:03000C004142313D\r\n:00000001FF\r\n'
assert_running

log "a line wider than the window gives one record per displayed row"
line=$(printf 'HELLO WORLD %.0s' {1..25})
printf '%s' "$line" | xclip -selection clipboard -i >/dev/null 2>&1
clear_editor
keys shift+Insert
save_as "$WORK/out/wrap"
wait_for "wrap.hex to be written" test -s "$WORK/out/wrap.hex"
objcopy -I ihex -O binary "$WORK/out/wrap.hex" "$WORK/out/wrap.bin" || die "wrap.hex is no valid HEX"
printf '%s1' "$line" | cmp - "$WORK/out/wrap.bin" || die "wrap.hex does not hold the line and its marker"
mapfile -t records < <(grep '^:......00' "$WORK/out/wrap.hex" | tr -d '\r')
((${#records[@]} > 1)) || die "the wrapped line was saved as ${#records[@]} record(s)"
# Rows break after a space, never inside a word.
for rec in "${records[@]:0:${#records[@]}-1}"; do
    [[ ${rec: -4:2} == 20 ]] || die "a row does not end at a word: $rec"
done

log "exit by the File menu"
exit_by_menu
log "passed"
