#!/bin/bash
# The sign preview on a real display: F5 opens it beside the main window and
# types nothing; the matrix, the checks and the memory gauge follow typing; a
# message over the chosen memory asks before saving. X shows no widget texts,
# so the texts are tested offscreen; here the pixels tell: lit LEDs, a changed
# picture, the gauge's error colour. With SCROLLHEX_SCREENSHOT=PATH the
# preview is also saved as a picture there (the README's screenshot).
source "$(dirname "$0")/x11lib.sh"
command -v import >/dev/null || { echo "FAIL: needs import (imagemagick)" >&2; exit 1; }

start_x
prepare_env
start_app
mkdir "$WORK/out"

# shot WINDOW NAME [GEOMETRY]: a picture of the window (or of a part of it).
shot() {
    import -window "$1" ${3:+-crop "$3"} "$WORK/$2.png" 2>/dev/null || die "no picture of window $1"
}
same() { cmp -s <(convert "$WORK/$1.png" rgb:-) <(convert "$WORK/$2.png" rgb:-); }
# Pixels of a picture that are bright red: lit LEDs, or the gauge over the memory.
red_pixels() {
    convert "$WORK/$1.png" -fx "r > $2 && g < 0.3 && b < 0.3" -format '%[fx:round(mean*w*h)]' info:
}
# The preview redraws within a frame of an edit; this is ample for it.
settle() { sleep 0.5; }

log "a message pasted, then F5 opens the preview beside the main window"
printf 'WELCOME TO\nSCROLLHEX' | xclip -selection clipboard -i >/dev/null 2>&1
clear_editor
keys shift+Insert
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/M_/')"
eval "$(xdotool getwindowgeometry --shell "$PREVIEW" | sed 's/^/P_/')"
((P_X >= M_X + M_WIDTH || P_X + P_WIDTH <= M_X || P_Y >= M_Y + M_HEIGHT || P_Y + P_HEIGHT <= M_Y)) ||
    die "the preview ${P_WIDTH}x${P_HEIGHT}+$P_X+$P_Y lies over the main window ${M_WIDTH}x${M_HEIGHT}+$M_X+$M_Y"

log "it scrolls, and Pause stops it"
shot "$PREVIEW" playing1
moved() { shot "$PREVIEW" playing2; ! same playing1 playing2; }
wait_for "the preview to scroll" moved
focus "$PREVIEW"
keys alt+p
settle
shot "$PREVIEW" paused1
settle
shot "$PREVIEW" paused2
same paused1 paused2 || die "the paused preview still moves"
if [[ -n ${SCROLLHEX_SCREENSHOT:-} ]]; then
    cp "$WORK/paused1.png" "$SCROLLHEX_SCREENSHOT"
fi

log "F5 typed nothing: the pasted message is saved as it is"
save_as "$WORK/out/welcome"
wait_for "welcome.hex to be written" test -s "$WORK/out/welcome.hex"
objcopy -I ihex -O binary "$WORK/out/welcome.hex" "$WORK/out/welcome.bin" || die "welcome.hex is no valid HEX"
printf 'WELCOME TOSCROLLHEX1' | cmp - "$WORK/out/welcome.bin" || die "welcome.hex does not hold the pasted message"
[[ $(visible_windows | wc -l) -eq 2 ]] || die "a window or box besides the main window and the preview is shown"

log "the matrix and the gauge follow typing"
clear_editor
focus "$MAIN"
settle
shot "$PREVIEW" empty
(($(red_pixels empty 0.8) == 0)) || die "LEDs are lit for an empty message"
shot "$MAIN" gauge1 "${M_WIDTH}x18+0+0"
type_text HELLO
settle
shot "$PREVIEW" hello
(($(red_pixels hello 0.8) > 0)) || die "no LED is lit for HELLO"
shot "$MAIN" gauge2 "${M_WIDTH}x18+0+0"
same gauge1 gauge2 && die "the gauge did not change with typing"

log "the checks follow edits: a pasted 1 is listed, and the sign shows nothing after it"
# Typing refuses a 1; only a paste or a loaded file brings one in.
printf '1' | xclip -selection clipboard -i >/dev/null 2>&1
keys shift+Insert
settle
shot "$PREVIEW" one
same hello one && die "the check for the 1 is not shown"
type_text ' WORLD'
settle
shot "$PREVIEW" world
same one world || die "text after the 1 changed the preview"
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
[[ $(visible_windows | wc -l) -eq 2 ]] || die "a notice came up while editing"
settle
shot "$PREVIEW" back
same hello back || die "the preview did not come back when the 1 went"

log "over a 256-byte memory the gauge turns red and Save asks first"
keys alt+o
wait_popup "the Options menu"
keys Right Return
line=$(printf 'ABCDEFGHIJ%.0s' {1..30})
printf '%s' "$line" | xclip -selection clipboard -i >/dev/null 2>&1
clear_editor
keys shift+Insert
settle
shot "$MAIN" gauge3 "${M_WIDTH}x18+0+0"
(($(red_pixels gauge3 0.55) > 0)) || die "the gauge is not in the error colour"
keys ctrl+s
wait_window "the question" "^$BOX_TITLE\$" "$PREVIEW"
focus "$WIN"
keys alt+n
wait_gone "$WIN" "the question"
settle
[[ $(visible_windows | wc -l) -eq 2 ]] || die "No did not end the command"
[[ ! -e $WORK/out/big.hex ]] || die "No saved a file"
focus "$MAIN"
keys ctrl+s
wait_window "the question" "^$BOX_TITLE\$" "$PREVIEW"
focus "$WIN"
keys alt+y
wait_gone "$WIN" "the question"
wait_window "the save dialog" '^Save As' "$PREVIEW"
answer_dialog "$WORK/out/big"
wait_gone "$WIN" "the save dialog"
wait_for "big.hex to be written" test -s "$WORK/out/big.hex"
objcopy -I ihex -O binary "$WORK/out/big.hex" "$WORK/out/big.bin" || die "big.hex is no valid HEX"
printf '%s1' "$line" | cmp - "$WORK/out/big.bin" || die "big.hex does not hold the message and its marker"

log "exit by the File menu with the preview open"
exit_by_menu
log "passed"
