#!/usr/bin/env bash
# Regenerates content/sounds/*.ogg from the sources in this folder. Needs the art tools, which
# the game's build never does: sox, oggenc (vorbis-tools), fluidsynth with the General MIDI sound
# font (fluid-soundfont-gm) and Python 3 with NumPy.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

missing=()
# Debian's Python, with its NumPy package.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
for tool in sox oggenc fluidsynth "$py"; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || missing+=("fluid-soundfont-gm")
"$py" -c 'import numpy' 2>/dev/null || missing+=("python3-numpy")
if [ ${#missing[@]} -gt 0 ]; then
  echo "art/sounds: missing ${missing[*]} (Debian: sox vorbis-tools fluidsynth fluid-soundfont-gm python3-numpy)" >&2
  exit 1
fi

exec "$py" "$here/build.py" "$@"
