# The forested valley's cabin (map 3): log courses on timber walls, 10 x 5 x 8 m.
#   blender -b --python art/models/props/cabin.py -- content/models/props/cabin.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.building("cabin")
