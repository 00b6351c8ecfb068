#!/bin/bash
# On an 800x600 screen with a window manager (openbox), as a user meets it:
# the main window keeps its size, moved just enough to be wholly on the
# screen; the preview opens, and comes back, wholly on the screen too (over
# the main window's lower right: no side has room); F5 on a minimised
# preview brings it back and the letters typed right after it go into the
# editor, 20 times over with the pointer where the preview comes back; F5 on a preview the main window covers brings it to the top; Escape
# in the preview closes it and the keys stay with the editor. What was typed
# is saved and checked. Needs openbox.
source "$(dirname "$0")/x11lib.sh"

start_x 800x600
prepare_env
start_wm
start_app
mkdir "$WORK/out"

# on_screen WINDOW: its frame lies wholly on the 800x600 screen.
on_screen() {
    local x y w h
    read -r x y w h <<<"$(frame_geometry "$1")"
    ((x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600))
}
# at WINDOW GEOMETRY: its frame is "X Y WIDTH HEIGHT".
at() { [[ $(frame_geometry "$1") == "$2" ]]; }
# iconic WINDOW: minimised, as the window manager keeps it.
iconic() {
    local state
    state=$(xprop -id "$1" WM_STATE 2>/dev/null) || return 1
    [[ $state == *'window state: Iconic'* ]]
}
# above WINDOW OTHER: WINDOW is stacked over OTHER by the window manager.
above() {
    local list id i top=-1 below=-1 order=()
    list=$(xprop -root _NET_CLIENT_LIST_STACKING) || return 1
    for id in $(tr ',' ' ' <<<"${list#*# }"); do
        order+=($((id)))
    done
    for i in "${!order[@]}"; do
        [[ ${order[i]} == "$1" ]] && top=$i
        [[ ${order[i]} == "$2" ]] && below=$i
    done
    ((below >= 0 && top > below))
}
find_preview() {
    wait_window "the preview" '^Sign preview$'
    PREVIEW=$WIN
}

log "the main window keeps its size, moved left just enough"
wait_for "the main window at 104,107 in its 696x480 frame" at "$MAIN" "104 107 696 480"

log "F5 opens the preview wholly on the screen; the editor keeps the keys"
clear_editor
keys F5
find_preview
wait_for "the preview wholly on the screen" on_screen "$PREVIEW"
type_text 'AB'

log "F5 brings the minimised preview back; letters typed right after it go into the editor"
xdotool windowminimize --sync "$PREVIEW"
wait_for "the preview to be minimised" iconic "$PREVIEW"
focus "$MAIN"
keys F5
type_text ' CD'
find_preview
wait_for "the preview wholly on the screen again" on_screen "$PREVIEW"
on_screen "$MAIN" || die "the main window is not wholly on the screen"

log "20 rounds: F5 on the minimised preview, the pointer where it comes back; no letter is lost"
# shown: mapped and not minimised, as the window manager keeps it.
shown() { [[ $(xprop -id "$PREVIEW" WM_STATE 2>/dev/null) == *'window state: Normal'* ]]; }
letters=GHIJKLMNOPQRSTUVWXYZ
for ((round = 0; round < ${#letters}; round++)); do
    read -r px py pw ph <<<"$(frame_geometry "$PREVIEW")"
    xdotool windowminimize --sync "$PREVIEW"
    wait_for "the preview to be minimised (round $((round + 1)))" iconic "$PREVIEW"
    xdotool mousemove $((px + pw / 2)) $((py + ph / 2))
    focus "$MAIN"
    keys F5
    type_text "${letters:round:1}"
    find_preview
    wait_for "the preview back (round $((round + 1)))" shown
done

log "with the main window over it, F5 brings it back to the top"
focus "$MAIN"
wait_for "the main window over the preview" above "$MAIN" "$PREVIEW"
keys F5
wait_for "the preview over the main window" above "$PREVIEW" "$MAIN"
[[ $(visible_windows | wc -l) -eq 2 ]] || die "F5 closed the covered preview"

log "Escape in the preview closes it, and the keys go back to the editor"
focus "$PREVIEW"
keys Escape
wait_gone "$PREVIEW" "the preview"
type_text ' EF'

log "all that was typed is in the editor"
save_as "$WORK/out/typed"
wait_for "typed.hex to be written" test -s "$WORK/out/typed.hex"
objcopy -I ihex -O binary "$WORK/out/typed.hex" "$WORK/out/typed.bin" || die "typed.hex is no valid HEX"
printf 'AB CD%s EF1' "$letters" | cmp - "$WORK/out/typed.bin" ||
    die "typed.hex holds $(od -c "$WORK/out/typed.bin"), not AB CD$letters EF"

exit_by_menu
log "passed"
