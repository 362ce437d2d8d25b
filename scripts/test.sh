#!/usr/bin/env bash
# Builds the plug-in and the whole test suite in the shared Release tree (build/release), then runs the
# suite with CTest. After ./scripts/install.sh it builds only the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

# Ardour hosts the plug-in in one host test; where it cannot be installed, that test reports as skipped.
if ! ./scripts/setup.sh ardour; then
    stage "Ardour could not be installed: the Ardour host test will report as skipped"
    ./scripts/setup.sh
fi
configure_release_tree

stage "Building the plug-in and the test suite in $release_tree"
cmake --build "$release_tree" -j"$jobs"

validators="$(cd .. && pwd)/shared/validators"
cd "$release_tree"
. ../../scripts/display.sh

stage "Running the test suite with CTest"
if [ ! -d "$validators" ]; then
    echo "(The two outside VST 3 validators, Steinberg's and pluginval, are optional: they run when"
    echo " $validators holds them, and their two tests report as skipped otherwise.)"
fi
if ! run_suite --output-on-failure -j"$jobs"; then
    stage "Some tests failed: their output is above, and all of it in $release_tree/Testing/Temporary/LastTest.log"
    exit 1
fi

stage "The test suite passed (CTest's summary above counts any skipped tests)"
