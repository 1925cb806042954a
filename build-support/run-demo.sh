#!/usr/bin/env bash
# The demo command: installs what is missing, builds the x86_64 preset and runs
# the workbench with its built-in gesture under Wine. The picture is left in
# build/x86_64/workbench.svg (and .png). Extra arguments go to the workbench.
set -euo pipefail
cd "$(dirname "$0")/.."

# rsvg-convert and a font for the picture's PNG copy.
bash build-support/install-packages.sh librsvg2-bin fonts-dejavu-core

cmake --preset x86_64 >/dev/null
cmake --build --preset x86_64 --target workbench Tarsiven

# --window opens the interactive window on $DISPLAY: that needs a Wine with a
# desktop, which the test runner's prefix switches off (wine-window-run).
for argument in "$@"; do
  if [ "$argument" = --window ]; then
    exec build-support/wine-window-run build/x86_64/wine-window-prefix build/x86_64/bin/workbench.exe \
      --svg build/x86_64/workbench.svg "$@"
  fi
done

exec build-support/wine64-run build/x86_64/wine-prefix build/x86_64/bin/workbench.exe \
  --svg build/x86_64/workbench.svg "$@"
