#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine (run as root, or with sudo available), and any
# further packages named on the command line.
set -euo pipefail

packages=(build-essential cmake pkg-config ccache juce-modules-source libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth libxtst-dev
          python3-fonttools fonts-inter fonts-roboto-unhinted "$@")

# The build fetches Geist and Sedgwick Ave with npm; a machine with Node.js from elsewhere has it already.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "==> The packages the build needs$([ $# -eq 0 ] || echo " and $*") are installed"
    exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "==> Installing ${#missing[@]} packages from Debian's archive with apt-get: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
