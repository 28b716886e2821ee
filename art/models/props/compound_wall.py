# The compound's boundary wall (map 2), 120 m long, 4 m tall, 1 m thick.
#   blender -b --python art/models/props/compound_wall.py -- content/models/props/compound_wall.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.wall(120.0, 4.0, "compound")
