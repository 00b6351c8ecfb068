#!/bin/bash
# The sign preview on a real display: F5 opens it beside the main window and
# types nothing; the matrix, the checks and the memory gauge follow edits; a
# message over the chosen memory asks before saving. X shows no widget texts,
# so the texts are tested offscreen; here the screen's pixels tell: lit LEDs,
# a changed picture, the gauge's error colour. Every check waits for the
# picture it expects; where the point is that something does not change, it
# waits for a later change that the same frame would have shown. With
# SCROLLHEX_SCREENSHOT=PATH the preview is also saved as a PNG there (the
# README's; needs ImageMagick).
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/out"

# A message that takes longer to scroll past at 30 columns a second (6 columns
# a character) than any wait here: a sign that ought to stand still but
# scrolls is not dark again within a wait.
line2='SCROLLHEX TURNS A MESSAGE INTO THE HEX FILE THAT A SCROLLING SIGN READS FROM ITS MEMORY CHIP AND SHOWS IT HERE FIRST LETTER BY LETTER AS THE SIGN WILL SHOW IT'
message="WELCOME TO$line2"
((${#message} * 6 / 30 > WAIT_SECONDS)) || die "the message scrolls past in less than a wait of ${WAIT_SECONDS}s"

# shot WINDOW NAME [X Y W H]: the window's pixels (or a rectangle's) now.
shot() { screen_pixels crop "$1" "$WORK/$2.rgb" "${@:3}"; }
same() { cmp -s "$WORK/$1.rgb" "$WORK/$2.rgb"; }
# The preview's matrix, and the rest of it below (its controls, the checks).
shot_matrix() { shot "$PREVIEW" "$1" 0 "$BAND_Y" "$P_WIDTH" "$BAND_HEIGHT"; }
shot_rest() { shot "$PREVIEW" "$1" 0 $((BAND_Y + BAND_HEIGHT)) "$P_WIDTH" $((P_HEIGHT - BAND_Y - BAND_HEIGHT)); }
rest_differs() { shot_rest now; ! same "$1" now; }
rest_same() { shot_rest now; same "$1" now; }
# Lit LEDs: bright red, unlike the unlit ones and anything else in the window.
lit_leds() { screen_pixels red "$PREVIEW" 200; }
lit() { (($(lit_leds) > 0)); }
dark() { (($(lit_leds) == 0)); }
# The gauge over the memory: its text in the error colour, red on grey.
gauge_red() { (($(screen_pixels red "$MAIN" 140 0 0 "$M_WIDTH" 18) > 0)); }
gauge_differs() { shot "$MAIN" gauge2 0 0 "$M_WIDTH" 18; ! same "$1" gauge2; }
paste() {
    printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1
    keys shift+Insert
}

log "a message pasted, then F5 opens the preview beside the main window"
clear_editor
paste "WELCOME TO
$line2"
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/M_/')"
eval "$(xdotool getwindowgeometry --shell "$PREVIEW" | sed 's/^/P_/')"
((P_X >= M_X + M_WIDTH || P_X + P_WIDTH <= M_X || P_Y >= M_Y + M_HEIGHT || P_Y + P_HEIGHT <= M_Y)) ||
    die "the preview ${P_WIDTH}x${P_HEIGHT}+$P_X+$P_Y lies over the main window ${M_WIDTH}x${M_HEIGHT}+$M_X+$M_Y"
read -r BAND_Y BAND_HEIGHT <<<"$(screen_pixels band "$PREVIEW" -)"
((BAND_HEIGHT > 0)) || die "no LED matrix in the preview"

log "it scrolls in from the right, and Pause stops it"
shot "$PREVIEW" playing1
moved() { shot "$PREVIEW" playing2; ! same playing1 playing2; }
wait_for "the preview to scroll" moved
if [[ -n ${SCROLLHEX_SCREENSHOT:-} ]]; then
    # Xvfb draws the pointer into the screen: out of the picture with it.
    xdotool mousemove 1279 1023
    filled() { (($(lit_leds) > 1500)); }
    wait_for "the message on the sign" filled
    shot "$PREVIEW" screenshot
    convert -size "${P_WIDTH}x$P_HEIGHT" -depth 8 "rgb:$WORK/screenshot.rgb" "$SCROLLHEX_SCREENSHOT"
fi
# Paused, Restart shows the sign's start, dark; a step forward brings the
# first column in at the right edge and a step back takes it out again.
focus "$PREVIEW"
keys alt+p alt+t
xdotool mousemove 1279 1023
wait_for "the paused sign dark at its start" dark
keys alt+f
wait_for "a step forward to light the first column" lit
keys alt+b
wait_for "a step back to darken it again" dark

log "F5 typed nothing: the pasted message is saved as it is"
save_as "$WORK/out/welcome"
wait_for "welcome.hex to be written" test -s "$WORK/out/welcome.hex"
objcopy -I ihex -O binary "$WORK/out/welcome.hex" "$WORK/out/welcome.bin" || die "welcome.hex is no valid HEX"
printf '%s1' "$message" | cmp - "$WORK/out/welcome.bin" || die "welcome.hex does not hold the pasted message"
[[ $(visible_windows | wc -l) -eq 2 ]] || die "a window or box besides the main window and the preview is shown"

log "the matrix and the gauge follow typing"
clear_editor
# The frame that darkens the sign also clears its check (lines 1 and 2 ran together).
wait_for "the sign to go dark for an empty message" dark
shot_rest nochecks
shot "$MAIN" gauge1 0 0 "$M_WIDTH" 18
type_text HELLO
wait_for "LEDs lit for HELLO" lit
wait_for "the gauge to follow typing" gauge_differs gauge1

log "the checks follow edits: a pasted 1 is listed, and the sign shows nothing after it"
# Typing refuses a 1; only a paste or a loaded file brings one in.
paste 1
wait_for "the check for the 1" rest_differs nochecks
shot_matrix one
shot_rest with_one
gauge_red && die "the gauge is red while the message fits"
# 256 B of memory, then 300 letters after the 1: once the memory check is
# listed, the frame that listed it shows the sign unchanged.
keys alt+o
wait_popup "the Options menu"
# Memory size is the second item, 256 B the first size.
keys Down Right Return
wait_gone "$WIN" "the Options menu"
focus "$MAIN"
paste "$(printf 'ABCDEFGHIJ%.0s' {1..30})"
wait_for "the memory check" rest_differs with_one
shot_matrix after_one
same one after_one || die "text after the 1 changed the sign"
wait_for "the gauge in the error colour" gauge_red
keys ctrl+Home Right Right Right Right Right shift+ctrl+End Delete
wait_for "the checks to go with the 1" rest_same nochecks
shot_matrix back
same one back || die "the sign did not come back when the 1 went"
[[ $(visible_windows | wc -l) -eq 2 ]] || die "a notice came up while editing"
gauge_red && die "the gauge is red again while the message fits"

log "over a 256-byte memory Save asks first"
line=$(printf 'ABCDEFGHIJ%.0s' {1..30})
clear_editor
paste "$line"
wait_for "the gauge in the error colour" gauge_red
press_for_window "$MAIN" ctrl+s "the question" "^$BOX_TITLE\$" "$PREVIEW"
focus "$WIN"
keys alt+n
wait_gone "$WIN" "the question"
[[ ! -e $WORK/out/big.hex ]] || die "No saved a file"
press_for_window "$MAIN" ctrl+s "the question" "^$BOX_TITLE\$" "$PREVIEW"
# Asked again, and nothing else is shown: No had ended the command.
[[ $(visible_windows | wc -l) -eq 3 ]] || die "No did not end the command"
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
