#!/usr/bin/env bash
# Builds the plug-in in the shared Release tree (build/release) and installs the VST 3 bundle into ~/.vst3,
# where hosts find it. The tests and the benchmark reuse what this builds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

./scripts/setup.sh
configure_release_tree

stage "Building the plug-in in $release_tree (the first build compiles JUCE too and takes a while)"
cmake --build "$release_tree" --target QuarnTape_VST3 -j"$jobs"

stage "Installing the plug-in into $HOME/.vst3"
cmake --install "$release_tree" --component plugin

stage "Installed: $HOME/.vst3/Quarn Tape Machine.vst3 (hosts list it as \"Quarn Tape Machine\" by Corvane Engineering)"
