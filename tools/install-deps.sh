#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test needs this machine lacks.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgtest-dev libgmock-dev
          libssh-dev zlib1g-dev liblzma-dev libzstd-dev libbz2-dev libsystemd-dev
          openssh-server openssh-client systemd-journal-remote
          libbenchmark-dev fonts-liberation clang-format dpkg-dev libpcre2-dev ripgrep
          dbus-daemon)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
