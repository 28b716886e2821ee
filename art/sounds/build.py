"""Makes every sound of the game and exports it to content/sounds/ as Ogg Vorbis.

    python3 art/sounds/build.py [name ...]   (no names: all of them)

Effects are mono at 32 kHz, Vorbis quality 1; music is stereo at 22.05 kHz, quality 0. Every
file is normalised to the set's loudness target (see dsp.py).
"""
import os
import sys

import dsp
import effects
import music

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "sounds"))

EFFECT_QUALITY = 1
MUSIC_QUALITY = 0


def main(wanted):
    os.makedirs(OUT, exist_ok=True)
    groups = [(effects.gun_sounds, False), (effects.world_sounds, False), (effects.enemy_sounds, False),
              (effects.ambient_sounds, False), (music.music_pieces, True)]
    made = 0
    for make, is_music in groups:
        for name, x in make().items():
            if wanted and name not in wanted:
                continue
            rate = dsp.MUSIC_RATE if is_music else dsp.RATE
            target = dsp.MUSIC_TARGET_DB if is_music else dsp.EFFECT_TARGET_DB
            quality = MUSIC_QUALITY if is_music else EFFECT_QUALITY
            dsp.export(os.path.join(OUT, name + ".ogg"), x, rate, target, quality)
            made += 1
            print(f"  {name}.ogg  {len(x) / rate:.2f} s")
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in os.listdir(OUT) if f.endswith(".ogg"))
    print(f"build.py: {made} sounds; content/sounds holds {total / 1024:.0f} KiB")


if __name__ == "__main__":
    main(set(sys.argv[1:]))
