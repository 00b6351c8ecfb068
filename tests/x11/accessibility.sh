#!/bin/bash
# The program as a screen reader meets it, over AT-SPI on a session bus of
# the test's own (accessibility.py reads the tree): the memory gauge is a
# label of the main window named by its text, and follows typing; the
# preview's controls are named by their labels, its matrix tells the text it
# shows, the checks are read one by one; View › Sign preview is checked
# while the preview is open; the programmer's command field and the
# progress bar are named by their labels. Needs dbus-daemon, at-spi2-core
# and python3-pyatspi.
source "$(dirname "$0")/x11lib.sh"
CHECK=$(dirname "$0")/accessibility.py

start_x
prepare_env
start_session_bus
start_app
check() { /usr/bin/python3 "$CHECK" "$1" "$APP_PID" "${@:2}" || die "the accessibility tree is not as expected"; }

log "the gauge is a label of the main window, named by its text"
check gauge '42 / 65536 bytes'
clear_editor
type_text HELLO
check gauge '6 / 65536 bytes'

log "the preview's controls, its matrix and its checks"
printf 'HELLO\nWORLD1 AGAIN' | xclip -selection clipboard -i >/dev/null 2>&1
clear_editor
keys shift+Insert
keys F5
wait_window "the preview" '^Sign preview$'
PREVIEW=$WIN
check preview 'HELLOWORLD' \
    'Byte 11 (address 000A) is a "1": the sign stops there.' \
    'Lines 1 and 2 run together: "HELLO" and "WORLD1" have no space between them.'

log "closed, View › Sign preview is not checked"
focus "$MAIN"
keys F5
wait_gone "$PREVIEW" "the preview"
check closed

log "Programmer settings: the other programmer's command is named by its choice"
press_for_window "$MAIN" F6 "the programmer's settings" '^Programmer settings'
settings=$WIN
check named text "Another programmer's command"
focus "$settings"
# Tab goes from the last field to OK, then Cancel, not to a panel around them.
keys alt+m
check focused "combo box" "eeprom"
keys Tab
check focused "push button" "OK"
keys Tab
check focused "push button" "Cancel"
# The choice, then Tab to its field; a command that runs a while.
keys alt+c
check focused "radio button" "Another programmer's command"
keys Tab
check focused "text" "Another programmer's command"
type_text 'tail -f {file}'
keys Return
wait_gone "$settings" "the programmer's settings"

log "the progress bar is named by the label over it"
wait_window "the progress dialog" '^Programming the sign'
progress=$WIN
check labelled "progress bar"
focus "$progress"
keys Escape
wait_gone "$progress" "the progress dialog"
expect_box "the box that says the run was cancelled"

exit_by_menu
log "passed"
