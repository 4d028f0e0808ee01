#!/usr/bin/env bash
# One-step set-up: installs what is missing, builds the plug-in, installs the bundle in ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Explicitly on: the test command turns the copy off in the same build folder.
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEELMARK_COPY_PLUGIN=ON
cmake --build build --target TavrinKeelmark_VST3 -j "$(nproc)"

echo "Installed: $HOME/.vst3/Tavrin Keelmark.vst3"
