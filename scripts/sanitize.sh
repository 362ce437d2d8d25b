#!/usr/bin/env bash
# Builds the plug-in and the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang)
# in build/asan, then runs it. Any sanitizer report fails its test. Arguments go on to ctest (-R, -E, ...).
#
# "sanitize.sh thread [ctest arguments]" builds the in-process test programs with ThreadSanitizer in
# build/tsan instead and runs the tests of the code that several threads share: the
# GoogleTest suites whose names start with SavedState, StateOwner, StateThread, HostThread, Preset or
# ABCompare. Further arguments go on to ctest after that choice (-E to leave some out; a -R of your own
# replaces it). Any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
./scripts/setup.sh clang-14 libclang-rt-14-dev

if [ "${1:-}" = thread ]; then
    shift
    # The runtime can only be linked statically into each program (its shared build does not start on
    # this system), and the plug-in module, linked with no undefined symbols, cannot take it from the
    # host that loads it: so only the in-process test programs (VornTests, QuarnTests) are built.
    flags="-fsanitize=thread -fno-omit-frame-pointer"

    stage "Configuring the thread sanitizer build in build/tsan (clang 14)"
    cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BUILD_TESTS=ON \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
    stage "Building the test programs with the thread sanitizer in build/tsan"
    cmake --build build/tsan -j"$jobs" --target VornTests QuarnTests
    cd build/tsan

    . ../../scripts/display.sh

    # Every report is kept (not only the first) and makes the program exit with 66, which fails its test.
    export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1:suppressions=$PWD/../../scripts/tsan.supp}"

    # A test's full name is Suite.Test, or Instance/Suite.Test/Case for a table of cases.
    threaded='(^|/)(SavedState|StateOwner|StateThread|HostThread|Preset|ABCompare)[A-Za-z0-9_]*\.'
    if [ "$(ctest -N -R "$threaded" "$@" | sed -n 's/^Total Tests: //p')" = 0 ]; then
        stage "No test matches: $*"
        exit 2
    fi

    stage "Running the state, preset, A/B and host-thread tests under the thread sanitizer"
    run_suite --output-on-failure -j"$jobs" -R "$threaded" "$@"

    stage "No thread sanitizer reports and no failed tests"
    exit 0
fi

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The plug-in module is linked with no undefined symbols, so every binary shares the runtime library.
runtime="$(clang++-14 -print-resource-dir)/lib/linux"
link="-fsanitize=address,undefined -shared-libasan -Wl,-rpath,$runtime"

stage "Configuring the sanitizer build in build/asan (clang 14)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BUILD_TESTS=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link"
stage "Building the plug-in and the test suite with the sanitizers in build/asan"
cmake --build build/asan -j"$jobs"
cd build/asan

. ../../scripts/display.sh

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/../../scripts/lsan.supp}"

# How many of the chosen tests (-R SavedState, say) a stage has: a stage with none is left out, rather
# than have CTest print "No tests were found!!!".
count_tests() {
    local total
    total="$(ctest -N "$@" | sed -n 's/^Total Tests: //p')"
    echo "${total:-0}"
}

suite_tests="$(count_tests -LE validator "$@")"
validator_tests="$(count_tests -L validator "$@")"
if [ "$suite_tests" -eq 0 ] && [ "$validator_tests" -eq 0 ]; then
    stage "No test matches: $*"
    exit 2
fi

if [ "$suite_tests" -gt 0 ]; then
    stage "Running the test suite under the sanitizers"
    run_suite --output-on-failure -j"$jobs" -LE validator "$@"
fi

# The outside validators are not built with the sanitizers: they get the runtime preloaded, so the module
# they load is still checked (their own leaks are not ours to find).
if [ "$validator_tests" -gt 0 ]; then
    stage "Running the outside validators on the sanitized plug-in"
    LD_PRELOAD="$runtime/libclang_rt.asan-x86_64.so" ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
        run_suite --output-on-failure -L validator "$@"
fi

stage "No sanitizer reports and no failed tests"
