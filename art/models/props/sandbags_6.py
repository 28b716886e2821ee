# A 6 m sandbag wall of the compound's courtyard (map 2).
#   blender -b --python art/models/props/sandbags_6.py -- content/models/props/sandbags_6.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.sandbags(6.0)
