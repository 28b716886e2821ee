# A red shipping container of the industrial yard (map 4).
#   blender -b --python art/models/props/container_red.py -- content/models/props/container_red.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.container("red")
