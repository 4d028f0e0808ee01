#!/usr/bin/env bash
# Fetches the DM Sans typefaces (an npm package) into the user's cache, outside the source tree; the
# build copies them into the binary data. The font files are third-party and are never committed.
#
# Usage: fetch-fonts.sh [FOLDER]. The package lands in FOLDER, by default
# ${XDG_CACHE_HOME:-~/.cache}/keelmark/fonts/dm-sans-0.4.2, where resources/CMakeLists.txt looks for it.
# KEELMARK_FETCH_TIMEOUT bounds the whole fetch in seconds (default 300).
set -euo pipefail

version="0.4.2"
package="@expo-google-fonts/dm-sans@$version"
folder="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/keelmark/fonts/dm-sans-$version}"
limit="${KEELMARK_FETCH_TIMEOUT:-300}"

if [ -f "$folder/400Regular/DMSans_400Regular.ttf" ] && [ -f "$folder/700Bold/DMSans_700Bold.ttf" ] \
    && [ -f "$folder/LICENSE_FONT" ]; then
    exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
    echo "fetch-fonts.sh: npm is missing; run scripts/install-deps.sh, or put the $package package in $folder" >&2
    exit 1
fi

# Fetched into a folder of its own and moved into place whole, so a fetch that fails or runs at the
# same time as another leaves no half-filled package behind.
parent="$(dirname "$folder")"
mkdir -p "$parent"
scratch="$(mktemp -d "$parent/.fetch.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

echo "Fetching $package from the npm registry (at most ${limit} s)"
if ! timeout "$limit" npm install --no-save --no-audit --no-fund --no-package-lock --no-update-notifier \
        --fetch-timeout=60000 --fetch-retries=2 --prefix "$scratch" "$package"; then
    echo "fetch-fonts.sh: could not fetch $package from the npm registry within ${limit} s." >&2
    echo "  Check the network and npm's registry setting (npm config get registry), then run this again," >&2
    echo "  or put the package's files in $folder yourself." >&2
    exit 1
fi

fetched="$scratch/node_modules/@expo-google-fonts/dm-sans"
if [ ! -f "$fetched/400Regular/DMSans_400Regular.ttf" ] || [ ! -f "$fetched/700Bold/DMSans_700Bold.ttf" ] \
    || [ ! -f "$fetched/LICENSE_FONT" ]; then
    echo "fetch-fonts.sh: $package arrived without DMSans_400Regular.ttf, DMSans_700Bold.ttf or LICENSE_FONT" >&2
    exit 1
fi
rm -rf "$folder.old"
[ -e "$folder" ] && mv "$folder" "$folder.old"
mv "$fetched" "$folder"
rm -rf "$folder.old"
echo "Fonts in $folder"
