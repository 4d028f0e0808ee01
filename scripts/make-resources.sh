#!/usr/bin/env bash
# Renders the scene images and the wordmark into resources/ (run by hand; the outputs are committed).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
cmake --build "$build" --target keelmark_resource_generator -j2
"$build/tools/resource-generator/keelmark_resource_generator" resources "$build/resources/fonts/DMSans-Bold.ttf"
