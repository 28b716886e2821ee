# The broadleaf tree of the compound, the yard and the still valleys.
#   blender -b --python art/models/props/broadleaf.py -- content/models/props/broadleaf.glb
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtprops  # noqa: E402

vtprops.tree("broadleaf")
