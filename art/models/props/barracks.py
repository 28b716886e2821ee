# The compound's barracks (map 2): two storeys, 16 x 6 x 9 m, a door on each long side.
#   blender -b --python art/models/props/barracks.py -- content/models/props/barracks.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("barracks")
