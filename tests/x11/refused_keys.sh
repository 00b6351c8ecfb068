#!/bin/bash
# Keys that would type a character other than A-Z, space, Enter or Backspace
# bring up a modal box and leave the text as it was.
source "$(dirname "$0")/x11lib.sh"

start_x
prepare_env
start_app
mkdir "$WORK/out"

# Ctrl+C, Escape and Ctrl+Enter would act in a stock editor; a is the
# lowercase letter a person types most; Ctrl+^ and Ctrl+_ (Ctrl+Shift+6 and
# Ctrl+Shift+minus) give control codes 30 and 31 under X.
keys_refused=(ctrl+c Escape ctrl+Return a ctrl+shift+6 ctrl+shift+minus)
for i in "${!keys_refused[@]}"; do
    key=${keys_refused[i]}
    log "$key is refused"
    focus "$MAIN"
    keys "$key"
    wait_window "the box for $key" "^$BOX_TITLE\$"
    box=$WIN
    # The box is application-modal: the editor takes no key meanwhile.
    focus "$MAIN"
    type_text Q
    focus "$box"
    keys Return
    wait_gone "$box" "the box for $key"
    assert_running
    save_and_check "$WORK/out/$i.hex" "$STARTUP_HEX"
done
log "passed"
