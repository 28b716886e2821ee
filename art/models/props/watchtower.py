# The compound's watch tower (map 2): four storeys of slit windows, 6 x 12 x 6 m.
#   blender -b --python art/models/props/watchtower.py -- content/models/props/watchtower.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("watchtower")
