#!/bin/bash
# Shift+Insert pastes the clipboard: nothing at all when it is empty, and any
# text brought into the editor's single-byte character set.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/out"

log "paste with nothing on the clipboard"
focus "$MAIN"
keys shift+Insert
save_and_check "$WORK/out/empty.hex" "$STARTUP_HEX"

# clipboard text (printf escapes)   HEX of the editor after the paste
cases=(
    'ABC' ':040000004142433105\r\n:00000001FF\r\n'
    # The euro sign is 0x80 in Windows-1252; the check mark has no code and
    # turns into "?".
    'A\u20acB\u2713' ':050000004180423F3188\r\n:00000001FF\r\n'
    # CR LF is one line break, not a character.
    'AB\r\nCD' ':0200000041427B\r\n:0300020043443143\r\n:00000001FF\r\n'
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    log "paste '${cases[i]}'"
    printf '%b' "${cases[i]}" | xclip -selection clipboard -i >/dev/null 2>&1
    clear_editor
    keys shift+Insert
    save_and_check "$WORK/out/$i.hex" "${cases[i + 1]}"
done
log "passed"
