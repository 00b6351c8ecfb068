# Shared by the X tests: a private Xvfb, the program on it, bounded waits and
# the key presses a person makes. A test script sources this file with the
# path of the built program as its first argument.
#
# There is no window manager unless a test starts one (start_wm). Without
# one, keyboard focus follows the pointer, and Qt takes shortcuts (Ctrl+S,
# Alt+F) only in a window it was told is active, so every key goes to a window
# that has the pointer over it and was given the focus explicitly (focus).
# With one, focus asks the window manager to activate the window, as a click
# on it would. Nothing clicks into the editor: a click moves the caret.

set -Eeuo pipefail
# A command that fails outside any check still says where.
trap 'echo "FAIL: status $? from: $BASH_COMMAND (${BASH_SOURCE[0]}:$LINENO)" >&2' ERR

APP=${1:?usage: $0 PATH_TO_SCROLLHEX}
[[ -x $APP ]] || { echo "FAIL: not an executable: $APP" >&2; exit 1; }
for tool in Xvfb xdotool xclip xwininfo xprop objcopy; do
    command -v "$tool" >/dev/null || { echo "FAIL: needs $tool" >&2; exit 1; }
done

# How long one wait may take; only ever reached when something hangs. Long
# enough for a busy machine, where the program, Xvfb and xdotool share two
# cores with four other processes that never sleep.
WAIT_SECONDS=${X11_WAIT_SECONDS:-30}
MAIN_TITLE='Scrolling message HEX file creator'
# The program's message boxes carry the program's name as their title.
BOX_TITLE=$(basename "$APP")
# shellcheck disable=SC2034 # used by the test scripts
STARTUP_HEX=':2A0000005459504520594F5552204D4553534147452048455245204F52204C4F41442041205458542046494C4531C9\r\n:00000001FF\r\n'

WORK=$(mktemp -d "${TMPDIR:-/tmp}/scrollhex-x11.XXXXXX")
chmod 755 "$WORK"
# The program's saved settings stay in the test's own folder.
export XDG_CONFIG_HOME=$WORK/config
XVFB_PID=
WM_PID=
BUS_PID=
APP_PID=
MAIN=
WIN=

cleanup() {
    local rc=$?
    trap - ERR
    set +e
    if [[ -n $APP_PID ]]; then
        kill "$APP_PID" 2>/dev/null
        wait "$APP_PID" 2>/dev/null
    fi
    if [[ -n $WM_PID ]]; then
        kill "$WM_PID" 2>/dev/null
        wait "$WM_PID" 2>/dev/null
    fi
    if [[ -n $BUS_PID ]]; then
        kill "$BUS_PID" 2>/dev/null
        wait "$BUS_PID" 2>/dev/null
    fi
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

log() { echo "== $*"; }

die() {
    echo "FAIL: $*" >&2
    if [[ -n $APP_PID && -n ${DISPLAY:-} ]]; then
        local w
        for w in $(visible_windows); do
            echo "  visible $(is_popup "$w" && echo popup || echo window) $w:" \
                "$(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
    fi
    [[ -s $WORK/app.log ]] && sed 's/^/  program: /' "$WORK/app.log" >&2
    if [[ -n $XVFB_PID ]] && ! alive "$XVFB_PID"; then
        echo "  Xvfb on ${DISPLAY:-?} has ended" >&2
        sed 's/^/  Xvfb: /' "$WORK/xvfb.log" >&2
    fi
    exit 1
}

# wait_for WHAT COMMAND...: polls COMMAND until it succeeds; fails the test
# naming WHAT once WAIT_SECONDS have passed.
wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + WAIT_SECONDS))
    until "$@"; do
        ((SECONDS < deadline)) || die "timed out after ${WAIT_SECONDS}s waiting for $what"
        sleep 0.1
    done
}

