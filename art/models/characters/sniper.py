# The sniper enemy: a skinned 1.8 m soldier with its clips.
#   blender -b --python art/models/characters/sniper.py -- content/models/characters/sniper.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtcast  # noqa: E402
import vtchar  # noqa: E402

c = vtchar.Character(height=1.8, arms="rifle")
vtcast.soldier(c, sniper=True)
vtcast.soldier_clips(c)
c.export(budget=5000)
