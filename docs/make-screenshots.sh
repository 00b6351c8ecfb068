#!/bin/bash
# Makes docs/screenshot.png (the main window: menu bar, memory gauge, a
# two-line message) and docs/preview.png (the sign preview) from the real
# program on a private Xvfb, typed into as a person would.
# Usage: docs/make-screenshots.sh PATH_TO_SCROLLHEX
# Needs what the X tests need, and ImageMagick's import.
source "$(dirname "$0")/../tests/x11/x11lib.sh"
command -v import >/dev/null || die "needs import (ImageMagick)"
DOCS=$(cd "$(dirname "$0")" && pwd)

start_x
prepare_env
start_app

# The preview opened on an empty message and paused: the message typed then
# starts at the left edge or lies ahead in the gap, so stepping forward until
# the first LED column lights shows its beginning, the same every run.
clear_editor
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
focus "$PREVIEW"
keys alt+p
focus "$MAIN"
type_text 'HAPPY NEW YEAR'
keys Return
type_text 'OPEN DAILY FROM NINE TO SIX'
# Xvfb draws the pointer into the screen: out of the pictures with it.
xdotool mousemove 1279 1023

# The matrix's first LED column: the leftmost strip of the preview that
# holds a red pixel, lit or not (the matrix is centred in its place, so its
# margin varies with the window's width).
strip_red() { screen_pixels red "$PREVIEW" 30 "$1" 0 1 60; }
left=0
until (($(strip_red "$left") > 0)); do
    ((++left < 100)) || die "found no LED in the preview's first 100 columns of pixels"
done
first_column_lit() { (($(screen_pixels red "$PREVIEW" 200 "$left" 0 6 60) > 0)); }
shot() { screen_pixels crop "$PREVIEW" "$WORK/$1.rgb"; }
stepped() { shot after; ! cmp -s "$WORK/before.rgb" "$WORK/after.rgb"; }
for _ in $(seq 400); do
    first_column_lit && break
    shot before
    focus "$PREVIEW"
    keys alt+f
    xdotool mousemove 1279 1023
    wait_for "the preview to step forward" stepped
done
first_column_lit || die "the message's beginning never reached the preview's left edge"

log "writing $DOCS/screenshot.png and $DOCS/preview.png"
import -window "$MAIN" "png:$DOCS/screenshot.png"
import -window "$PREVIEW" "png:$DOCS/preview.png"
exit_by_menu
log "done"
