#!/usr/bin/env bash
# Installs the Khronos glTF validator (npm package gltf-validator) into a
# folder of the checkout when it is missing: once per checkout, by the test
# command before any test runs. Idempotent and non-interactive; Node.js itself
# (node and npm) comes from build-support/install-packages.sh.
#
# The download uses the system's certificate store (Debian's ca-certificates
# bundle, unless NODE_EXTRA_CA_CERTS is set), so that it works behind a
# TLS-inspecting proxy whose certificate the administrator trusts. When the
# registry cannot be reached it stops within kReachLimit seconds with one line
# saying what it tried, why it failed and how to install by hand.
#
# Usage: install-gltf-validator.sh [folder]   (default: build/node-tools)
set -uo pipefail
cd "$(dirname "$0")/../.."
folder=${1:-build/node-tools}
readonly version=2.0.0-dev.3.10
readonly kReachLimit=12      # seconds to reach the registry at all (the whole step stays under 15)
readonly kInstallLimit=300   # seconds for the download and install
readonly kSystemBundle=/etc/ssl/certs/ca-certificates.crt
me=install-gltf-validator

[ -f "$folder/node_modules/gltf-validator/package.json" ] && exit 0
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "$me: no 'node' or 'npm' command; bash build-support/install-packages.sh installs them" >&2
  exit 1
fi
if [ -z "${NODE_EXTRA_CA_CERTS-}" ] && [ -r "$kSystemBundle" ]; then
  export NODE_EXTRA_CA_CERTS=$kSystemBundle
fi
mkdir -p "$folder" || exit 1
folder=$(realpath -- "$folder")
# npm's cache and settings stay inside the folder, not in the user's HOME.
export npm_config_cache="$folder/.npm-cache" npm_config_update_notifier=false
export npm_config_fund=false npm_config_audit=false npm_config_fetch_retries=0
registry=$(npm config get registry 2>/dev/null || echo "the npm registry")
by_hand="install it by hand: NODE_EXTRA_CA_CERTS=<your CA bundle> npm install --prefix $folder gltf-validator@$version"

# Why a download failed, from the error code npm gives.
reason() {
  local code
  code=$(grep -m1 -oE 'npm (ERR!|error) code [A-Z0-9_]+' "$1" | awk '{print $NF}')
  case "$code" in
    *CERT* | UNABLE_TO_* | ERR_TLS*)
      echo "certificate: the registry's certificate is not trusted ($code); a TLS-inspecting proxy's certificate belongs in the system store or in NODE_EXTRA_CA_CERTS" ;;
    ENOTFOUND | EAI_AGAIN | ENETUNREACH | EHOSTUNREACH | ECONNREFUSED)
      echo "offline: the registry's host cannot be reached ($code)" ;;
    E407 | EPROXY*) echo "proxy: the proxy refused the connection ($code)" ;;
    ETIMEDOUT | ESOCKETTIMEDOUT | ECONNRESET)
      echo "no answer: the connection timed out or was reset, by the network or a proxy ($code)" ;;
    *) echo "npm failed: $(grep -m1 -E 'npm (ERR!|error)' "$1" | cut -c1-200)" ;;
  esac
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
timeout "$kReachLimit" npm ping --fetch-timeout=$((kReachLimit * 1000 - 2000)) >"$log" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
  if [ "$rc" -eq 124 ]; then why="no answer within $kReachLimit s"; else why=$(reason "$log"); fi
  echo "$me: cannot reach $registry to download gltf-validator@$version: $why; $by_hand" >&2
  exit 1
fi
echo "$me: installing gltf-validator $version into $folder (downloaded from $registry, once per checkout)"
if ! timeout "$kInstallLimit" npm install --prefix "$folder" --loglevel=error "gltf-validator@$version" >"$log" 2>&1; then
  echo "$me: cannot install gltf-validator@$version from $registry: $(reason "$log"); $by_hand" >&2
  exit 1
fi
