# The cabin's board roof, 10.6 x 0.3 x 8.6 m.
#   blender -b --python art/models/props/cabin_roof.py -- content/models/props/cabin_roof.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.roof("cabin_roof")
