# The boss zombie: a 2.6 m, 1.3x bulkier zombie with bone spikes out of its back and shoulders.
#   blender -b --python art/models/characters/boss_zombie.py -- content/models/characters/boss_zombie.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtcast  # noqa: E402
import vtchar  # noqa: E402

c = vtchar.Character(height=2.6, bulk=1.3, arms="forward")
vtcast.zombie(c, boss=True)
vtcast.zombie_clips(c, boss=True)
c.export(budget=5000)
