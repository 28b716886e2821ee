# The depot's felt roof, 10.6 x 0.3 x 14.6 m.
#   blender -b --python art/models/props/depot_roof.py -- content/models/props/depot_roof.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.roof("depot_roof")
