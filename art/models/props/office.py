# The compound's office (map 2): two storeys with white window frames, 12 x 8 x 10 m.
#   blender -b --python art/models/props/office.py -- content/models/props/office.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("office")
