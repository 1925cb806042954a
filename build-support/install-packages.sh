#!/usr/bin/env bash
# Installs, from Debian's archive, what building and testing the module needs.
# Idempotent and non-interactive: packages already present are left alone,
# and apt is called only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
  googletest nlohmann-json3-dev libeigen3-dev
  wine wine64 wine32:i386 libwine-dev
  qemu-user-static
  xvfb xdotool imagemagick
  zip unzip                 # the release package (package.sh) and its test
)
# Extra packages for the demo's picture; the caller may pass more.
packages+=("$@")

# The 32-bit Wine runs the shipped 32-bit module's tests.
need_i386=
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Node.js for the glTF validator: Debian's nodejs and npm, unless the
# commands are already there (a Node.js from elsewhere brings its own npm,
# and Debian's npm package would conflict with it).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

# Nothing to do: any user may go on.
if [ "${#missing[@]}" -eq 0 ] && [ -z "$need_i386" ]; then
  exit 0
fi

# Installing needs root: ask for it through sudo when there is one.
if [ "$(id -u)" -ne 0 ]; then
  echo "install-packages: missing ${missing[*]:-}${need_i386:+ (and the i386 architecture)}; installing needs root" >&2
  if command -v sudo >/dev/null; then
    exec sudo bash "$0" "$@"
  fi
  echo "install-packages: run as root: bash build-support/install-packages.sh $*" >&2
  exit 1
fi

if [ -n "$need_i386" ]; then
  dpkg --add-architecture i386
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-packages: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
