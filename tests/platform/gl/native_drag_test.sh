#!/bin/sh
# The native window under a virtual X server: a mouse drag sent with xdotool must reach the
# engine's touch input as finger 0 (began, moved, ended) at pixel positions from the bottom-left.
#   usage: native_drag_test.sh path/to/apogee_native
set -u
app="$1"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

xvfb-run -a -s "-screen 0 1080x1920x24" sh -c '
    app="$1"; log="$2"
    "$app" --selftest --seconds 40 >"$log" 2>&1 &
    pid=$!
    win=$(xdotool search --sync --name "^Apogee$" | head -n 1)
    sleep 1
    # Press at (360, 900) in window coordinates (y down), drag 200 pixels up, release.
    xdotool mousemove --window "$win" 360 900 mousedown 1
    sleep 0.3
    for y in 860 820 780 740 700; do
        xdotool mousemove --window "$win" 360 "$y"
        sleep 0.1
    done
    xdotool mouseup 1
    wait "$pid"
' sh "$app" "$log"
status=$?
cat "$log"

fail() {
    echo "native_drag_test: $1"
    exit 1
}
[ "$status" -eq 0 ] || fail "apogee_native --selftest exited with $status"
grep -q "selftest: drag received" "$log" || fail "the drag did not arrive"
# A 720 x 1280 window: window y 900 is 380 pixels above the bottom edge, y 700 is 580.
# A slow frame (a sanitizer build on a busy machine) can take the press together with the first
# moves, and a finger that moves in the frame it went down is reported as Began at its latest place.
grep -Eq "touch finger=0 phase=Began x=360.0 y=(380|420|460|500|540).0" "$log" ||
    fail "the press was not finger 0 at (360, 380) or on the way up from there"
grep -q "touch finger=0 phase=Moved" "$log" || fail "no move of finger 0"
grep -q "touch finger=0 phase=Ended x=360.0 y=580.0" "$log" || fail "the release was not at (360, 580)"
echo "native_drag_test: the drag reached the engine as finger 0"
