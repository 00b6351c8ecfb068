#!/bin/bash
# A save that the system refuses shows the error box and changes nothing; the
# program goes on. Run as nobody, since root may write anywhere.
source "$(dirname "$0")/x11lib.sh"

if ((EUID != 0)); then
    echo "SKIP: needs root to run the program as nobody"
    exit 77
fi

start_x
prepare_env
chown nobody:nogroup "$HOME" "$XDG_RUNTIME_DIR"
# Root's folder and file: nobody may read them, not write them.
locked=$WORK/locked
mkdir -m 755 "$locked"
printf 'OLD\r\n' >"$locked/old.hex"
chmod 644 "$locked/old.hex"
# A copy nobody can reach, wherever the build folder is, with the window
# part it loads from beside it.
cp "$APP" "$(dirname "$APP")/scrollhex-window.so" "$WORK/"
chmod 755 "$WORK/scrollhex" "$WORK/scrollhex-window.so"
APP=$WORK/scrollhex
start_app setpriv --reuid=nobody --regid=nogroup --clear-groups

log "save a new file into a folder nobody may write"
save_as "$locked/new"
expect_box "the error box"
assert_running
[[ ! -e $locked/new.hex ]] || die "new.hex was written"

log "save over a file nobody may write"
save_as "$locked/old" overwrite
expect_box "the error box"
assert_running
assert_file "$locked/old.hex" 'OLD\r\n'
[[ $(ls -A "$locked") == old.hex ]] || die "the folder holds more than before: $(ls -A "$locked")"

exit_by_menu
log "passed"
