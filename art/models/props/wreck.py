# A burnt-out car along x: a rusted body on flat tyres (one wheel gone to its hub), a cabin with
# its roof pushed in towards the back, the glass gone. 4.2 m long, 1.8 m wide, 1.4 m tall, filling
# its box collider. The origin is the centre of its foot.
#   blender -b --python art/models/props/wreck.py -- <out.glb>
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

vtart.reset()
L, Wd = 4.2, 1.8
vtart.slab("body", (-L / 2, 0.3, -Wd / 2 + 0.05), (L / 2, 0.9, Wd / 2 - 0.05), "rust", bevel=0.06)
vtart.slab("sill", (-L / 2 + 0.3, 0.18, -Wd / 2 + 0.1), (L / 2 - 0.3, 0.32, Wd / 2 - 0.1), "scorched", bevel=0.03)


def cabin(bm):
    vtart.bmesh.ops.create_cube(bm, size=1.0)
    for p in bm.verts:
        top = p.co.z > 0  # Blender's z is up, its y the game's z
        p.co.x = p.co.x * (1.4 if top else 2.3) + (-0.05 if top else 0.0)
        p.co.y = p.co.y * (Wd - 0.3 if top else Wd - 0.12)
        p.co.z = (1.4 - (0.12 if p.co.x < 0 else 0.0)) if top else 0.88


vtart.mesh_part("cabin", cabin, mat="rust", bevel=0.04)
for k, (x, z) in enumerate([(-1.3, -Wd / 2), (1.3, -Wd / 2), (-1.3, Wd / 2)]):
    vtart.cylinder("tyre_%d" % k, 0.34, 0.22, (x, 0.34, z + (0.11 if z < 0 else -0.11)), axis="z", mat="tyre",
                   sides=10)
vtart.cylinder("hub_bare", 0.18, 0.12, (1.3, 0.18, Wd / 2 - 0.1), axis="z", mat="scorched", sides=8)
for k, x in enumerate([-0.6, 0.5]):
    for s, z in enumerate([-Wd / 2 + 0.12, Wd / 2 - 0.12]):
        vtart.box("window_%d_%d" % (k, s), (0.9, 0.38, 0.04), (x, 1.12, z + (-0.02 if z < 0 else 0.02)), "opening",
                  bevel=0)
screen = vtart.box("windscreen", (0.04, 0.4, Wd - 0.5), (1.12, 1.12, 0), "opening", bevel=0)
vtart.rotate(screen, z=30)
vtart.slab("bonnet_scorch", (1.2, 0.88, -0.6), (L / 2 - 0.1, 0.93, 0.6), "scorched", bevel=0)
vtart.export_prop()
