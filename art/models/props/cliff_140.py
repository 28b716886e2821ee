# The forested valley's rock face round the map (map 3), 140 m long, 5 m tall, 1 m thick.
#   blender -b --python art/models/props/cliff_140.py -- content/models/props/cliff_140.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.cliff(140.0, 5.0, 26)
