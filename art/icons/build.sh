#!/usr/bin/env bash
# Rasterises the icons from their SVG sources (needs rsvg-convert, librsvg2-bin):
# - the page's icons (home screen, install prompt) into src/app/web/icons/, at the sizes the web
#   app manifest names;
# - the loading screen's title mark, content/textures/ui/title-mark.png, from the same source;
# - the game's control and HUD icons, art/icons/hud/<name>.svg (24-unit grid, white shapes with a
#   dark outline, tinted in the game) at 96 pixels (four pixels a unit, as sharp as a 32-pixel icon
#   needs at a device scale of 3; the atlas's mipmaps serve the smaller sizes), and the guns' icons
#   beside the ammunition read-out, art/icons/guns/<name>.svg (48x24 units, the muzzle to the
#   right) at 192x96, packed into one atlas, content/textures/icons/atlas.png (1024x512, each
#   picture 8 pixels from its neighbours so that the mipmaps do not mix them), with its index
#   content/textures/icons/atlas.json naming each sprite ("icons/<name>", "icons/guns/<name>")
#   and its area in pixels from the bottom-left corner.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=src/app/web/icons
mkdir -p "$out"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" art/icons/app-icon.svg -o "$out/icon-$size.png"
done
echo "icons: $out/icon-192.png $out/icon-512.png"
# The loading screen's title mark: the same picture.
rsvg-convert -w 256 -h 256 art/icons/app-icon.svg -o content/textures/ui/title-mark.png
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
atlas_w=1024 atlas_h=512 pad=8
svg="<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='$atlas_w' height='$atlas_h'>"
index=""
x=$pad y=$pad row_h=0
# place <svg> <sprite name> <width> <height>: rasterised, then put on the sheet left to right,
# top to bottom.
place() {
  local png="$tmp/$(echo "$2" | tr / _).png"
  rsvg-convert -w "$3" -h "$4" "$1" -o "$png"
  if (( x + $3 + pad > atlas_w )); then x=$pad; y=$(( y + row_h + pad )); row_h=0; fi
  if (( y + $4 + pad > atlas_h )); then echo "icons: the atlas is full at $2" >&2; exit 1; fi
  svg+="<image xlink:href='file://$png' x='$x' y='$y' width='$3' height='$4'/>"
  index+="${index:+,}\n  \"$2\": [$x, $(( atlas_h - y - $4 )), $3, $4]"
  x=$(( x + $3 + pad )); (( $4 > row_h )) && row_h=$4
  return 0
}
for f in art/icons/hud/*.svg; do place "$f" "icons/$(basename "$f" .svg)" 96 96; done
x=$pad; y=$(( y + row_h + pad )); row_h=0
for f in art/icons/guns/*.svg; do place "$f" "icons/guns/$(basename "$f" .svg)" 192 96; done
echo "$svg</svg>" > "$tmp/atlas.svg"
mkdir -p content/textures/icons
rsvg-convert "$tmp/atlas.svg" -o content/textures/icons/atlas.png
printf '{"texture": "icons/atlas", "size": [%d, %d], "sprites": {%b\n}}\n' "$atlas_w" "$atlas_h" "$index" \
  > content/textures/icons/atlas.json
echo "icons: $(ls art/icons/hud/*.svg art/icons/guns/*.svg | wc -l) icons in content/textures/icons/atlas.png"
