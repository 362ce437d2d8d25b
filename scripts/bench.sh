#!/usr/bin/env bash
# Builds and runs the engine benchmark: realtime factors beside the bare oversampler, and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUARN_BUILD_TESTS=OFF -DQUARN_BUILD_BENCH=ON
cmake --build build/bench --target QuarnBench -j"$(nproc)"
./build/bench/bench/QuarnBench "$@"
