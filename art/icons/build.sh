#!/usr/bin/env bash
# Rasterises the icons from their SVG sources (needs rsvg-convert, librsvg2-bin):
# - the page's icons (home screen, install prompt) into src/app/web/icons/, at the sizes the web
#   app manifest names;
# - the loading screen's title mark, content/textures/ui/title-mark.png, from the same source;
# - the game's control and HUD icons, art/icons/hud/<name>.svg (24-unit grid, white shapes with a
#   dark outline, tinted in the game) into content/textures/icons/<name>.png at 96 pixels: four
#   pixels a unit, as sharp as a 32-pixel icon needs at a device scale of 3 (the textures'
#   mipmaps serve the smaller sizes).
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
hud=content/textures/icons
mkdir -p "$hud"
for svg in art/icons/hud/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -w 96 -h 96 "$svg" -o "$hud/$name.png"
done
echo "icons: $(ls art/icons/hud/*.svg | wc -l) HUD icons in $hud"
