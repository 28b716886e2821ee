# The pine of the forested valley (map 3).
#   blender -b --python art/models/props/pine.py -- content/models/props/pine.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.tree("pine")
