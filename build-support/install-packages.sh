#!/usr/bin/env bash
# Installs, from Debian's archive, what building and testing the module needs.
# Idempotent and non-interactive: packages already present are left alone,
# and apt is called only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
  googletest
  wine wine64 wine32:i386 libwine-dev
  qemu-user-static
  xvfb xdotool imagemagick
)
# Extra packages for the demo's picture; the caller may pass more.
packages+=("$@")

if [ "$(id -u)" -ne 0 ]; then
  echo "install-packages: run as root (it installs Debian packages)" >&2
  exit 1
fi

# The 32-bit Wine runs the shipped 32-bit module's tests.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ] && [ -z "${need_update:-}" ]; then
  exit 0
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-packages: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
