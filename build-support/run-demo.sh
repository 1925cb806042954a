#!/usr/bin/env bash
# The demo command: installs what is missing (asking for root only then),
# builds the x86_64 preset and runs the workbench with its built-in gesture
# under Wine. The workbench draws build/x86_64/workbench.svg; this script then
# makes build/x86_64/workbench.png of it with rsvg-convert. Extra arguments go
# to the workbench.
set -euo pipefail
cd "$(dirname "$0")/.."

# rsvg-convert and a font for the picture's PNG copy.
bash build-support/install-packages.sh librsvg2-bin fonts-dejavu-core

cmake --preset x86_64 >/dev/null
cmake --build --preset x86_64 --target workbench Tarsiven

# The previous picture stays until the new one exists: the workbench replaces
# its files only when the run succeeds, and the PNG is replaced the same way.
svg=build/x86_64/workbench.svg
png=build/x86_64/workbench.png
# --window opens the interactive window on $DISPLAY: that needs a Wine with a
# desktop, which the test runner's prefix switches off (wine-window-run).
run=(build-support/wine-run --arch x86_64 build/x86_64/wine-prefix)
for argument in "$@"; do
  if [ "$argument" = --window ]; then
    run=(build-support/wine-window-run build/x86_64/wine-window-prefix)
  fi
done
"${run[@]}" build/x86_64/bin/workbench.exe --svg "$svg" "$@"

# The Windows program has written the SVG and ended; the PNG is Linux's job.
rsvg-convert --output "$png.new" "$svg" && mv -f "$png.new" "$png" || { rm -f "$png.new"; exit 1; }
echo "PNG: $png"
