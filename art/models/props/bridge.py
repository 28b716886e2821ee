# A timber footbridge deck over the river, 5 m wide (x), 0.5 m deep and 10 m long (z), its box
# collider being what the navigation mesh walks: planks across two stringers and a kerb beam on
# each edge. The origin is the centre of its foot.
#   blender -b --python art/models/props/bridge.py -- <out.glb>
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

rng = random.Random(19)
vtart.reset()
W, H, L = 5.0, 0.5, 10.0
for k, x in enumerate([-1.5, 1.5]):
    vtart.slab("stringer_%d" % k, (x - 0.2, 0.0, -L / 2), (x + 0.2, H - 0.12, L / 2), "bark", bevel=0.02)
n = 32
for k in range(n):
    z = -L / 2 + (k + 0.5) * L / n
    vtart.box("plank_%d" % k, (W - 0.5 - rng.uniform(0.0, 0.15), 0.08, L / n - 0.03), (0, H - 0.08, z), "wood", bevel=0)
for k, x in enumerate([-W / 2 + 0.125, W / 2 - 0.125]):
    vtart.slab("kerb_%d" % k, (x - 0.125, H - 0.25, -L / 2), (x + 0.125, H, L / 2), "bark", bevel=0.02)
vtart.export_prop()
