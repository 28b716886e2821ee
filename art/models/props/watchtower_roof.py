# The watch tower's felt roof, 6.6 x 0.3 x 6.6 m.
#   blender -b --python art/models/props/watchtower_roof.py -- content/models/props/watchtower_roof.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.roof("watchtower_roof")
