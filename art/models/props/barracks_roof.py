# The barracks' felt roof, 16.6 x 0.3 x 9.6 m.
#   blender -b --python art/models/props/barracks_roof.py -- content/models/props/barracks_roof.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.roof("barracks_roof")
