# A blue shipping container of the industrial yard (map 4).
#   blender -b --python art/models/props/container_blue.py -- content/models/props/container_blue.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.container("blue")
