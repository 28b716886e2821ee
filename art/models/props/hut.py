# A still valley's hut (map 5): earth walls with timber courses, 8 x 4 x 6 m.
#   blender -b --python art/models/props/hut.py -- content/models/props/hut.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("hut")
