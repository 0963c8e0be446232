#!/usr/bin/env bash
# The page's picture against the desktop's: the same seed and level file, 60 frames at
# the fixed step, drawn by the desktop under a private Xvfb and by the page in headless
# Chromium (SwiftShader), compared with tools/compare-png's tolerance (a few edge pixels
# may part: two rasterisers).
#
# Usage: picture_test.sh DESKTOP_EXECUTABLE PAGE_DIR OUT_DIR
# Exit status: 0 the same within tolerance, 1 not, 77 skipped (no page: make web).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
desktop=$1 page=$2 out=$3
if [[ ! -f $page/dockside.js ]]; then
  echo "web picture: no page in $page (make web builds it); skipped"
  exit 77
fi
if ! command -v xvfb-run > /dev/null || [[ ! -d $here/node_modules/playwright-core ]]; then
  echo "web picture: xvfb-run or playwright-core is missing (scripts/setup --web, make web); skipped"
  exit 77
fi
mkdir -p "$out"
level=level_002.json
xvfb-run -a -s "-screen 0 1280x1024x24" "$desktop" --seed 7 --screenshot "$out/desktop.png" \
  --frames 60 play --level "$here/../../content/levels/$level" > "$out/desktop.log" 2>&1 ||
  { cat "$out/desktop.log"; exit 1; }
node "$here/page_picture.js" "$page" "?seed=7&level=$level&shot=60" "$out/web.png"
# Single pixels of triangle edges part between llvmpipe and SwiftShader, and a long
# edge that falls across a pixel row's centre may land one row apart (the walkway's
# far edge, about 440 pixels wide): at most 0.12%.
"$here/../../tools/compare-png" "$out/desktop.png" "$out/web.png" --most 620
