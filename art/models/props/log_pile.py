# A stack of cut logs, 1.5 m a side: three rows of three logs along x with pale cut ends, held by
# four stakes, filling the pile's box collider. The origin is the centre of its foot.
#   blender -b --python art/models/props/log_pile.py -- <out.glb>
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

rng = random.Random(5)
vtart.reset()
S, r = 1.5, 0.25
for row in range(3):
    for k in range(3):
        z = -S / 2 + r + k * 2 * r
        y = r + row * 2 * r
        rr = r * rng.uniform(0.9, 1.0)
        length = S - rng.uniform(0.0, 0.12) - 0.04
        vtart.cylinder("log_%d_%d" % (row, k), rr, length, (0, y, z), axis="x", mat="bark", sides=8, bevel=0.0)
        for e, x in enumerate([-length / 2 - 0.01, length / 2 + 0.01]):
            vtart.cylinder("end_%d_%d_%d" % (row, k, e), rr * 0.85, 0.02, (x, y, z), axis="x", mat="cut wood", sides=8,
                           bevel=0.0, smooth=False)
for e, x in enumerate([-0.45, 0.45]):
    for s, z in enumerate([-S / 2 + 0.04, S / 2 - 0.04]):
        vtart.box("stake_%d_%d" % (e, s), (0.08, S, 0.08), (x, S / 2, z), "timber", bevel=0.01)
vtart.export_prop()
