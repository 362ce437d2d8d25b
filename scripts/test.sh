#!/usr/bin/env bash
# Builds the plug-in and the whole test suite, then runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Ardour hosts the plug-in in one host test; where it cannot be installed, that test reports as skipped.
./scripts/setup.sh ardour || echo "Ardour could not be installed: the Ardour host test will report as skipped"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DQUARN_BUILD_TESTS=ON
cmake --build build/test -j"$(nproc)"
cd build/test

. ../../scripts/display.sh

ctest --output-on-failure -j"$(nproc)"
