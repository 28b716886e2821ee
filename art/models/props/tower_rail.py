# The railing along the front of the vantage tower's platform, 8 m long (x), 1.2 m tall and 0.4 m
# deep (its box collider): a sheet-steel panel between five posts on feet, a top rail and a middle
# rail. The origin is the centre of its foot.
#   blender -b --python art/models/props/tower_rail.py -- <out.glb>
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

vtart.reset()
L, H, T = 8.0, 1.2, 0.4
vtart.slab("panel", (-L / 2 + 0.05, 0.0, -0.06), (L / 2 - 0.05, H - 0.12, 0.06), "concrete dark", bevel=0.01)
for k, x in enumerate(vtart.spaced(5, -L / 2 + 0.08, (L - 0.16) / 4)):
    vtart.box("post_%d" % k, (0.1, H - 0.06, 0.1), (x, (H - 0.06) / 2, 0), "steel", bevel=0.01)
    vtart.slab("foot_%d" % k, (x - 0.08, 0.0, -T / 2), (x + 0.08, 0.06, T / 2), "steel", bevel=0.01)
vtart.cylinder("top_rail", 0.06, L, (0, H - 0.06, 0), axis="x", mat="steel", sides=8)
vtart.cylinder("mid_rail", 0.035, L - 0.1, (0, H * 0.55, -0.08), axis="x", mat="steel", sides=6)
vtart.export_prop()