# A display number of its own from a range that servers picking the first
# free number (-displayfd, xvfb-run -a) do not reach: one of those starting
# next to ours could take over the socket of a display it probes. Without
# -auth the server takes any local client, the user nobody too. Without
# -noreset the server resets when its last client leaves and drops whoever
# connects meanwhile: the program starting right after the probe below, or
# again after an earlier run of it ended. -fbdir keeps the screen in a file,
# $WORK/Xvfb_screen0 (XWD), where a test can read pixels (screen_pixels).
# start_x [WIDTHxHEIGHT]: the screen's size, 1280x1024 unless given.
start_x() {
    local n size=${1:-1280x1024}
    for _ in 1 2 3 4 5; do
        n=$((200 + RANDOM % 700))
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        : >"$WORK/display"
        Xvfb ":$n" -displayfd 3 -screen 0 "${size}x24" -fbdir "$WORK" -nolisten tcp -noreset \
            3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        xvfb_settled() { ! alive "$XVFB_PID" || grep -qx "$n" "$WORK/display"; }
        wait_for "Xvfb to start on :$n" xvfb_settled
        if alive "$XVFB_PID"; then
            export DISPLAY=:$n
            xdotool getdisplaygeometry >/dev/null || die "Xvfb on $DISPLAY takes no client"
            return
        fi
        wait "$XVFB_PID" || true # taken meanwhile: try another number
        XVFB_PID=
    done
    die "found no free display for Xvfb: $(cat "$WORK/xvfb.log")"
}

# start_wm: openbox as the window manager, with its default settings (after
# prepare_env, so that it reads no settings of the caller's); returns once it
# manages the screen. Needs openbox.
start_wm() {
    command -v openbox >/dev/null || die "needs openbox"
    openbox --sm-disable >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    wm_running() {
        alive "$WM_PID" || die "openbox ended at start-up: $(cat "$WORK/wm.log")"
        local root
        root=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
        [[ $root == *'window id #'* ]]
    }
    wait_for "the window manager" wm_running
}

# start_session_bus: a D-Bus session bus of the test's own (after
# prepare_env), on which AT-SPI starts its accessibility bus and registry
# when first asked; the program then exposes its windows to assistive
# technology. Needs dbus-daemon and at-spi2-core.
start_session_bus() {
    command -v dbus-daemon >/dev/null || die "needs dbus-daemon"
    : >"$WORK/bus"
    dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" >"$WORK/bus.log" 2>&1 &
    BUS_PID=$!
    bus_ready() {
        alive "$BUS_PID" || die "the session bus ended at start-up: $(cat "$WORK/bus.log")"
        [[ -s $WORK/bus ]]
    }
    wait_for "the session bus" bus_ready
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus")
    export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# A home of its own, so no dialog history or setting of the caller's leaks in.
prepare_env() {
    mkdir -p "$WORK/home" "$WORK/run"
    chmod 700 "$WORK/run"
    export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache
    export XDG_RUNTIME_DIR=$WORK/run QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
    unset XAUTHORITY WAYLAND_DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR DBUS_SESSION_BUS_ADDRESS
}

# --all: xdotool joins its criteria with OR unless told otherwise.
visible_windows() {
    xdotool search --all --onlyvisible --pid "$APP_PID" 2>/dev/null || true
}

# Running, not merely waiting to be reaped.
alive() {
    kill -0 "$1" 2>/dev/null && [[ $(ps -o stat= -p "$1") != Z* ]]
}

app_alive() { alive "$APP_PID"; }

# start_app [COMMAND...]: starts the program (behind COMMAND, e.g. setpriv)
# with the arguments in APP_ARGS and waits for its main window, kept in MAIN.
APP_ARGS=()
start_app() {
    "$@" "$APP" "${APP_ARGS[@]}" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    main_shown() {
        app_alive || die "the program ended at start-up"
        # --all: without it --pid and --name match any window of the program.
        MAIN=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$MAIN_TITLE" 2>/dev/null) || true
        MAIN=${MAIN%%$'\n'*}
        [[ -n $MAIN ]]
    }
    wait_for "the main window" main_shown
}

# Pointer over the window's middle, then the keyboard focus to it; with a
# window manager, the window activated through it instead.
focus() {
    assert_running
    if [[ -n $WM_PID ]]; then
        xdotool windowactivate --sync "$1" >/dev/null 2>&1 || die "cannot activate window $1"
        return
    fi
    # shellcheck disable=SC2034 # all set by the eval, only the size is used
    local geometry WIDTH HEIGHT X Y SCREEN WINDOW
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || die "window $1 is gone"
    eval "$geometry"
    xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT / 2))
    xdotool windowfocus --sync "$1"
}

keys() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 30 -- "$1"; }

# Menus and completion lists are popups (override-redirect); dialogs and
# message boxes are not, though a popup may carry the same title as a box.
is_popup() {
    [[ $(xwininfo -id "$1" 2>/dev/null) == *'Override Redirect State: yes'* ]]
}

# wait_window WHAT [TITLE_REGEX [SKIP...]]: waits for a visible dialog or
# box of the program, other than MAIN and the SKIP windows, whose title
# matches; it is kept in WIN.
wait_window() {
    wait_visible no "$@"
}

