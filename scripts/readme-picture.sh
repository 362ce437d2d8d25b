#!/usr/bin/env bash
# Draws the README's picture of the window: builds the gallery in the shared Release tree, renders the tape
# editor at its design size (820 x 620) and keeps it as resources/readme/tape-editor.png. Run it whenever
# the window changes, and commit the picture with the change.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

./scripts/setup.sh
configure_release_tree

stage "Building the gallery in $release_tree"
cmake --build "$release_tree" --target QuarnGallery -j"$jobs"

. scripts/display.sh

stage "Drawing the window"
pictures="$release_tree/readme-picture"
rm -rf "$pictures"
"$release_tree"/tests/gallery/QuarnGallery "$pictures" tape-editor-x1 >/dev/null
mkdir -p resources/readme
cp "$pictures/tape-editor-x1.png" resources/readme/tape-editor.png

stage "Wrote resources/readme/tape-editor.png"
