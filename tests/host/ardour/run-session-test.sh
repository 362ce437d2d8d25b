#!/usr/bin/env bash
# Hosts the built bundle in Ardour 7, headless: scans it with Ardour's VST 3 scanner, builds a session with
# one stereo track, a test signal and the plug-in, renders the signal through the plug-in and with the
# plug-in deactivated (the audio must change, and lag by the latency the plug-in reports), sets every
# parameter and a preset name, saves, and loads the session again in a new process: every parameter and
# the name must come back. Then it saves one of Ardour's own presets of the plug-in, and a new process loads
# a copy with another Quality and the preset again: each load returns within seconds, and the parameters,
# Quality and the latency come back with the preset.
# usage: run-session-test.sh <bundle> <render compare program>
# Exits 77 (CTest's "skipped") when Ardour is not installed, or cannot load the bundle as built.
set -uo pipefail
bundle=$1 compare=$2
here="$(cd "$(dirname "$0")" && pwd)"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
presetName="Ardour Round Trip"

if ! command -v ardour7-lua >/dev/null || [ ! -x "$scanner" ]; then
    echo "Skipped: Ardour 7 is not installed (no ardour7-lua or $scanner); the Ardour session test did not run."
    exit 77
fi
# A module built with the sanitizers needs their runtime first in the process, which Ardour does not have.
if readelf -d "$bundle"/Contents/x86_64-linux/*.so 2>/dev/null | grep -q "libclang_rt.asan"; then
    echo "Skipped: the bundle is built with the sanitizers, which Ardour cannot load; the Ardour session test did not run."
    exit 77
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/quarn-ardour.XXXXXX")"
trap 'rm -rf "$work"' EXIT
session="$work/session" renders="$work/renders" expected="$work/expected.txt"
mkdir -p "$renders"
unset DISPLAY

# Each Ardour process gets a home of its own, made afresh (Ardour's interpreter is unreliable in a home an
# earlier process used): the bundle, the test signal's script, the export format, and the scanner's cache.
homes=0
fresh_home() {
    homes=$((homes + 1))
    home="$work/home$homes"
    mkdir -p "$home/.vst3" "$home/.config/ardour7/scripts" "$home/.config/ardour7/export" "$home/.cache" "$home/.local/share"
    cp -R "$bundle" "$home/.vst3/"
    # Ardour trusts its cache only when it is newer than the module, to the second.
    find "$home/.vst3" -exec touch -h -d "@$(($(date +%s) - 60))" {} +
    cp "$here/TestSignal.lua" "$home/.config/ardour7/scripts/"
    cp "$here/float-wav.format" "$here/float-wav.preset" "$home/.config/ardour7/export/"
    # Ardour's own presets of the plug-in, when an earlier process saved some.
    [ ! -d "$work/presets" ] || cp -R "$work/presets" "$home/.vst3/presets"
    ardour_env=(env -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
                XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home")
    local scan
    scan=$("${ardour_env[@]}" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f -v "$home/.vst3/$(basename "$bundle")" 2>&1)
    if ! grep -q "Found Plugin: Quarn Tape Machine" <<<"$scan"; then
        echo "$scan" | tail -n 20
        echo "FAIL: Ardour's VST 3 scanner did not find the plug-in in $(basename "$bundle")"
        return 1
    fi
}

# Runs one Ardour script in a fresh home, after emptying the folder it writes (if one is given); a crash of Ardour's own (a signal, not a failed check) is tried
# again up to twice, since the interpreter crashes now and then with any plug-in, Ardour's own included.
run_ardour() {
    local name=$1 clean=$2 output limit=${limit:-240}
    shift 2
    for attempt in 1 2 3; do
        [ -z "$clean" ] || rm -rf "$clean"
        fresh_home || return 1
        output=$("${ardour_env[@]}" timeout "$limit" ardour7-lua "$@" 2>&1)
        local status=$?
        echo "$output" | grep -v "^\[WARNING\]: Falling back to Reasonable Synth"
        last_output=$output
        if [ $status -eq 0 ]; then
            return 0
        fi
        if [ $status -eq 124 ]; then
            echo "FAIL: $name did not finish within $limit s"
            return 1
        fi
        if grep -q "^FAIL:" <<<"$output" || [ $status -lt 128 ]; then
            return 1
        fi
        echo "$name: Ardour ended on signal $((status - 128)) (try $attempt of 3)"
    done
    echo "FAIL: $name crashed on every try"
    return 1
}

started=$(date +%s)
failed=0

echo "== Building the session and rendering the test signal"
run_ardour "the session's build" "$session" "$here/session-render.lua" "$session" "$renders" "$expected" || exit 1
latency=$(sed -n 's/^latency \([0-9]*\)$/\1/p' <<<"$last_output")

echo "== Comparing the render through the plug-in with the render with it deactivated"
"$compare" "$renders/through.wav" "$renders/deactivated.wav" "${latency:-none}" || failed=1

# The preset's name is written into the plug-in's saved state, as loading one of the plug-in's own presets
# leaves it there, with Quality at 2x: a parameter the host does not list (it is not automatable) must
# come back from the plug-in's state alone.
"$here/plugin-state.py" preset "$session/roundtrip.ardour" "$presetName" oversampling=1 || exit 1
saved=$("$here/plugin-state.py" show "$session/roundtrip.ardour") || exit 1

echo "== Loading the session in a new process"
run_ardour "the session's reload" "" "$here/session-reload.lua" "$session" "$expected" || failed=1
if [ -f "$session/reloaded.ardour" ]; then
    reloaded=$("$here/plugin-state.py" show "$session/reloaded.ardour") || failed=1
    kept=1
    if ! grep -q "presetName=\"$presetName\"" <<<"$reloaded"; then
        echo "FAIL: the reloaded plug-in lost the preset name \"$presetName\""
        kept=0
    fi
    # Every parameter the plug-in holds, those the host does not list (Quality) too.
    params() { grep -o '<PARAM id="[^"]*" value="[^"]*"/>' | sort; }
    if [ "$(params <<<"$saved")" != "$(params <<<"$reloaded")" ]; then
        echo "FAIL: the reloaded plug-in's parameters differ from those saved:"
        diff <(params <<<"$saved") <(params <<<"$reloaded")
        kept=0
    fi
    if [ $kept -eq 1 ]; then
        echo "the plug-in's state came back with the name \"$presetName\" and all $(params <<<"$saved" | wc -l) parameters"
    else
        failed=1
    fi
else
    echo "FAIL: the reloaded session was not saved again"
    failed=1
fi

# Ardour's own presets: Ardour 7.3 holds a lock through the plug-in's state calls that it also takes when
# the plug-in tells it of new values or a new latency, so a plug-in that did so from inside the calls hung
# it for good. One preset is saved from the reloaded session; a copy in Modern with Quality Off (a latency of its own) is made beside it; a
# new process loads the copy, moves every parameter, and loads the first again.
echo "== Saving one of Ardour's presets of the plug-in"
ardourPreset="Quarn Session Preset" otherPreset="Quarn Other Quality"
if limit=90 run_ardour "the preset's save" "" "$here/session-preset-save.lua" "$session" "$ardourPreset"; then
    presetLatency=$(sed -n 's/^latency \([0-9]*\)$/\1/p' <<<"$last_output")
    saved_preset=$(find "$home/.vst3/presets" -name "$ardourPreset.vstpreset" 2>/dev/null | head -n 1)
    if [ -z "$saved_preset" ]; then
        echo "FAIL: Ardour wrote no file for the preset \"$ardourPreset\" under ~/.vst3/presets"
        failed=1
    else
        # Kept where Ardour put it, for every later home.
        presets="$work/presets/$(dirname "${saved_preset#"$home/.vst3/presets/"}")"
        mkdir -p "$presets"
        cp "$saved_preset" "$presets/"
        "$here/plugin-state.py" preset-file "$saved_preset" "$presets/$otherPreset.vstpreset" mode=0 oversampling=0 || failed=1

        echo "== Loading the presets in a new process"
        if limit=90 run_ardour "the presets' load" "" "$here/session-preset-load.lua" "$session" "$expected" \
            "$ardourPreset" "$otherPreset" "${presetLatency:-none}"; then
            params() { grep -o '<PARAM id="[^"]*" value="[^"]*"/>' | sort; }
            atPreset=$("$here/plugin-state.py" show "$session/atpreset.ardour") || failed=1
            loaded=$("$here/plugin-state.py" show "$session/presetloaded.ardour") || failed=1
            if [ "$(params <<<"$atPreset")" != "$(params <<<"$loaded")" ]; then
                echo "FAIL: after the preset's load the plug-in's parameters differ from those it was saved with:"
                diff <(params <<<"$atPreset") <(params <<<"$loaded")
                failed=1
            else
                echo "the preset brought back all $(params <<<"$loaded" | wc -l) parameters, Quality included"
            fi
        else
            failed=1
        fi
    fi
else
    failed=1
fi

echo "Ardour session test: $(($(date +%s) - started)) s"
exit $failed
