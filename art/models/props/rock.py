# A boulder filling a 1 m box (the scenes scale it per rock): a chamfered block with broken faces
# and its corners pulled in, so that what is drawn fills its box collider, with a patch of lichen
# on top. The origin is the centre of its foot.
#   blender -b --python art/models/props/rock.py -- <out.glb> [seed]
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

args = sys.argv[sys.argv.index("--") + 1:]
rng = random.Random(int(args[1]) if len(args) > 1 else 3)
vtart.reset()


def block(bm):
    vtart.bmesh.ops.create_cube(bm, size=1.0)
    vtart.bmesh.ops.subdivide_edges(bm, edges=bm.edges[:], cuts=2, use_grid_fill=True)
    for vert in bm.verts:
        c = vert.co.copy()
        corner = sum(1 for i in range(3) if abs(c[i]) > 0.49)
        vert.co = c * (1.0 - {3: 0.28, 2: 0.12, 1: 0.03, 0: 0.0}[corner] - rng.uniform(0.0, 0.08))
        if c.z < -0.49:
            vert.co.z = -0.5  # a flat foot on the ground
    # Fit back to the unit box, standing on the origin (Blender's z is up).
    lo = [min(p.co[i] for p in bm.verts) for i in range(3)]
    hi = [max(p.co[i] for p in bm.verts) for i in range(3)]
    for p in bm.verts:
        for i in range(3):
            t = (p.co[i] - lo[i]) / (hi[i] - lo[i])
            p.co[i] = t if i == 2 else t - 0.5


vtart.mesh_part("boulder", block, mat="rock")
vtart.lump("lichen", (0.5, 0.08, 0.4), (0.1, 0.94, -0.05), "lichen", detail=1, jitter=0.1, smooth=False, rng=rng)
vtart.export_prop()
