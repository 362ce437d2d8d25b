#!/usr/bin/env bash
# A look at the plug-in in Ardour's own window, for a person to judge (not run by the suite): builds a
# session headless, opens it in Ardour's GUI under Xvfb (openbox frames the windows, JACK's dummy driver
# runs the audio), opens the plug-in's window, drags the Input knob, presses the header's undo, loads the
# next preset and undoes that, sets Quality to 2x, and takes a screenshot after each step, plus a burst
# while the window opens.
# usage: gui-check.sh <bundle> <folder for the screenshots>
# Needs ardour, jackd2, xvfb, openbox, xdotool and imagemagick. Screen positions are those of Ardour 7.3
# on a 1600x1000 screen with a fresh home.
set -uo pipefail
bundle=$1 shots=$2
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$shots"
work="$(mktemp -d "${TMPDIR:-/tmp}/quarn-ardour-gui.XXXXXX")"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

home="$work/home"
mkdir -p "$home/.vst3" "$home/.config/ardour7" "$home/.cache" "$home/.local/share"
cp -R "$bundle" "$home/.vst3/"
find "$home/.vst3" -exec touch -h -d "@$(($(date +%s) - 60))" {} + # the scanner's cache must be newer
touch "$home/.config/ardour7/.a7"                                     # no first-run wizard
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
unset DISPLAY
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$home/.vst3/$(basename "$bundle")"
timeout 120 ardour7-lua "$here/gui-session.lua" "$work/session" || exit 1

Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER="quarn-gui-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
sleep 2
ardour "$work/session/gui.ardour" >"$shots/ardour.log" 2>&1 &
pids+=($!)

shot() { import -window root "$shots/$1.png"; echo "$shots/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }

sleep 20
shot 01-engine-dialog
click 806 378          # Audio System
click 762 400 2        # JACK
click 1087 680 15      # Connect to JACK; the session loads
shot 02-session
click 1255 771 2       # the locked-memory warning's OK
click 1452 223 3       # Mix
shot 03-mixer

# Double-click the plug-in on the strip; a burst of screenshots while its window opens.
xdotool mousemove 461 358 click --repeat 2 --delay 80 1
for i in $(seq -w 1 20); do shot "04-open-$i" >/dev/null; done
sleep 3
shot 05-opened

# Drag the Input knob up by 80 pixels, then undo it with the header's button and with Ctrl+Z.
xdotool mousemove 276 423 mousedown 1
for step in $(seq 1 8); do xdotool mousemove_relative 0 -10; sleep 0.05; done
xdotool mouseup 1
sleep 1
shot 06-after-drag
click 661 109 2        # the header's undo
shot 07-after-undo
xdotool key ctrl+z
sleep 2
shot 08-after-ctrl-z

click 584 109 3        # the preset bar's next preset
shot 09-after-preset-load
click 661 109 2        # the header's undo
shot 10-after-preset-undo

# Quality from 4x to 2x: the latency Ardour shows in the window's bar should follow (at 48 kHz the
# plug-in reports 126 samples at 4x, 8x and 16x, 124 at 2x and 120 with oversampling off).
click 380 689          # the footer's quality
click 362 752 3        # 2x
shot 11-quality-2x

# QUARN_GUI_HOLD=<seconds> keeps everything open that long for a look by hand (DISPLAY as printed).
if [ -n "${QUARN_GUI_HOLD:-}" ]; then
    echo "holding $QUARN_GUI_HOLD s on DISPLAY=$DISPLAY"
    sleep "$QUARN_GUI_HOLD"
fi
