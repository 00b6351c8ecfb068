#!/bin/bash
# The sign preview on a real display: F5 opens it beside the main window and
# types nothing; the matrix, the checks and the memory gauge follow edits; a
# message over the chosen memory asks before saving. X shows no widget texts,
# so the texts are tested offscreen; here the screen's pixels tell: lit LEDs,
# a changed picture, the gauge's error colour. With SCROLLHEX_SCREENSHOT=PATH
# the preview is also saved as a PNG there (the README's; needs ImageMagick).
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/out"

# shot WINDOW NAME [X Y W H]: the window's pixels (or a rectangle's) now.
shot() { screen_pixels crop "$1" "$WORK/$2.rgb" "${@:3}"; }
same() { cmp -s "$WORK/$1.rgb" "$WORK/$2.rgb"; }
# Lit LEDs: bright red, unlike the unlit ones and anything else in the window.
lit_leds() { screen_pixels red "$1" 200; }
# The gauge over the memory: its text in the error colour, red on grey.
gauge_red() { screen_pixels red "$MAIN" 140 0 0 "$M_WIDTH" 18; }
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
# Xvfb draws the pointer into the screen: out of the picture with it.
xdotool mousemove 1279 1023
settle
shot "$PREVIEW" paused1
settle
shot "$PREVIEW" paused2
same paused1 paused2 || die "the paused preview still moves"
if [[ -n ${SCROLLHEX_SCREENSHOT:-} ]]; then
    convert -size "${P_WIDTH}x$P_HEIGHT" -depth 8 "rgb:$WORK/paused1.rgb" "$SCROLLHEX_SCREENSHOT"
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
(($(lit_leds "$PREVIEW") == 0)) || die "LEDs are lit for an empty message"
shot "$MAIN" gauge1 0 0 "$M_WIDTH" 18
type_text HELLO
settle
shot "$PREVIEW" hello
(($(lit_leds "$PREVIEW") > 0)) || die "no LED is lit for HELLO"
shot "$MAIN" gauge2 0 0 "$M_WIDTH" 18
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
(($(gauge_red) == 0)) || die "the gauge is red while the message fits"
keys alt+o
wait_popup "the Options menu"
# Memory size is the second item, 256 B the first size.
keys Down Right Return
line=$(printf 'ABCDEFGHIJ%.0s' {1..30})
printf '%s' "$line" | xclip -selection clipboard -i >/dev/null 2>&1
clear_editor
keys shift+Insert
settle
(($(gauge_red) > 0)) || die "the gauge is not in the error colour"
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
