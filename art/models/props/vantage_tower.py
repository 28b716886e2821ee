# The still missions' vantage tower (maps 5, 6): concrete, 8 m a side, a stair up its back wall.
#   blender -b --python art/models/props/vantage_tower.py -- content/models/props/vantage_tower.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("vantage_tower")
