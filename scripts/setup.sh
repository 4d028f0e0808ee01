#!/usr/bin/env bash
# One-step set-up: installs what is missing, builds the plug-in, installs the bundle in ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target TavrinKeelmark_VST3 -j "$(nproc)"

echo "Installed: $HOME/.vst3/Tavrin Keelmark.vst3"
