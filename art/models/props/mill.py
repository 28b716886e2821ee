# The forested valley's mill (map 3): two storeys of timber with a wide door, 12 x 7 x 10 m.
#   blender -b --python art/models/props/mill.py -- content/models/props/mill.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("mill")
