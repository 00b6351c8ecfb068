#!/bin/bash
# Every shell example of the README works as written: each ```sh block runs
# on its own in a fresh folder, with the built program on PATH as scrollhex
# and no display, and must exit 0.
#
# Not run: the blocks after the start command's and the test command's
# markers (.ci/run runs the test command) and any block whose fence follows a
# line "<!-- not run: REASON -->" (one that installs into the system, or
# builds a tree of its own).
#
# The fixture each block finds in its folder: message.txt, a two-line message
# (HELLO, WORLD) with LF line ends.
#
# Usage: readme_examples.sh README.md PATH_TO_SCROLLHEX
set -Eeuo pipefail
trap 'echo "FAIL: status $? from: $BASH_COMMAND (line $LINENO)" >&2' ERR

README=${1:?usage: $0 README.md PATH_TO_SCROLLHEX}
APP=${2:?usage: $0 README.md PATH_TO_SCROLLHEX}
[[ -x $APP ]] || { echo "FAIL: not an executable: $APP" >&2; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/scrollhex-readme.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/bin"
ln -s "$(realpath "$APP")" "$WORK/bin/scrollhex"

# The blocks, each as its first line's number and its text, NUL-separated.
blocks() {
    awk '
        /^```sh$/ {
            inside = 1; first = NR + 1; text = ""
            skip = (previous ~ /^<!-- (start command|test command|not run: .+) -->$/)
            next
        }
        inside && /^```$/ {
            inside = 0
            if (!skip) printf "%d\n%s%c", first, text, 0
            next
        }
        inside { text = text $0 "\n"; next }
        NF { previous = $0 }
    ' "$README"
}

name=$(basename "$README")
ran=0
failed=0
while IFS= read -r -d '' block; do
    line=${block%%$'\n'*}
    code=${block#*$'\n'}
    dir=$WORK/example-$line
    mkdir "$dir"
    printf 'HELLO\nWORLD\n' >"$dir/message.txt"
    echo "== $name:$line"
    printf '%s' "$code" | sed 's/^/   /'
    status=0
    (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$WORK/bin:$PATH" \
        timeout 60 bash -e -o pipefail -c "$code" </dev/null >"$WORK/output" 2>&1) || status=$?
    if ((status != 0)); then
        echo "FAIL: $name:$line exits with status $status; its output:" >&2
        sed 's/^/   /' "$WORK/output" >&2
        failed=1
    fi
    ran=$((ran + 1))
done < <(blocks)

((ran > 0)) || { echo "FAIL: no shell example found in $README" >&2; exit 1; }
((failed == 0)) || exit 1
echo "== passed: every example that is run"
