#!/bin/bash
# A save that the system refuses shows the error box and changes nothing; the
# program goes on. Run as nobody, since root may write anywhere, from a
# renamed copy of the program.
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
# A renamed copy, alone in a folder of its own that nobody can reach wherever
# the build folder is: it starts, and its boxes carry the title its own name
# gives (cut before the first dot, the rest in lower case).
mkdir -m 755 "$WORK/other"
cp "$APP" "$WORK/other/SIGN.TOOL"
chmod 755 "$WORK/other/SIGN.TOOL"
APP=$WORK/other/SIGN.TOOL
BOX_TITLE=Sign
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
