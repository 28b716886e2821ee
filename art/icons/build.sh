#!/usr/bin/env bash
# Rasterises the icons from their SVG sources (needs rsvg-convert, librsvg2-bin):
# - the page's icons (home screen, install prompt) into src/app/web/icons/, at the sizes the web
#   app manifest names;
# - the loading screen's title mark, content/textures/ui/title-mark.png, from the same source;
# - the game's control and HUD icons, art/icons/hud/<name>.svg (24-unit grid, white shapes with a
#   dark outline, tinted in the game) into content/textures/icons/<name>.png at 96 pixels: four
#   pixels a unit, as sharp as a 32-pixel icon needs at a device scale of 3 (the textures'
#   mipmaps serve the smaller sizes);
# - the guns' icons beside the ammunition read-out, art/icons/guns/<name>.svg (48x24 units, the
#   muzzle to the right) into content/textures/icons/guns/<name>.png at 192x96 pixels.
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
# raster <svg folder> <png folder> <width> <height> <what>
raster() {
  mkdir -p "$2"
  for svg in "$1"/*.svg; do
    rsvg-convert -w "$3" -h "$4" "$svg" -o "$2/$(basename "$svg" .svg).png"
  done
  echo "icons: $(ls "$1"/*.svg | wc -l) $5 in $2"
}
raster art/icons/hud content/textures/icons 96 96 "HUD icons"
raster art/icons/guns content/textures/icons/guns 192 96 "gun icons"