# wait_popup WHAT: the same for a menu.
wait_popup() {
    wait_visible yes "$1"
}

wait_visible() {
    local popup=$1 what=$2
    local shown=("$popup" "${@:3}")
    matching_shown() {
        app_alive || die "the program ended while waiting for $what"
        shown_window "${shown[@]}"
    }
    wait_for "$what" matching_shown
}

# shown_window POPUP [TITLE_REGEX [SKIP...]]: whether such a window (a popup
# or not) is visible now; it is kept in WIN.
shown_window() {
    local popup=$1 title=${2:-}
    local skip=" $MAIN ${*:3} " w
    for w in $(visible_windows); do
        [[ $skip != *" $w "* ]] || continue
        if is_popup "$w"; then [[ $popup == yes ]] || continue; else [[ $popup == no ]] || continue; fi
        [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ $title ]] || continue
        WIN=$w
        return 0
    done
    return 1
}

# press_for_window WINDOW KEY WHAT TITLE_REGEX [SKIP...]: KEY in WINDOW opens
# a modal dialog or box of the program; waits for it as wait_window does,
# kept in WIN. Without a window manager Qt may take no window for active for
# a moment after a dialog over it has closed (the focus falls back to the
# screen and comes back), and a shortcut pressed then goes unanswered, as it
# would for a person, who presses it again; so does this, after 5 s. A second
# press while the dialog is still on its way reaches only the window beneath
# it, which the dialog blocks.
press_for_window() {
    local window=$1 key=$2 what=$3
    local shown=(no "${@:4}")
    local deadline=$((SECONDS + WAIT_SECONDS)) again
    while :; do
        focus "$window"
        keys "$key"
        again=$((SECONDS + 5))
        while ((SECONDS < again)); do
            app_alive || die "the program ended while waiting for $what"
            shown_window "${shown[@]}" && return
            sleep 0.1
        done
        ((SECONDS < deadline)) || die "timed out after ${WAIT_SECONDS}s waiting for $what"
        echo "== $key brought no $what within 5 s: pressed again" >&2
    done
}

wait_gone() {
    local w=$1 what=$2
    hidden() { [[ $'\n'$(visible_windows)$'\n' != *$'\n'$w$'\n'* ]]; }
    wait_for "$what to close" hidden
}

# expect_box WHAT: a message box of the program comes up (X shows only its
# title, not its text); Return closes it.
expect_box() {
    local what=$1
    wait_window "$what" "^$BOX_TITLE\$"
    focus "$WIN"
    keys Return
    wait_gone "$WIN" "$what"
}

# Answers a file dialog WIN with a full path typed into its name field.
answer_dialog() {
    focus "$WIN"
    keys ctrl+a
    type_text "$1"
    keys Return
}

# save_as PATH [overwrite]: Ctrl+S, the path (the dialog may add ".hex"),
# Return; with "overwrite", the file exists and the question whether to
# replace it is answered Yes.
save_as() {
    press_for_window "$MAIN" ctrl+s "the save dialog" "^Save As"
    local dialog=$WIN
    answer_dialog "$1"
    if [[ ${2:-} == overwrite ]]; then
        wait_window "the overwrite question" '^Save As' "$dialog"
        focus "$WIN"
        keys alt+y
        wait_gone "$WIN" "the overwrite question"
    fi
    wait_gone "$dialog" "the save dialog"
}

# open_file PATH [hex]: Ctrl+O, or with "hex" Ctrl+Shift+O, the path (the
# dialog may add ".txt" or ".hex"), Return.
open_file() {
    local shortcut=ctrl+o title='^Open TXT file( —|$)'
    if [[ ${2:-} == hex ]]; then
        shortcut=ctrl+shift+o title='^Open HEX file( —|$)'
    fi
    press_for_window "$MAIN" "$shortcut" "the open dialog" "$title"
    local dialog=$WIN
    answer_dialog "$1"
    wait_gone "$dialog" "the open dialog"
}

# assert_file PATH HEX: the file holds exactly HEX (printf escapes such as
# \r\n expanded). Polled, as the program may still be writing it.
assert_file() {
    local path=$1
    printf '%b' "$2" >"$WORK/expected"
    local deadline=$((SECONDS + WAIT_SECONDS))
    until cmp -s "$WORK/expected" "$path"; do
        if ((SECONDS >= deadline)); then
            echo "expected:" >&2
            od -c "$WORK/expected" >&2
            echo "got:" >&2
            od -c "$path" >&2 || true
            die "$path does not hold the expected bytes"
        fi
        sleep 0.1
    done
}

