# The zombie: a skinned, hunched 1.75 m figure in torn clothes reaching forward, with its clips.
#   blender -b --python art/models/characters/zombie.py -- content/models/characters/zombie.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtcast  # noqa: E402
import vtchar  # noqa: E402

c = vtchar.Character(height=1.75, arms="forward")
vtcast.zombie(c)
vtcast.zombie_clips(c)
c.export(budget=5000)
