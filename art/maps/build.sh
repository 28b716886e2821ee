#!/usr/bin/env bash
# Renders the map pictures listed in art/maps/views.txt with the game itself (a release build of
# vantage, its --view still frame) into content/textures/maps/<name>.png, under Xvfb when there is
# no display. Needs a built game: VANTAGE (default build/release/bin/vantage).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
vantage="${VANTAGE:-build/release/bin/vantage}"
size="${MAP_PICTURE_SIZE:-384x128}"
if [ ! -x "$vantage" ]; then
  echo "art/maps: no game at $vantage (cmake --preset release && cmake --build --preset release --target vantage)" >&2
  exit 1
fi
run=()
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a); fi
mkdir -p content/textures/maps
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failed=0
while read -r name scene weather eye target; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  rm -rf "$data/$name"
  "$vantage" --data-dir "$data/$name" store set CurrentWeather int "$weather" >/dev/null
  "$vantage" --data-dir "$data/$name" store set TutorialDone string Done >/dev/null
  if "${run[@]}" "$vantage" --data-dir "$data/$name" --scene "$scene" --window "$size" --frames 120 \
      --view "$eye,$target" --screenshot "content/textures/maps/$name.png" >/dev/null 2>&1; then
    echo "vtart: content/textures/maps/$name.png"
  else
    echo "art/maps: $name (scene $scene) failed" >&2
    failed=1
  fi
done < art/maps/views.txt
exit "$failed"
