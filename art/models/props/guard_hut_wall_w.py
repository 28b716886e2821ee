# Part of the yard's guard hut (map 4): a concrete wall, see vtprops.GUARD_HUT.
#   blender -b --python art/models/props/guard_hut_wall_w.py -- content/models/props/guard_hut_wall_w.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.guard_hut_wall("guard_hut_wall_w")
