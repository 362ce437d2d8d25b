#!/usr/bin/env bash
# Builds the benchmark in the shared Release tree (build/release) and runs it: the plug-in's realtime
# factors beside the bare oversampler and their ratio, the blocks of a Mode switch, the editor's paints.
# Arguments go on to the benchmark program (--benchmark_filter=plugin, say).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

./scripts/setup.sh
configure_release_tree

stage "Building the benchmark in $release_tree"
cmake --build "$release_tree" --target QuarnBench -j"$jobs"

stage "Running the benchmark (a few minutes; the tables at the end sum it up)"
echo "(A \"Library was built as DEBUG\" warning is about Debian's build of the benchmark library itself;"
echo " the plug-in and the benchmark are built as Release.)"
"$release_tree"/bench/QuarnBench "$@"
