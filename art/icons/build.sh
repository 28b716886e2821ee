#!/usr/bin/env bash
# Rasterises the page's icons (home screen, install prompt) from their SVG source into
# src/app/web/icons/, at the sizes the web app manifest names. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=src/app/web/icons
mkdir -p "$out"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" art/icons/app-icon.svg -o "$out/icon-$size.png"
done
echo "icons: $out/icon-192.png $out/icon-512.png"
