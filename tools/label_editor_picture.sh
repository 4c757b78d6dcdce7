#!/usr/bin/env bash
# Draws docs/editor-areas.png: the editor screen of make screenshots (docs/editor.png,
# 960 x 720, each screen pixel 3 x 3.6 window pixels) with every area outlined and named.
#   bash tools/label_editor_picture.sh [docs/editor.png] [docs/editor-areas.png]
set -euo pipefail
in=${1:-docs/editor.png}
out=${2:-docs/editor-areas.png}
# name, then the area's corners in screen pixels (both included), then the label's row
# on the panel (0 = top)
areas=(
  "GridFrame              0   0  72  56  0"
  "CellGrid               4   4  68  52  1"
  "CursorBox             52  32  56  36  2"
  "exit question        256   0 303  23  3"
  "FM label, FmFlag     256  24 303  31  4"
  "Cursor column, row   256  32 303  39  5"
  "PreviewFrame, Preview 255 50 272  63  6"
  "DrawSwatch           255  98 279 128  7"
  "DrawColour number    280 112 311 119  8"
  "CellSwatch           255 130 279 160  9"
  "cell colour number   280 144 311 151 10"
  "SAVING / FAILED      256 168 303 175 11"
  "PaletteStrip           3 179 252 190 12"
  "PointerBox           104 178 108 191 13"
)
draw=()
for area in "${areas[@]}"; do
  read -r -a f <<<"$area"
  n=${#f[@]}
  name="${f[*]:0:n-5}"
  x1=${f[n-5]} y1=${f[n-4]} x2=${f[n-3]} y2=${f[n-2]} row=${f[n-1]}
  # window pixels, with the picture placed at (20, 20)
  wx1=$((20 + x1 * 3)) wy1=$((20 + y1 * 36 / 10)) wx2=$((20 + x2 * 3 + 2)) wy2=$((20 + y2 * 36 / 10 + 3))
  ly=$((40 + row * 50))
  draw+=(-stroke yellow -strokewidth 2 -fill none -draw "rectangle $wx1,$wy1 $wx2,$wy2")
  draw+=(-stroke yellow -strokewidth 1 -draw "line $wx2,$(( (wy1 + wy2) / 2 )) 1000,$ly")
  draw+=(-stroke none -fill white -annotate "+1010+$((ly + 7))" "$name")
done
convert "$in" -bordercolor '#202020' -border 20 -background '#202020' -gravity west -extent 1330x760 \
  -gravity northwest -font DejaVu-Sans -pointsize 20 "${draw[@]}" "$out"
