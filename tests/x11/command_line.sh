#!/bin/bash
# "scrollhex FILE" loads FILE into the window, and "scrollhex --export" writes
# the very file that saving it from that window gives; a missing FILE shows
# the error box over the start-up text.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
mkdir "$WORK/in" "$WORK/out"

# A window started on FILE, its text saved by keyboard, then left.
save_from_window() {
    APP_ARGS=("$1")
    start_app
    save_as "${2%.hex}"
    exit_by_menu
}

printf 'TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE\r\n' >"$WORK/in/start-up.txt"
printf 'HELLO\nWORLD\n\nA THIRD LINE\n' >"$WORK/in/lines.txt"
for _ in $(seq 12); do printf 'SCROLLING MESSAGE '; done >"$WORK/in/paragraph.txt"
printf "$(printf '\\%o' $(seq 128 255))" >"$WORK/in/high-bytes.txt"
# Narrow letters in a word wider than a row: a few pixels of width move the break.
printf 'I%.0s' $(seq 400) >"$WORK/in/long-word.txt"

for name in start-up lines paragraph high-bytes long-word; do
    log "$name: the window's save and --export agree"
    save_from_window "$WORK/in/$name.txt" "$WORK/out/$name-window.hex"
    "$APP" --export "$WORK/out/$name-cli.hex" "$WORK/in/$name.txt" ||
        die "--export of $name failed"
    cmp "$WORK/out/$name-window.hex" "$WORK/out/$name-cli.hex" ||
        die "$name: --export differs from the window's save"
    objcopy -I ihex -O binary "$WORK/out/$name-cli.hex" "$WORK/out/$name.bin"
    { tr -d '\r\n' <"$WORK/in/$name.txt"; printf 1; } | cmp - "$WORK/out/$name.bin" ||
        die "$name: the data bytes are not the message and the marker"
done
(( $(grep -c "^:" "$WORK/out/paragraph-cli.hex") > 2 )) || die "the paragraph did not wrap"

log "a missing FILE: the error box, then the start-up text"
APP_ARGS=("$WORK/in/missing.txt")
start_app
# Read all of xprop's output before matching: grep -q in a pipe would stop
# reading at its match and kill xprop with SIGPIPE, failing under pipefail.
icons=$(xprop -id "$MAIN" _NET_WM_ICON) || die "xprop cannot read the window's icon"
[[ $icons == *'Icon (16 x 16)'* ]] || die "the window shows no icon of 16 pixels"
# X shows the box's title, not its text: tst_form1 reads the text.
expect_box "the error box"
save_and_check "$WORK/out/after-missing.hex" "$STARTUP_HEX"
exit_by_menu
log "passed"
