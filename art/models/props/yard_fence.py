# The industrial yard's sheet-metal boundary fence (map 4), 130 m long, 6 m tall, 1 m thick.
#   blender -b --python art/models/props/yard_fence.py -- content/models/props/yard_fence.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.wall(130.0, 6.0, "sheet")
