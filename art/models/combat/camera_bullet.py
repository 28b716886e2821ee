"""The slow-motion shot's bullet: a copper-jacketed rifle bullet, nose along the game's +Z, at the
size the kill camera shows it (about two and a half times a real one, so that it reads as a bullet
from the follow camera's 1.2 m and not as a speck), with a short glowing streak behind it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import vtart  # noqa: E402

vtart.reset()
r = 0.0098        # the shank's radius
shank = 0.036
ogive = 0.034
boat = 0.010
vtart.cylinder("shank", radius=r, length=shank, at=(0, 0, 0), axis="z", mat="copper", sides=14, bevel=0)
# The ogive in two tapers, then a small flat tip.
vtart.cylinder("ogive", radius=r, radius_end=r * 0.62, length=ogive * 0.55, at=(0, 0, shank / 2 + ogive * 0.275),
               axis="z", mat="copper", sides=14, bevel=0)
vtart.cylinder("tip", radius=r * 0.62, radius_end=r * 0.12, length=ogive * 0.45,
               at=(0, 0, shank / 2 + ogive * 0.55 + ogive * 0.225), axis="z", mat="copper", sides=14, bevel=0)
vtart.cylinder("boat tail", radius=r * 0.8, radius_end=r, length=boat, at=(0, 0, -shank / 2 - boat / 2), axis="z",
               mat="copper", sides=14, bevel=0)
# The trail of hot air behind it: a thin, tapering streak in the tracer's glow.
vtart.cylinder("streak", radius=r * 0.05, radius_end=r * 0.55, length=0.30, at=(0, 0, -shank / 2 - boat - 0.15),
               axis="z", mat="sodium lamp", sides=8, bevel=0)
vtart.export(budget=500)