# save_and_check PATH HEX: saves the editor's text under PATH, typed without
# its ".hex", and compares the file.
save_and_check() {
    save_as "${1%.hex}"
    assert_file "$1" "$2"
}

assert_running() {
    app_alive && return
    local rc=0
    wait "$APP_PID" || rc=$?
    APP_PID=
    die "the program is not running any more (status $rc)"
}

# Exit from the File menu by keyboard; the program must end with status 0.
exit_by_menu() {
    focus "$MAIN"
    keys alt+f
    wait_popup "the File menu"
    keys x
    ended() { ! app_alive; }
    wait_for "the program to end" ended
    local rc=0
    wait "$APP_PID" || rc=$?
    APP_PID=
    ((rc == 0)) || die "the program ended with status $rc"
}

# screen_pixels crop WINDOW FILE [X Y W H]: the window's pixels (or those of a
# rectangle of it) as they are on the screen, as RGB bytes into FILE.
# screen_pixels red WINDOW MIN [X Y W H]: how many of them are clearly red,
# their red above MIN (0-255).
# screen_pixels band WINDOW -: "Y HEIGHT" of the tallest band of rows that are
# mostly dark or red, as the sign preview's LED matrix is; "0 0" if none.
# A window must not be covered to be read.
screen_pixels() {
    local mode=$1 window=$2 arg=$3
    # shellcheck disable=SC2034 # all set by the eval
    local geometry WIDTH HEIGHT X Y SCREEN WINDOW
    geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || die "window $window is gone"
    eval "$geometry"
    local x=$((X + ${4:-0})) y=$((Y + ${5:-0})) w=${6:-$WIDTH} h=${7:-$HEIGHT}
    perl - "$WORK/Xvfb_screen0" "$mode" "$arg" "$x" "$y" "$w" "$h" <<'PERL' || die "cannot read the screen's pixels"
use strict;
use warnings;
my ($file, $mode, $arg, $x, $y, $w, $h) = @ARGV;
open(my $fh, '<:raw', $file) or die "cannot read $file: $!\n";
read($fh, my $head, 80) == 80 or die "$file: no XWD header\n";
my ($size, $bpp, $stride, $order, $ncolors, @mask) = (unpack('N20', $head))[0, 11, 12, 7, 19, 14, 15, 16];
$bpp == 32 or die "$file: $bpp bits a pixel\n";
my @shift = map { my $m = $_; my $s = 0; $s++ until ($m >> $s) & 1; $s } @mask;
my ($out, $red) = ('', 0);
my ($run, $best, $bestEnd) = (0, 0, 0);
for my $row ($y .. $y + $h - 1) {
    seek($fh, $size + 12 * $ncolors + $row * $stride + $x * 4, 0) or die "seek: $!\n";
    read($fh, my $bytes, $w * 4) == $w * 4 or die "the rectangle leaves the screen\n";
    my $dark = 0;
    for my $p (unpack($order == 0 ? 'V*' : 'N*', $bytes)) {
        my ($r, $g, $b) = map { ($p >> $_) & 255 } @shift;
        if ($mode eq 'crop') {
            $out .= pack('C3', $r, $g, $b);
        } elsif ($mode eq 'band') {
            $dark++ if $g < 80 && $b < 80;
        } elsif ($r > $arg && $g < 80 && $b < 80) {
            $red++;
        }
    }
    $run = $dark * 2 > $w ? $run + 1 : 0;
    ($best, $bestEnd) = ($run, $row - $y + 1) if $run > $best;
}
if ($mode eq 'band') {
    print $bestEnd - $best, " $best\n";
} elsif ($mode eq 'crop') {
    open(my $o, '>:raw', $arg) or die "cannot write $arg: $!\n";
    print $o $out;
} else {
    print "$red\n";
}
PERL
}

# frame_geometry WINDOW: "X Y WIDTH HEIGHT" of the window with the frame its
# window manager draws around it (_NET_FRAME_EXTENTS), on the screen.
frame_geometry() {
    local info extents x y w h l=0 r=0 t=0 b=0
    info=$(xwininfo -id "$1" 2>/dev/null) || die "window $1 is gone"
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || true
    if [[ $extents == *=* ]]; then
        IFS=', ' read -r l r t b <<<"${extents#*= }"
    fi
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Removes the start-up text with keys that type nothing.
clear_editor() {
    focus "$MAIN"
    keys ctrl+Home shift+ctrl+End Delete
}
