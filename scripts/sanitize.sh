#!/usr/bin/env bash
# Builds the plug-in and the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang)
# in build/asan, then runs it. Any sanitizer report fails its test. Arguments go on to ctest (-R, -E, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
./scripts/setup.sh clang-14 libclang-rt-14-dev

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
