#!/usr/bin/env bash
# Runs every test: installs what is missing, builds everything, then ctest under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

# The outside inputs (host state blocks, preset files) under libFuzzer, a bounded number of runs;
# before ctest so that ctest's summary closes the output.
bash scripts/fuzz.sh

# A bare Xvfb has no window manager, so the atoms the framework asks for "only if they exist" are
# set on the root window first. The screen holds the largest window, 1920 x 1200.
xvfb-run -a -s "-screen 0 2048x1536x24 -noreset" sh -c '
    for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_STATE WM_CHANGE_STATE _NET_WM_PING; do
        xprop -root -f "$atom" 8s -set "$atom" x
    done
    ctest --test-dir build --output-on-failure -j "$(nproc)"
'
