# Sourced by the scripts. install.sh, test.sh and bench.sh share one Release build tree, so that the
# plug-in and JUCE are compiled once whichever of them runs first; every script prints its stages alike.
# JOBS=N sets the build's and the suite's parallel jobs (every core by default).

release_tree=build/release
scripts_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="${JOBS:-$(nproc)}"

# One plain line before each stage, so that the stages stand out from the tools' own output.
stage() {
    printf '\n==> %s\n' "$*"
}

# The tree is always configured the same way, with the tests and the benchmark: each script then builds
# only the targets it needs, and a later script finds the earlier one's work done.
configure_release_tree() {
    stage "Configuring the build in $release_tree (the first time, this fetches the editor's fonts)"
    cmake -S . -B "$release_tree" -DCMAKE_BUILD_TYPE=Release -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_BENCH=ON
}

# CTest in the current build tree with the given arguments; afterwards the skipped tests, each with the
# reason its own output gives (CTest's summary names them only). Returns CTest's status.
run_suite() {
    local junit status=0
    junit="$PWD/Testing/ctest-junit.xml"
    rm -f "$junit"
    ctest --output-junit "$junit" "$@" || status=$?
    env -u LD_PRELOAD python3 "$scripts_dir/skipped-tests.py" "$junit" || true
    return $status
}
