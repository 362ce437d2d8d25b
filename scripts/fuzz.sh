#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer (clang) in build/fuzz,
# makes a seed corpus from the plug-in's own states and presets, and runs every target for the given
# number of seconds (default 600), side by side. A crash, hang or sanitizer report stops its target and
# leaves the input in build/fuzz/findings/<folder>; keep it under tests/fuzz/regressions/<folder>, where
# the ordinary suite replays it.
#   ./scripts/fuzz.sh [seconds] [target...]      targets: SavedState PresetFiles Processing
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh
./scripts/setup.sh clang-14 libclang-rt-14-dev

seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(SavedState PresetFiles Processing)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
stage "Configuring the fuzz build in build/fuzz (clang 14)"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_BUILD_TESTS=OFF -DQUARN_BUILD_FUZZERS=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
stage "Building the fuzz targets in build/fuzz"
cmake --build build/fuzz -j"$jobs" --target QuarnSeedCorpus "${targets[@]/#/Fuzz}"

cd build/fuzz
# Nothing a target does may touch the real home folder.
export HOME="$PWD/home"
mkdir -p "$HOME"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

stage "Making the seed corpus from the plug-in's own states and presets"
rm -rf seeds
./tests/fuzz/QuarnSeedCorpus seeds

stage "Fuzzing ${targets[*]} for $seconds s, side by side (logs: build/fuzz/fuzz-<target>.log)"
status=0
pids=()
for target in "${targets[@]}"; do
    case "$target" in
        SavedState) folder=state ;;
        PresetFiles) folder=presets ;;
        Processing) folder=processing ;;
        *) echo "unknown target $target" >&2; exit 2 ;;
    esac
    mkdir -p "corpus/$folder" "findings/$folder"
    ./tests/fuzz/Fuzz"$target" "corpus/$folder" "seeds/$folder" ../../tests/fuzz/regressions/"$folder" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
        -artifact_prefix="findings/$folder/" -print_final_stats=1 >"fuzz-$target.log" 2>&1 &
    pids+=($!)
done

for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "${targets[$i]}: FAILED (see build/fuzz/fuzz-${targets[$i]}.log and build/fuzz/findings)"
        status=1
    fi
    echo "${targets[$i]}: $(grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "fuzz-${targets[$i]}.log" | tr '\n' ' ')"
done

if [ $status -eq 0 ]; then
    stage "No findings"
else
    stage "Findings are in build/fuzz/findings: keep each under tests/fuzz/regressions/<folder>"
fi
exit $status
