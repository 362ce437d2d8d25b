#!/usr/bin/env bash
# Sixteen instances under a busy session's load for minutes: eight audio threads, a host thread saving
# and restoring states, editors opening and closing on the message thread. A watchdog in the test writes
# every thread's stack (gdb) to build/release/tests/host/stress-stacks.txt whenever the message thread
# has not answered for the bound, and the run fails.
#   ./scripts/stress.sh [rounds] [bound in ms]      defaults: 400 rounds (several minutes), 10000 ms
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

rounds="${1:-400}"
bound="${2:-10000}"

./scripts/setup.sh gdb
configure_release_tree

stage "Building the host tests in $release_tree"
cmake --build "$release_tree" --target QuarnHostTests -j"$jobs"
cd "$release_tree/tests/host"

. ../../../../scripts/display.sh

stage "Running sixteen instances for $rounds rounds of editors (the message thread may stay silent $bound ms)"
status=0
QUARN_STRESS_ROUNDS="$rounds" QUARN_STRESS_STALL_MS="$bound" \
    ./QuarnHostTests --gtest_filter='HostStress.*' || status=$?

if [ -s stress-stacks.txt ]; then
    stage "The message thread stalled: every thread's stack is in $PWD/stress-stacks.txt"
elif [ "$status" -eq 0 ]; then
    stage "The message thread kept answering"
fi
exit "$status"
