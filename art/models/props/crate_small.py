# The breakable crate (combat/Crate), 1 m a side, its origin at its centre.
#   blender -b --python art/models/props/crate_small.py -- content/models/props/crate_small.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.crate(1.0, centred=True)
