#!/bin/sh
# Usage: check_session.sh PROGRAM
# Runs the program as a user would meet it on a small laptop screen (1366 x 768) under a real
# window manager (Openbox on a private Xvfb), in an English session, at Qt's scale factors 1
# and 2, and checks with the X tools what the user would see: the windows' class, by which task
# bars group them under the desktop entry; the save dialog in German; the control window with
# the instructions, its tallest, whole on the screen; the picture window, larger than the
# screen, opened whole on it with its title bar; and the oscilloscope, whose screen shows the
# figure's lit trace (there is no sound card: the picture runs on the clock) until Escape
# closes it. A missing tool skips the check (status 77, which ctest shows as skipped).
set -eu
program=$1
width=1366
height=768

for tool in Xvfb openbox xdotool xprop xwininfo xwd ffmpeg od; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed, so the desktop session is not checked (scripts/setup.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
. "$(dirname "$0")/own_home.sh"
own_home "$work"
pids=""
cleanup() {
    # Only the processes started here, newest first.
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" \
    >/dev/null 2>&1 &
pids="$!"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox >/dev/null 2>&1 &
pids="$! $pids"
sleep 1

# The window's frame as the window manager draws it: left top right bottom, on the screen.
# (xwininfo, not xdotool, whose position of a framed window is off by the frame.)
frame_of() {
    geometry=$(xwininfo -id "$1")
    x=$(printf '%s\n' "$geometry" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(printf '%s\n' "$geometry" | sed -n 's/^ *Absolute upper-left Y: *//p')
    w=$(printf '%s\n' "$geometry" | sed -n 's/^ *Width: *//p')
    h=$(printf '%s\n' "$geometry" | sed -n 's/^ *Height: *//p')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    left=$(printf '%s' "$extents" | cut -d, -f1)
    right=$(printf '%s' "$extents" | cut -d, -f2)
    top=$(printf '%s' "$extents" | cut -d, -f3)
    bottom=$(printf '%s' "$extents" | cut -d, -f4)
    echo "$((x - left)) $((y - top)) $((x + w + right)) $((y + h + bottom))"
}

on_screen() {
    label=$1
    set -- $(frame_of "$2")
    if [ "$1" -lt 0 ] || [ "$2" -lt 0 ] || [ "$3" -gt "$width" ] || [ "$4" -gt "$height" ]; then
        fail "$label: the frame runs from $1,$2 to $3,$4, off the ${width}x${height} screen"
    fi
}

find_window() {
    timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

wait_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window '$1' did not close"
}

for scale in 1 2; do
    env -u QT_QPA_PLATFORM LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= QT_SCALE_FACTOR=$scale \
        "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    pids="$program_pid $pids"
    control=$(timeout 30 xdotool search --sync --onlyvisible --name '^Oszibel ' 2>/dev/null | head -n 1)
    if [ -z "$control" ]; then
        fail "scale $scale: the control window did not appear: $(cat "$work/program.log")"
        continue
    fi

    class=$(xprop -id "$control" WM_CLASS | sed 's/^[^=]*= //')
    [ "$class" = '"oszibel", "de.oszibel.Oszibel"' ] || fail "scale $scale: WM_CLASS is $class"
    on_screen "scale $scale: control window" "$control"

    xdotool windowactivate --sync "$control"
    xdotool key ctrl+s
    dialog=$(find_window '^Speichern unter$')
    if [ -z "$dialog" ]; then
        fail "scale $scale: Ctrl+S opened no dialog titled 'Speichern unter'"
    else
        xdotool windowactivate --sync "$dialog"
        xdotool key Escape
        wait_gone '^Speichern unter$'
    fi

    # "Anleitung" in the selector: the control window at its tallest, still whole on the screen.
    xdotool windowactivate --sync "$control"
    xdotool key ctrl+a
    xdotool type --delay 50 A
    column=$((345 * scale))
    tall=0
    for _ in $(seq 30); do
        tall=$(xwininfo -id "$control" | sed -n 's/^ *Height: *//p')
        [ "$tall" -gt "$column" ] && break
        sleep 0.1
    done
    if [ "$tall" -gt "$column" ]; then
        on_screen "scale $scale: control window with the instructions" "$control"
    else
        fail "scale $scale: 'A' in the selector did not show the instructions"
    fi

    # "Lissajou" in the selector, then "Bild" with its key.
    xdotool windowactivate --sync "$control"
    xdotool key ctrl+a
    xdotool type --delay 50 L
    xdotool key alt+b
    picture=$(find_window 'von: Art: Lissajou')
    if [ -z "$picture" ]; then
        fail "scale $scale: Alt+B opened no picture window"
    else
        on_screen "scale $scale: picture window" "$picture"
    fi

    # The oscilloscope with its key: the beam draws the figure (the panel's first values give a
    # diagonal line), and Escape closes the window.
    xdotool windowactivate --sync "$control"
    xdotool key alt+o
    scope=$(find_window '^Oszilloskop – Lissajou$')
    if [ -z "$scope" ]; then
        fail "scale $scale: Alt+O opened no oscilloscope window"
    else
        on_screen "scale $scale: oscilloscope" "$scope"
        sleep 1
        # Pixels that the trace lights on the screen, the top four fifths of the window (below
        # are the controls), from a screenshot of it.
        xwd -silent -id "$scope" >"$work/scope.xwd"
        lit=$(ffmpeg -loglevel error -i "$work/scope.xwd" -vf 'crop=iw:ih*4/5:0:0,format=gray' \
                -f rawvideo - \
            | od -An -v -tu1 | tr -s ' ' '\n' | awk '$1 > 96 { n++ } END { print n + 0 }')
        [ "$lit" -ge 300 ] || fail "scale $scale: the oscilloscope shows no lit trace ($lit pixels)"
        xdotool windowactivate --sync "$scope"
        xdotool key Escape
        wait_gone '^Oszilloskop'
    fi

    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
done

[ "$failures" -eq 0 ] || exit 1
echo "On a ${width}x${height} screen at scale 1 and 2 the windows are whole and German."
