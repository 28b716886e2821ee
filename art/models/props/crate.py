# The maps' supply crate, 1.2 m a side, standing on its origin.
#   blender -b --python art/models/props/crate.py -- content/models/props/crate.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.crate(1.2)
