#!/usr/bin/env bash
# Installs the Khronos glTF validator (npm package gltf-validator) into a
# folder of the build tree when it is missing, and Debian's nodejs when there
# is no `node` command at all. Idempotent and non-interactive.
#
# Usage: install-gltf-validator.sh [folder]   (default: build/node-tools)
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=${1:-build/node-tools}
version=2.0.0-dev.3.10

if ! command -v node >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-gltf-validator: no 'node' command; run as root to install Debian's nodejs" >&2
    exit 1
  fi
  echo "install-gltf-validator: installing nodejs"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends nodejs >/dev/null
fi

if [ -f "$folder/node_modules/gltf-validator/package.json" ]; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "install-gltf-validator: no 'npm' command to install gltf-validator with" >&2
  exit 1
fi
echo "install-gltf-validator: installing gltf-validator $version into $folder"
mkdir -p "$folder"
npm install --prefix "$folder" --no-audit --no-fund --loglevel=error "gltf-validator@$version" >/dev/null
