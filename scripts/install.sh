#!/usr/bin/env bash
# Builds the plug-in and installs the VST 3 bundle into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/install -DCMAKE_BUILD_TYPE=Release -DQUARN_BUILD_TESTS=OFF -DQUARN_COPY_PLUGIN=ON
cmake --build build/install --target QuarnTape_VST3 -j"$(nproc)"
echo "Installed: $HOME/.vst3/Quarn Tape Machine.vst3"
