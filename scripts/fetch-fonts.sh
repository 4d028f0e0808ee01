#!/usr/bin/env bash
# Fetches the DM Sans typefaces from npm into .cache/fonts; the build copies them into the binary data.
# The font files are third-party and are never committed.
set -euo pipefail
cd "$(dirname "$0")/.."

package="@expo-google-fonts/dm-sans@0.4.2"
prefix=".cache/fonts"
folder="$prefix/node_modules/@expo-google-fonts/dm-sans"

if [ -f "$folder/400Regular/DMSans_400Regular.ttf" ] && [ -f "$folder/700Bold/DMSans_700Bold.ttf" ] \
    && grep -q '"version": "0.4.2"' "$folder/package.json"; then
    exit 0
fi

mkdir -p "$prefix"
echo "Fetching $package"
npm install --no-save --no-audit --no-fund --no-package-lock --prefix "$prefix" "$package"
