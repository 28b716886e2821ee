# The industrial yard's hangar (map 4): ribbed sheet metal, big doors on both ends, 14 x 9 x 16 m.
#   blender -b --python art/models/props/hangar.py -- content/models/props/hangar.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("hangar")
