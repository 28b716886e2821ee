# The office's felt roof, 12.6 x 0.3 x 10.6 m.
#   blender -b --python art/models/props/office_roof.py -- content/models/props/office_roof.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.roof("office_roof")
