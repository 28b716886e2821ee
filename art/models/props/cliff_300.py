# The still valleys' rock face round the map (maps 5, 6), 300 m long, 6 m tall, 1 m thick.
#   blender -b --python art/models/props/cliff_300.py -- content/models/props/cliff_300.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.cliff(300.0, 6.0, 28)
