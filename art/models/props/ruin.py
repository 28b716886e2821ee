# A ruined house of the still town (map 6): scorched shell with empty windows, 10 x 6 x 4 m.
#   blender -b --python art/models/props/ruin.py -- content/models/props/ruin.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("ruin")
