#!/usr/bin/env bash
# Installs whatever the build and the tests need and this Debian 12 machine lacks.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build ccache
    juce-modules-source juce-tools
    libsodium-dev libsodium23 libgtest-dev libgmock-dev libbenchmark-dev
    openssl
    xvfb xauth x11-utils libxtst-dev openbox libgtk-3-dev
    clang libclang-rt-14-dev
    # Installed faces for the characters the embedded typefaces lack: fontconfig finds them and
    # FreeType reads them.
    libfontconfig-dev libfreetype-dev
    # Faces the tests rely on: DejaVu Sans (Regular and Bold) draws Cyrillic and Greek, WenQuanYi
    # Micro Hei, a collection (.ttc), draws CJK.
    fonts-dejavu-core fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm fetches the typefaces. Checked by command, not by package: a node from another source may
# already bring its own npm, which Debian's npm package would conflict with.
if ! command -v npm >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: nodejs npm"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends nodejs npm
fi

bash "$(dirname "$0")/fetch-fonts.sh"
