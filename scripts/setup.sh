#!/usr/bin/env bash
# Installs the Debian packages the project builds with. Idempotent: the package lists are
# refreshed only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache clang-format cmake-format
    libboost1.81-dev libboost-json1.81-dev libboost-url1.81-dev
    libssl-dev libsimdjson-dev libsqlite3-dev libsqlitecpp-dev libicu-dev libspdlog-dev libzip-dev
    qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-multimedia-dev fonts-noto-cjk fonts-noto-color-emoji
    xvfb xauth xdotool zlib1g-dev libpam0g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev lld
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
