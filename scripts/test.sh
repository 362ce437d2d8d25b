#!/usr/bin/env bash
# Builds the plug-in and the whole test suite, then runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DQUARN_BUILD_TESTS=ON
cmake --build build/test -j"$(nproc)"
cd build/test

# The host tests open the plug-in's window: give them a virtual display when there is none.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    export DISPLAY="$display"
    sleep 1
fi

ctest --output-on-failure -j"$(nproc)"
