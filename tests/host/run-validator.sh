#!/usr/bin/env bash
# Runs one of the outside VST 3 validators on the built bundle, when the validators are there.
# usage: run-validator.sh <vst3-validator|pluginval> <validators folder> <bundle>
# Exits 77 (CTest's "skipped") when the folder is absent: a user's machine has none.
set -uo pipefail
tool=$1 folder=$2 bundle=$3

if [ ! -x "$folder/$tool" ]; then
    echo "Skipped: $folder/$tool is not there."
    exit 77
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
case "$tool" in
    vst3-validator)
        "$folder/vst3-validator" -e "$bundle" >"$log" 2>&1
        status=$?
        tail -n 3 "$log"
        [ $status -eq 0 ] && grep -q "Result: .* tests passed, 0 tests failed" "$log"
        ;;
    pluginval)
        # Editor tests open a window: they need the display the suite runs under.
        gui=(--skip-gui-tests)
        [ -n "${DISPLAY:-}" ] && gui=()
        "$folder/pluginval" --strictness-level 10 "${gui[@]}" --timeout-ms 600000 --validate "$bundle" >"$log" 2>&1
        status=$?
        tail -n 3 "$log"
        [ $status -eq 0 ] && tail -n 1 "$log" | grep -q "SUCCESS"
        ;;
    *)
        echo "unknown validator $tool"
        exit 2
        ;;
esac
result=$?
[ $result -eq 0 ] || cat "$log"
exit $result
