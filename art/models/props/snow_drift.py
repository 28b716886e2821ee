# A drift of snow: a soft mound filling a 1 m x 0.5 m x 1 m box (the scenes scale it per drift),
# with a crust of ice shadow on one side. No collider: drifts are dressing the player walks
# through. The origin is the centre of its foot.
#   blender -b --python art/models/props/snow_drift.py -- <out.glb>
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

rng = random.Random(11)
vtart.reset()


def mound(bm):
    # A dome of rings (Blender's z is up) on a flat foot, each ring wobbled a little.
    import math
    sides, rings = 14, 4
    ring_verts = []
    for r in range(rings):
        a = math.radians(90.0 * r / rings)
        ring = []
        for k in range(sides):
            t = 2 * math.pi * k / sides
            wob = 1.0 + rng.uniform(-0.08, 0.08)
            ring.append(bm.verts.new((0.5 * math.cos(a) * math.cos(t) * wob, 0.5 * math.cos(a) * math.sin(t) * wob,
                                      0.5 * math.sin(a))))
        ring_verts.append(ring)
    top = bm.verts.new((0.0, 0.0, 0.5))
    for r in range(rings - 1):
        for k in range(sides):
            a0, a1 = ring_verts[r][k], ring_verts[r][(k + 1) % sides]
            b0, b1 = ring_verts[r + 1][k], ring_verts[r + 1][(k + 1) % sides]
            bm.faces.new((a0, a1, b1, b0))
    for k in range(sides):
        bm.faces.new((ring_verts[-1][k], ring_verts[-1][(k + 1) % sides], top))
    bm.faces.new(list(reversed(ring_verts[0])))


vtart.mesh_part("drift", mound, mat="snow", smooth=True)
vtart.lump("crust", (0.42, 0.2, 0.3), (0.22, 0.1, 0.2), "ice shadow", jitter=0.08, rng=rng)
vtart.export_prop()
