# The compound's depot (map 2): one storey with a wide olive vehicle door, 10 x 5 x 14 m.
#   blender -b --python art/models/props/depot.py -- content/models/props/depot.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("depot")
