#!/bin/bash
# The keyboard around the sign preview, with a window manager (openbox) and
# over AT-SPI for where its widgets are: Escape on an open list (opened by
# Alt+Down or by the mouse) closes only the list; the main window's commands
# (Ctrl+O, Ctrl+Shift+O, Ctrl+S, F6, F5) work with the preview active; a
# click on a check gives the editor the keyboard, 20 times over, and so does
# Enter on one; a preview closed while paused opens playing. What was typed
# and loaded is saved and checked. Needs openbox, dbus-daemon, at-spi2-core
# and python3-pyatspi.
source "$(dirname "$0")/x11lib.sh"
CHECK=$(dirname "$0")/accessibility.py

start_x
prepare_env
start_wm
start_session_bus
start_app
mkdir "$WORK/out"

# where ROLE NAME: "X Y WIDTH HEIGHT" of the widget on the screen.
where() { /usr/bin/python3 "$CHECK" where "$APP_PID" "$1" "$2" || die "no $1 \"$2\" over AT-SPI"; }
# click_on ROLE NAME: a click in its middle.
click_on() {
    local x y w h
    read -r x y w h <<<"$(where "$1" "$2")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
active() { [[ $(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null) == *"$(printf '0x%x' "$1")" ]]; }
preview_shown() { shown_window no '^Sign preview$'; }
lit_leds() { screen_pixels red "$PREVIEW" 200; }
lit() { (($(lit_leds) > 0)); }
frame_changes() {
    screen_pixels crop "$PREVIEW" "$WORK/a.rgb"
    changed() { screen_pixels crop "$PREVIEW" "$WORK/b.rgb"; ! cmp -s "$WORK/a.rgb" "$WORK/b.rgb"; }
    wait_for "$1" changed
}

log "the preview opens; Escape on an open list closes only the list"
clear_editor
type_text 'AB'
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
focus "$PREVIEW"
# Font, Colour, Rows and Code page by their mnemonics, each list by Alt+Down.
for mnemonic in n o r g; do
    keys "alt+$mnemonic" alt+Down
    wait_popup "the list of Alt+$mnemonic"
    list=$WIN
    keys Escape
    wait_gone "$list" "the list of Alt+$mnemonic"
    # Still open, with the keyboard: the list opens again; Escape closes it.
    keys alt+Down
    wait_popup "the list of Alt+$mnemonic again"
    list=$WIN
    keys Escape
    wait_gone "$list" "the list of Alt+$mnemonic again"
    preview_shown || die "Escape on the list of Alt+$mnemonic closed the preview"
done
log "the same for a list opened by the mouse"
click_on "combo box" "Colour"
wait_popup "the Colour list"
list=$WIN
keys Escape
wait_gone "$list" "the Colour list"
focus "$PREVIEW"
keys alt+Down
wait_popup "the Colour list by key"
list=$WIN
keys Escape
wait_gone "$list" "the Colour list by key"
preview_shown || die "Escape on the Colour list closed the preview"

log "the main window's commands work in the preview"
printf 'LOADED' >"$WORK/in.txt"
press_for_window "$PREVIEW" ctrl+o "the open dialog" '^Open TXT file( —|$)' "$PREVIEW"
dialog=$WIN
answer_dialog "$WORK/in.txt"
wait_gone "$dialog" "the open dialog"
press_for_window "$PREVIEW" ctrl+s "the save dialog" '^Save As' "$PREVIEW"
dialog=$WIN
answer_dialog "$WORK/out/loaded"
wait_gone "$dialog" "the save dialog"
"$APP" --export "$WORK/loaded.hex" "$WORK/in.txt" || die "--export failed"
wait_for "loaded.hex to be written" cmp -s "$WORK/loaded.hex" "$WORK/out/loaded.hex"
printf 'HELLO' >"$WORK/hello.txt"
"$APP" --export "$WORK/hello.hex" "$WORK/hello.txt" || die "--export failed"
press_for_window "$PREVIEW" ctrl+shift+o "the HEX open dialog" '^Open HEX file( —|$)' "$PREVIEW"
dialog=$WIN
answer_dialog "$WORK/hello.hex"
wait_gone "$dialog" "the HEX open dialog"
press_for_window "$PREVIEW" F6 "the programmer's settings" '^Programmer settings' "$PREVIEW"
focus "$WIN"
keys Escape
wait_gone "$WIN" "the programmer's settings"
focus "$PREVIEW"
keys F5
wait_gone "$PREVIEW" "the preview"
wait_for "the main window active again" active "$MAIN"

log "closed while paused, the preview opens playing"
focus "$MAIN"
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
focus "$PREVIEW"
keys alt+p
xdotool mousemove 0 0
keys Escape
wait_gone "$PREVIEW" "the preview"
focus "$MAIN"
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
wait_for "the message to scroll in" lit
frame_changes "the reopened preview to scroll on"

log "20 rounds: a click on the check, then typing goes into the editor"
# The euro sign: byte 0x80 of Windows-1252, which the built-in font lacks.
printf '€' | xclip -selection clipboard -i >/dev/null 2>&1
letters=GHIJKLMNOPQRSTUVWXYZ
for ((round = 0; round < ${#letters}; round++)); do
    focus "$MAIN"
    keys ctrl+End shift+Insert
    check=$(/usr/bin/python3 - "$APP_PID" <<'PY'
import sys, time, pyatspi
deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == int(sys.argv[1]):
            for frame in app:
                stack = [frame]
                while stack:
                    n = stack.pop()
                    if n is None:
                        continue
                    if n.getRoleName() == "label" and "no glyph" in (n.name or ""):
                        print(n.name)
                        sys.exit(0)
                    stack.extend(n)
    time.sleep(0.1)
sys.exit(1)
PY
) || die "no check for the euro sign (round $((round + 1)))"
    click_on label "$check"
    wait_for "the main window active after the click (round $((round + 1)))" active "$MAIN"
    type_text "${letters:round:1}"
done

log "Enter on a check gives the editor the keyboard too"
focus "$MAIN"
keys ctrl+End shift+Insert
focus "$PREVIEW"
# The check is the last Tab stop: Shift+Tab from the first control reaches it.
keys alt+r shift+Tab
keys Return
wait_for "the main window active after Enter" active "$MAIN"
type_text 'E'

log "all that was typed is in the editor"
save_as "$WORK/out/typed"
wait_for "typed.hex to be written" test -s "$WORK/out/typed.hex"
objcopy -I ihex -O binary "$WORK/out/typed.hex" "$WORK/out/typed.bin" || die "typed.hex is no valid HEX"
printf 'HELLO%sE1' "$letters" | cmp - "$WORK/out/typed.bin" ||
    die "typed.hex holds $(od -c "$WORK/out/typed.bin"), not HELLO${letters}E"

exit_by_menu
log "passed"
