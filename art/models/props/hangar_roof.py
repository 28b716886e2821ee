# The hangar's ribbed rust roof, 14.6 x 0.3 x 16.6 m.
#   blender -b --python art/models/props/hangar_roof.py -- content/models/props/hangar_roof.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.roof("hangar_roof")
