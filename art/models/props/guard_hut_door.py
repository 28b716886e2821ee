# Part of the yard's guard hut (map 4): its door, see vtprops.guard_hut_door.
#   blender -b --python art/models/props/guard_hut_door.py -- content/models/props/guard_hut_door.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.guard_hut_door()
