#!/usr/bin/env bash
# Installs the Khronos glTF validator (npm package gltf-validator) into a
# folder of the build tree when it is missing. Idempotent and non-interactive;
# Node.js itself (node and npm) comes from build-support/install-packages.sh.
#
# Usage: install-gltf-validator.sh [folder]   (default: build/node-tools)
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=${1:-build/node-tools}
version=2.0.0-dev.3.10

if [ -f "$folder/node_modules/gltf-validator/package.json" ]; then
  exit 0
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "install-gltf-validator: no 'node' or 'npm' command; bash build-support/install-packages.sh installs them" >&2
  exit 1
fi
echo "install-gltf-validator: installing gltf-validator $version into $folder"
mkdir -p "$folder"
npm install --prefix "$folder" --no-audit --no-fund --loglevel=error "gltf-validator@$version" >/dev/null
