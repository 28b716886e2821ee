# A grave with a headstone, for the zombie nights.
#   blender -b --python art/models/props/grave_stone.py -- content/models/props/grave_stone.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.grave("stone")
