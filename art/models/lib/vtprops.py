"""The prop kinds that several models share, each a function that builds one model into the scene
(after vtart.reset()) and exports it: the scripts under art/models/props/ name the variant.

    import vtprops
    vtprops.building("barracks")     # writes the .glb named on Blender's command line

Coordinates, palette and export are vtart's; every prop keeps inside the box its collider holds
in the scenes (vtart.export_prop prints those bounds).
"""
import random

import vtart

# size: width (x), height (y), depth (z); palette names for walls, trim, frames and doors
BUILDINGS = {
    # the compound (map 2)
    "barracks": dict(size=(16, 6, 9), storeys=2, wall="walls", trim="wall trim", frame="wood", door="door wood",
                     windows_long=4, windows_short=2),
    "office": dict(size=(12, 8, 10), storeys=2, wall="office walls", trim="wall trim", frame="frame white",
                   door="door dark", windows_long=4, windows_short=3),
    "depot": dict(size=(10, 5, 14), storeys=1, wall="depot walls", trim="wall trim", frame="wood", door="olive",
                  windows_long=3, windows_short=1, big_door=True),
    "watchtower": dict(size=(6, 12, 6), storeys=4, wall="walls", trim="wall trim", frame="wood", door="door wood",
                       windows_long=1, windows_short=1, slits=True),
    # the forested valley (map 3)
    "cabin": dict(size=(10, 5, 8), storeys=1, wall="log wall", trim="dark timber", frame="bone", door="door dark",
                  windows_long=3, windows_short=2, logs=True),
    "mill": dict(size=(12, 7, 10), storeys=2, wall="timber", trim="dark timber", frame="bone", door="door dark",
                 windows_long=3, windows_short=1, logs=True, big_door=True),
    # the industrial yard (map 4): the doors are on the ends, facing along x towards the yard
    "hangar": dict(size=(14, 9, 16), storeys=1, wall="sheet metal", trim="sheet trim", frame="yard steel",
                   door="rust", windows_long=0, windows_short=0, ribs=True, big_door=True, doors_on_x=True),
    # the still valleys (maps 5, 6)
    "hut": dict(size=(8, 4, 6), storeys=1, wall="earth", trim="tower timber", frame="tower timber",
                door="door dark", windows_long=2, windows_short=1, logs=True),
    "vantage_tower": dict(size=(8, 8, 8), storeys=3, wall="concrete", trim="concrete dark", frame="steel",
                          door="door dark", windows_long=1, windows_short=1, slits=True, stair=True),
    "ruin": dict(size=(10, 6, 4), storeys=2, wall="ruin walls", trim="rubble", frame="opening", door="opening",
                 windows_long=3, windows_short=1, ruined=True),
}


def building(variant):
    """A building of BUILDINGS: walls on a plinth between corner pillars, a row of framed windows per
    storey, doors on the long sides (on the ends for the hangar), a band under the eaves, and per
    style log courses, sheet-metal ribs, slit windows, a stair or scorched ruin. Every part stays
    inside the building's box (width x height x depth), which its collider holds; the roof is a
    model of its own (roof()) on the top of this box."""
    v = BUILDINGS[variant]
    rng = random.Random(len(variant))
    vtart.reset()
    W, H, D = v["size"]
    wall, trim, frame, door = v["wall"], v["trim"], v["frame"], v["door"]

    inset = 0.12  # the wall face sits this far inside the box; frames, pillars and bands reach out to it
    vtart.box("walls", (W - 2 * inset, H - 0.05, D - 2 * inset), (0, (H - 0.05) / 2, 0), wall, bevel=0.03)
    vtart.slab("plinth", (-W / 2, 0, -D / 2), (W / 2, 0.45, D / 2), trim, bevel=0.04)
    vtart.slab("eaves_band", (-W / 2, H - 0.35, -D / 2), (W / 2, H, D / 2), trim, bevel=0.05)
    p = 0.35
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        vtart.box("pillar_%d" % i, (p, H - 0.4, p), (x * (W / 2 - p / 2), (H - 0.4) / 2, z * (D / 2 - p / 2)), trim,
                  bevel=0.04)
    storey = (H - 0.45) / v["storeys"]
    for s in range(1, v["storeys"]):
        y = 0.45 + s * storey
        vtart.slab("floor_band_%d" % s, (-W / 2 + p, y - 0.12, -D / 2 + 0.02), (W / 2 - p, y + 0.12, D / 2 - 0.02), trim,
                   bevel=0.03)

    # The walls' parts are made in the frame of a wall group: along the wall on x, up on y, the wall's
    # outer face on z = 0 and the building inward along +z. Each group turns onto its face.
    FACES = {"s": (0, (0, 0, -D / 2)), "n": (180, (0, 0, D / 2)), "w": (90, (-W / 2, 0, 0)), "e": (-90, (W / 2, 0, 0))}


    def window(name, a, y, group):
        """A framed window centred at a along the wall and y up."""
        w, h = (0.5, 1.0) if v.get("slits") else (1.2, 1.3)
        if v.get("ruined"):
            vtart.box(name + "_hole", (w, h, 0.1), (a, y, 0.08), "opening", group, bevel=0)
            vtart.box(name + "_sill", (w + 0.2, 0.12, 0.12), (a, y - h / 2 - 0.06, 0.06), trim, group, bevel=0)
            return
        # The frame stands out of the wall, the pane a little further and the mullion furthest.
        vtart.box(name + "_frame", (w + 0.2, h + 0.2, 0.09), (a, y, 0.075), frame, group, bevel=0.025)
        vtart.box(name + "_glass", (w, h, 0.085), (a, y, 0.0575), "glass", group, bevel=0)
        vtart.box(name + "_mullion", (0.07, h, 0.1), (a, y, 0.05), frame, group, bevel=0)
        vtart.box(name + "_sill", (w + 0.3, 0.1, 0.14), (a, y - h / 2 - 0.1, 0.07), trim, group, bevel=0)


    big = v.get("big_door")
    for face, (turn, at) in FACES.items():
        group = vtart.group("wall_" + face, at)
        vtart.rotate(group, y=turn)
        on_x = face in "we"
        length = D if on_x else W
        count = v["windows_short"] if on_x else v["windows_long"]
        has_door = on_x == bool(v.get("doors_on_x"))
        if v.get("logs"):
            # Horizontal log courses standing out of the timber walls.
            for k, y in enumerate(vtart.spaced(int((H - 1.0) / 0.7), 0.9, 0.7)):
                vtart.box("log_%s_%d" % (face, k), (length - 2 * p, 0.12, 0.08), (0, y, 0.08), trim, group, bevel=0.02)
        if v.get("ribs"):
            n = 6 if on_x else 5
            for k, a in enumerate(vtart.spaced(n, -length / 2 + length / (n + 1), length / (n + 1))):
                if has_door and abs(a) < 3.4:
                    continue
                vtart.box("rib_%s_%d" % (face, k), (0.18, H - 0.9, 0.1), (a, 0.45 + (H - 0.9) / 2, 0.05), trim, group,
                          bevel=0.02)
        for s in range(v["storeys"]):
            y = 0.45 + s * storey + storey * 0.55
            slots = vtart.spaced(count, -length / 2 + length / (count + 1), length / (count + 1)) if count else []
            for k, a in enumerate(slots):
                if has_door and s == 0 and abs(a) < (3.6 if big else 2.0):
                    continue  # the door stands here
                window("window_%s_%d_%d" % (face, s, k), a, y, group)
        if has_door:
            dw, dh = (min(6.0, length * 0.45), min(H - 1.4, 5.0)) if big else (1.3, 2.3)
            vtart.box("door_%s_frame" % face, (dw + 0.3, dh + 0.15, 0.09), (0, (dh + 0.15) / 2, 0.075), frame, group,
                      bevel=0.03)
            vtart.box("door_%s" % face, (dw, dh, 0.115), (0, dh / 2, 0.0725), door, group, bevel=0.02)
            if big:
                vtart.box("door_%s_seam" % face, (0.06, dh, 0.1), (0, dh / 2, 0.05), frame, group, bevel=0)
                for k, y in enumerate([dh * 0.33, dh * 0.66]):
                    vtart.box("door_%s_rail_%d" % (face, k), (dw, 0.1, 0.1), (0, y, 0.05), frame, group, bevel=0)
            else:
                vtart.box("door_%s_step" % face, (dw + 0.6, 0.15, 0.2), (0, 0.075, 0.1), trim, group, bevel=0.02)
                vtart.box("door_%s_handle" % face, (0.12, 0.05, 0.08), (dw * 0.35, 1.05, 0.05), frame, group, bevel=0)
    if v.get("stair"):
        # A stair climbing the back wall to the platform, drawn on the wall's face.
        steps = 14
        for k in range(steps):
            y = 0.45 + (H - 0.8) * (k + 0.5) / steps
            x = -W / 2 + p + 0.4 + (W - 2 * p - 0.8) * k / steps
            vtart.box("stair_%d" % k, (0.45, 0.12, 0.1), (x, y, D / 2 - 0.05), trim, bevel=0.015)
    if v.get("ruined"):
        # Scorched and broken patches on the walls, rubble along the foot.
        for k in range(6):
            x = rng.uniform(-W / 2 + 1, W / 2 - 1)
            y = rng.uniform(1.0, H - 1.0)
            z = -D / 2 + 0.04 if k % 2 else D / 2 - 0.04
            vtart.box("scorch_%d" % k, (rng.uniform(0.6, 1.6), rng.uniform(0.4, 1.0), 0.06), (x, y, z), "opening",
                      bevel=0)
        for k in range(5):
            sx, sy = rng.uniform(0.4, 0.9), rng.uniform(0.25, 0.45)
            x = rng.uniform(-W / 2 + 0.6, W / 2 - 0.6)
            z = (-D / 2 + sx / 2) if k % 2 else (D / 2 - sx / 2)
            vtart.lump("rubble_%d" % k, (sx, sy, sx), (x, sy / 2, z), trim, detail=1, jitter=0.2, smooth=False, rng=rng)
    return vtart.export_prop(budget=3000)


ROOFS = {
    "barracks_roof": dict(size=(16.6, 9.6), cover="roofs", edge="roof edge", kind="felt"),
    "office_roof": dict(size=(12.6, 10.6), cover="roofs", edge="wall trim", kind="felt"),
    "depot_roof": dict(size=(10.6, 14.6), cover="roofs", edge="roof edge", kind="felt"),
    "watchtower_roof": dict(size=(6.6, 6.6), cover="roofs", edge="roof edge", kind="felt"),
    "cabin_roof": dict(size=(10.6, 8.6), cover="bark", edge="dark timber", kind="boards"),
    "mill_roof": dict(size=(12.6, 10.6), cover="bark", edge="dark timber", kind="boards"),
    "hangar_roof": dict(size=(14.6, 16.6), cover="rust", edge="scorched", kind="ribs"),
}


def roof(variant):
    """A flat roof of ROOFS: a deck with its covering (felt with seams and a hatch, timber boards,
    or ribbed sheet) and a fascia all round standing a little proud of it, inside the roof's slab
    box (width x 0.3 m x depth) that its collider holds; the origin is the slab's underside."""
    v = ROOFS[variant]
    vtart.reset()
    W, D = v["size"]
    T = 0.3
    cover, edge = v["cover"], v["edge"]
    vtart.slab("deck", (-W / 2 + 0.08, 0, -D / 2 + 0.08), (W / 2 - 0.08, 0.2, D / 2 - 0.08), cover, bevel=0.02)
    vtart.slab("fascia_s", (-W / 2, 0.02, -D / 2), (W / 2, T, -D / 2 + 0.1), edge, bevel=0.02)
    vtart.slab("fascia_n", (-W / 2, 0.02, D / 2 - 0.1), (W / 2, T, D / 2), edge, bevel=0.02)
    vtart.slab("fascia_w", (-W / 2, 0.02, -D / 2 + 0.1), (-W / 2 + 0.1, T, D / 2 - 0.1), edge, bevel=0.02)
    vtart.slab("fascia_e", (W / 2 - 0.1, 0.02, -D / 2 + 0.1), (W / 2, T, D / 2 - 0.1), edge, bevel=0.02)
    if v["kind"] == "ribs":
        n = 14
        for k, x in enumerate(vtart.spaced(n, -W / 2 + W / (n + 1), W / (n + 1))):
            vtart.slab("rib_%d" % k, (x - 0.06, 0.2, -D / 2 + 0.1), (x + 0.06, T - 0.02, D / 2 - 0.1), edge, bevel=0.015)
    elif v["kind"] == "boards":
        n = int(D / 0.9)
        for k, z in enumerate(vtart.spaced(n, -D / 2 + 0.55, (D - 1.1) / (n - 1))):
            vtart.slab("board_%d" % k, (-W / 2 + 0.12, 0.2, z - 0.3), (W / 2 - 0.12, 0.26, z + 0.3), edge, bevel=0.015)
    else:
        n = int(W / 2.2)
        for k, x in enumerate(vtart.spaced(n, -W / 2 + 1.1, (W - 2.2) / (n - 1))):
            vtart.slab("seam_%d" % k, (x - 0.05, 0.2, -D / 2 + 0.12), (x + 0.05, 0.25, D / 2 - 0.12), edge, bevel=0.01)
        vtart.slab("hatch", (-0.6, 0.2, -0.6), (0.6, 0.28, 0.6), edge, bevel=0.02)
    return vtart.export_prop()


def container(colour):
    """A shipping container, 6 m long (x), 2.6 m tall and 2.5 m wide, "red" or "blue": ribbed side
    walls, corner posts, top and bottom rails, double doors with locking bars and handles at the
    +x end, rust streaks."""
    paint, shade = {"red": ("container red", "container red dark"), "blue": ("container blue", "container blue dark")}[colour]
    rng = random.Random(1)
    vtart.reset()
    L, H, Wd = 6.0, 2.6, 2.5
    vtart.slab("shell", (-L / 2 + 0.1, 0.12, -Wd / 2 + 0.08), (L / 2 - 0.1, H - 0.12, Wd / 2 - 0.08), paint, bevel=0.02)
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        vtart.box("post_%d" % i, (0.16, H, 0.16), (x * (L / 2 - 0.08), H / 2, z * (Wd / 2 - 0.08)), "yard steel",
                  bevel=0.02)
    for i, y in enumerate([0.06, H - 0.06]):
        for j, z in enumerate([-Wd / 2 + 0.07, Wd / 2 - 0.07]):
            vtart.box("rail_%d_%d" % (i, j), (L - 0.3, 0.12, 0.14), (0, y, z), shade, bevel=0.015)
        for j, x in enumerate([-L / 2 + 0.07, L / 2 - 0.07]):
            vtart.box("end_rail_%d_%d" % (i, j), (0.14, 0.12, Wd - 0.3), (x, y, 0), shade, bevel=0.015)
    n = 13
    for side, z in enumerate([-Wd / 2 + 0.04, Wd / 2 - 0.04]):
        for k, x in enumerate(vtart.spaced(n, -L / 2 + 0.45, (L - 0.9) / (n - 1))):
            vtart.box("rib_%d_%d" % (side, k), (0.16, H - 0.34, 0.08), (x, H / 2, z), shade, bevel=0)
    x = L / 2 - 0.04
    vtart.box("door_seam", (0.08, H - 0.3, 0.04), (x, H / 2, 0), "yard steel", bevel=0)
    for k, z in enumerate([-0.85, -0.35, 0.35, 0.85]):
        vtart.cylinder("lock_bar_%d" % k, 0.03, H - 0.4, (x, H / 2, z), axis="y", mat="yard steel", sides=6)
        vtart.box("handle_%d" % k, (0.06, 0.05, 0.22), (x, 1.1, z - 0.1), "yard steel", bevel=0)
    for k in range(5):
        xx = rng.uniform(-L / 2 + 0.6, L / 2 - 0.6)
        vtart.box("streak_%d" % k, (rng.uniform(0.2, 0.5), rng.uniform(0.3, 0.8), Wd - 0.02), (xx, H - 0.5, 0), "rust",
                  bevel=0)
    return vtart.export_prop()


def crate(s=1.2, centred=False):
    """A wooden crate of side s: planked faces inside a frame of battens, a diagonal brace front
    and back, a stencilled mark on each side. Centred, the origin is the crate's centre (a crate
    that physics moves or breaks turns about it), else the middle of its foot."""
    base = -s / 2 if centred else 0.0
    vtart.reset()

    t = 0.09 * s / 1.2  # batten thickness
    inset = 0.03 * s / 1.2
    mid = base + s / 2
    vtart.box("body", (s - 2 * inset,) * 3, (0, mid, 0), "wood", bevel=0.01)
    h = s / 2 - t / 2
    for i, (x, z) in enumerate([(-h, -h), (h, -h), (h, h), (-h, h)]):
        vtart.box("batten_v%d" % i, (t, s, t), (x, mid, z), "battens", bevel=0.012)
    for i, y in enumerate([base + t / 2, base + s - t / 2]):
        for j, z in enumerate([-h, h]):
            vtart.box("batten_x%d" % (2 * i + j), (s - 2 * t, t, t), (0, y, z), "battens", bevel=0.012)
        for j, x in enumerate([-h, h]):
            vtart.box("batten_z%d" % (2 * i + j), (t, t, s - 2 * t), (x, y, 0), "battens", bevel=0.012)
    diagonal = 2 ** 0.5 * (s - 2 * t)
    for i, z in enumerate([-h + 0.005, h - 0.005]):
        brace = vtart.box("brace_%d" % i, (diagonal * 0.98, t * 0.9, t * 0.8), (0, mid, z), "battens", bevel=0.01)
        vtart.rotate(brace, z=45)
    for i, x in enumerate([-s / 2 + inset + 0.004, s / 2 - inset - 0.004]):
        vtart.box("mark_%d" % i, (0.01, s * 0.16, s * 0.4), (x, base + s * 0.55, 0), "stencil", bevel=0)
    return vtart.export_prop()


def sandbags(L):
    """A low sandbag wall of length L along x, 1.2 m tall and 0.5 m thick: four courses of bags in
    a running bond with half bags at the ends, filling the wall's box collider."""
    rng = random.Random(int(L * 10))
    vtart.reset()
    colours = ["sack", "sack dark", "sack light"]
    courses, T, bag = 4, 0.5, 0.75
    h = 1.2 / courses
    for c in range(courses):
        n = int(round(L / bag))
        step = L / n
        offset = step / 2 if c % 2 else 0.0
        y = c * h + h / 2
        for k in range(n):
            x = -L / 2 + step / 2 + k * step + offset
            lo, hi = max(x - step / 2, -L / 2), min(x + step / 2, L / 2)
            if hi - lo < 0.2:
                continue
            vtart.lump("bag_%d_%d" % (c, k), (hi - lo, h, T * rng.uniform(0.94, 1.0)), ((lo + hi) / 2, y, 0),
                       colours[(c + k) % 3], detail=1, jitter=0.05, rng=rng)
        if c % 2:
            vtart.lump("bag_%d_end" % c, (step / 2, h, T * 0.97), (-L / 2 + step / 4, y, 0), colours[c % 3], detail=1,
                       jitter=0.05, rng=rng)
    return vtart.export_prop()


def tree(kind):
    """A tree whose trunk is its capsule collider (0.25 m radius from the ground to 3 m; the node
    is named "trunk") with foliage above it that shots pass through: "broadleaf" (a crown of leaf
    blobs from 2.4 m to 5.6 m and two limbs) or "pine" (four stacked cones)."""
    rng = random.Random(7)
    vtart.reset()
    if kind == "pine":
        vtart.cylinder("trunk", 0.25, 3.4, (0, 1.7, 0), axis="y", mat="pine bark", sides=8, radius_end=0.16)
        tiers = [(1.6, 1.4, 2.2), (1.3, 2.4, 2.0), (1.0, 3.4, 1.8), (0.65, 4.4, 1.6)]
        for k, (r, y, h) in enumerate(tiers):
            vtart.cylinder("tier_%d" % k, r, h, (0, y + h / 2, 0), axis="y", mat="pines" if k % 2 == 0 else "pines light",
                           sides=9, radius_end=0.05, bevel=0.0, smooth=False)
    else:
        vtart.cylinder("trunk", 0.25, 3.2, (0, 1.6, 0), axis="y", mat="bark", sides=8, radius_end=0.17)
        limb = vtart.cylinder("limb_0", 0.09, 1.3, (0.35, 2.9, 0.1), axis="y", mat="bark", sides=6, bevel=0.0)
        vtart.rotate(limb, z=-40)
        limb = vtart.cylinder("limb_1", 0.08, 1.1, (-0.3, 3.1, -0.15), axis="y", mat="bark", sides=6, bevel=0.0)
        vtart.rotate(limb, z=40)
        blobs = [((2.2, 2.0, 2.2), (0, 4.3, 0)), ((1.6, 1.5, 1.6), (0.65, 3.5, 0.3)), ((1.5, 1.4, 1.5), (-0.7, 3.6, -0.2)),
                 ((1.4, 1.3, 1.4), (0.1, 3.3, -0.75)), ((1.5, 1.4, 1.5), (-0.1, 4.9, 0.7))]
        for k, (size, at) in enumerate(blobs):
            vtart.lump("crown_%d" % k, size, at, "foliage" if k % 2 == 0 else "foliage light", jitter=0.12, smooth=False,
                       rng=rng)
    return vtart.export_prop()


def grave(kind):
    """A grave: a long mound of dug earth with a leaning headstone ("stone") or a wooden cross
    ("cross") at its head, real size, without collider (low dressing the dead climb out of)."""
    rng = random.Random(13)
    vtart.reset()
    vtart.lump("mound", (1.1, 0.4, 2.2), (0, 0.2, 0.2), "grave earth", jitter=0.1, smooth=False, rng=rng)
    if kind == "stone":
        stone = vtart.group("headstone", (0, 0, -1.0))
        vtart.rotate(stone, x=-8)
        vtart.box("slab", (0.7, 0.85, 0.16), (0, 0.42, 0), "stone", stone, bevel=0.03)
        vtart.cylinder("top", 0.35, 0.16, (0, 0.85, 0), axis="z", mat="stone", parent=stone, sides=10, bevel=0.02,
                       smooth=False)
    else:
        cross = vtart.group("cross", (0, 0, -1.0))
        vtart.rotate(cross, z=6)
        vtart.box("post", (0.12, 1.1, 0.1), (0, 0.5, 0), "grave wood", cross, bevel=0.015)
        vtart.box("bar", (0.6, 0.1, 0.1), (0, 0.8, 0), "grave wood", cross, bevel=0.015)
    return vtart.export_prop()



def wall(length, height, kind):
    """A boundary wall along x, `length` long, `height` tall and 1 m thick (the map's edge box):
    "compound" (rendered block panels between pilasters, a plinth and a coping) or "sheet"
    (sheet panels between steel posts, a rib mid-bay on both faces, a top rail)."""
    vtart.reset()
    L, H, T = length, height, 1.0
    if kind == "compound":
        bays = int(round(L / 6.0))
        post, panel, trim, cap = 0.7, 0.8, "wall trim", "concrete"
        vtart.slab("plinth", (-L / 2, 0, -T / 2), (L / 2, 0.4, T / 2), trim, bevel=0.04)
        vtart.slab("coping", (-L / 2, H - 0.25, -T / 2), (L / 2, H, T / 2), cap, bevel=0.05)
        vtart.slab("panels", (-L / 2, 0.4, -panel / 2), (L / 2, H - 0.25, panel / 2), "walls", bevel=0)
        for k, x in enumerate(vtart.spaced(bays + 1, -L / 2 + post / 2, (L - post) / bays)):
            vtart.box("pilaster_%d" % k, (post, H - 0.65, T), (x, 0.4 + (H - 0.65) / 2, 0), trim, bevel=0.04)
    else:
        bays = int(round(L / 8.0))
        post = 0.3
        vtart.slab("sheet", (-L / 2, 0.1, -0.3), (L / 2, H - 0.2, 0.3), "sheet metal", bevel=0)
        vtart.slab("top_rail", (-L / 2, H - 0.2, -0.35), (L / 2, H, 0.35), "yard steel", bevel=0.03)
        vtart.slab("foot", (-L / 2, 0, -T / 2), (L / 2, 0.1, T / 2), "concrete dark", bevel=0)
        step = (L - post) / bays
        for k, x in enumerate(vtart.spaced(bays + 1, -L / 2 + post / 2, step)):
            vtart.box("post_%d" % k, (post, H, T), (x, H / 2, 0), "yard steel", bevel=0.03)
            if k == bays:
                break
            for side, z in enumerate([-0.33, 0.33]):
                vtart.box("rib_%d_%d" % (k, side), (0.3, H - 0.5, 0.06), (x + step / 2, H / 2, z), "sheet trim", bevel=0)
    return vtart.export_prop()


def cliff(length, height, blocks):
    """A rock face along x, `length` long, `height` tall and 1 m thick (a map's edge box): a row of
    `blocks` chamfered boulders of uneven length in front of a rock core, each filling its share
    of the box, their corners and edges broken back by a few tens of centimetres."""
    rng = random.Random(int(length))
    vtart.reset()
    T = 1.0
    # A core behind the boulders, so the notches between them show rock and not the sky.
    vtart.slab("core", (-length / 2, 0, -0.3), (length / 2, height - 0.25, 0.3), "rock", bevel=0)
    cuts = [0.0] + [(k + rng.uniform(-0.3, 0.3)) / blocks for k in range(1, blocks)] + [1.0]
    for k in range(blocks):
        x0, x1 = -length / 2 + cuts[k] * length, -length / 2 + cuts[k + 1] * length
        size = (x1 - x0, height, T)

        def block(bm, size=size):
            vtart.bmesh.ops.create_cube(bm, size=1.0)
            vtart.bmesh.ops.subdivide_edges(bm, edges=bm.edges[:], cuts=1, use_grid_fill=True)
            extent = (size[0], size[2], size[1])  # Blender's frame: y is the game's z, z is up
            for v in bm.verts:
                c = v.co.copy()
                on = [abs(c[i]) > 0.49 for i in range(3)]
                pull = {3: 0.35, 2: 0.18, 1: 0.0, 0: 0.0}[sum(on)] + rng.uniform(0.0, 0.1)
                for i in range(3):
                    p = c[i] * extent[i]
                    if on[i] and not (i == 2 and c[i] < 0):  # the foot stays flat on the ground
                        p -= (pull if c[i] > 0 else -pull) * (0.5 if i == 1 else 1.0)
                    v.co[i] = p
            # Back to exactly its share of the box, standing on the ground.
            lo = [min(v.co[i] for v in bm.verts) for i in range(3)]
            hi = [max(v.co[i] for v in bm.verts) for i in range(3)]
            for v in bm.verts:
                for i in range(3):
                    t = (v.co[i] - lo[i]) / (hi[i] - lo[i])
                    v.co[i] = t * extent[i] if i == 2 else (t - 0.5) * extent[i]

        vtart.mesh_part("block_%d" % k, block, ((x0 + x1) / 2, 0, 0), "rock" if k % 3 else "stone")
    return vtart.export_prop()


# The yard's guard hut (map 4): each part is an object of its own in the scene, with its own box
# collider, so each is a model of its own, centred on the object: size (x, y, z), the axis the wall
# runs along, and whether it has a window.
GUARD_HUT = {
    "guard_hut_wall_w": dict(size=(0.3, 3.0, 4.3), along="z", window=True),
    "guard_hut_wall_n": dict(size=(4.3, 3.0, 0.3), along="x", window=True),
    "guard_hut_jamb": dict(size=(0.3, 3.0, 1.2), along="z", window=False),
}


def guard_hut_wall(variant):
    """A concrete wall of the guard hut: a darker foot and coping, the face a little inside the box
    between them, and (for the long walls) a steel-framed window through it with a pane, a mullion
    and a sill on both faces. Centred on its object; every part stays in the collider's box."""
    v = GUARD_HUT[variant]
    vtart.reset()
    sx, sy, sz = v["size"]
    along_x = v["along"] == "x"
    L, T = (sx, sz) if along_x else (sz, sx)
    H = sy

    def part(name, u0, y0, t0, u1, y1, t1, mat, bevel=0.015):
        # u runs along the wall, t through it; both centred on the object
        if along_x:
            return vtart.slab(name, (u0, y0 - H / 2, t0), (u1, y1 - H / 2, t1), mat, bevel=bevel)
        return vtart.slab(name, (t0, y0 - H / 2, u0), (t1, y1 - H / 2, u1), mat, bevel=bevel)

    f = 0.03  # the face sits this far inside the box; foot, coping and frames reach out to it
    part("foot", -L / 2, 0, -T / 2, L / 2, 0.3, T / 2, "concrete dark", 0.02)
    part("coping", -L / 2, H - 0.15, -T / 2, L / 2, H, T / 2, "concrete dark", 0.02)
    if not v["window"]:
        part("face", -L / 2, 0.3, -T / 2 + f, L / 2, H - 0.15, T / 2 - f, "concrete", 0.0)
        # a steel edge on the door side, where the sliding door runs past
        part("edge", -L / 2, 0.3, -T / 2, -L / 2 + 0.06, H - 0.15, T / 2, "yard steel", 0.0)
        part("edge_b", L / 2 - 0.06, 0.3, -T / 2, L / 2, H - 0.15, T / 2, "yard steel", 0.0)
        return vtart.export_prop()
    w, y0, y1 = 1.4, 1.0, 2.2  # the window: width, sill and head heights
    part("face_below", -L / 2, 0.3, -T / 2 + f, L / 2, y0, T / 2 - f, "concrete", 0.0)
    part("face_above", -L / 2, y1, -T / 2 + f, L / 2, H - 0.15, T / 2 - f, "concrete", 0.0)
    part("face_left", -L / 2, y0, -T / 2 + f, -w / 2, y1, T / 2 - f, "concrete", 0.0)
    part("face_right", w / 2, y0, -T / 2 + f, L / 2, y1, T / 2 - f, "concrete", 0.0)
    k = 0.07  # frame width
    part("frame_bottom", -w / 2, y0, -T / 2 + 0.05, w / 2, y0 + k, T / 2 - 0.05, "yard steel", 0.0)
    part("frame_top", -w / 2, y1 - k, -T / 2 + 0.05, w / 2, y1, T / 2 - 0.05, "yard steel", 0.0)
    part("frame_left", -w / 2, y0 + k, -T / 2 + 0.05, -w / 2 + k, y1 - k, T / 2 - 0.05, "yard steel", 0.0)
    part("frame_right", w / 2 - k, y0 + k, -T / 2 + 0.05, w / 2, y1 - k, T / 2 - 0.05, "yard steel", 0.0)
    part("pane", -w / 2 + k, y0 + k, -0.015, w / 2 - k, y1 - k, 0.015, "glass", 0.0)
    part("mullion", -0.03, y0 + k, -0.04, 0.03, y1 - k, 0.04, "yard steel", 0.0)
    part("transom", -w / 2 + k, 1.75, -0.04, w / 2 - k, 1.8, 0.04, "yard steel", 0.0)
    part("sill", -w / 2 - 0.08, y0 - 0.06, -T / 2, w / 2 + 0.08, y0, T / 2, "concrete dark", 0.01)
    return vtart.export_prop()


def guard_hut_lintel():
    """The concrete beam over the hut's doorway (0.3 x 0.4 x 2 m, centred), with the steel track
    the sliding door hangs from along its outer face (+x)."""
    vtart.reset()
    vtart.slab("beam", (-0.15, -0.2, -1.0), (0.12, 0.2, 1.0), "concrete dark", bevel=0.02)
    vtart.slab("track", (0.12, -0.2, -1.0), (0.15, -0.08, 1.0), "yard steel", bevel=0.005)
    vtart.slab("track_lip", (0.12, 0.12, -1.0), (0.15, 0.2, 1.0), "yard steel", bevel=0.005)
    for k, z in enumerate((-0.9, 0.0, 0.9)):
        vtart.cylinder("bolt_%d" % k, 0.025, 0.02, (0.14, -0.14, z), axis="x", mat="steel", sides=6)
    return vtart.export_prop()


def guard_hut_roof():
    """The hut's flat roof slab (4.8 x 0.3 x 4.8 m, centred): a concrete deck with a felt covering,
    a steel fascia all round and a drip edge, inside the slab's box."""
    vtart.reset()
    W, T = 4.8, 0.3
    vtart.slab("deck", (-W / 2 + 0.08, -T / 2, -W / 2 + 0.08), (W / 2 - 0.08, T / 2 - 0.08, W / 2 - 0.08),
               "concrete dark", bevel=0.02)
    vtart.slab("fascia_s", (-W / 2, -T / 2, -W / 2), (W / 2, T / 2, -W / 2 + 0.08), "sheet trim", bevel=0.01)
    vtart.slab("fascia_n", (-W / 2, -T / 2, W / 2 - 0.08), (W / 2, T / 2, W / 2), "sheet trim", bevel=0.01)
    vtart.slab("fascia_w", (-W / 2, -T / 2, -W / 2 + 0.08), (-W / 2 + 0.08, T / 2, W / 2 - 0.08), "sheet trim",
               bevel=0.0)
    vtart.slab("fascia_e", (W / 2 - 0.08, -T / 2, -W / 2 + 0.08), (W / 2, T / 2, W / 2 - 0.08), "sheet trim",
               bevel=0.0)
    for k, x in enumerate(vtart.spaced(4, -1.65, 1.1)):
        vtart.slab("seam_%d" % k, (x - 0.04, T / 2 - 0.08, -W / 2 + 0.1), (x + 0.04, T / 2 - 0.04, W / 2 - 0.1),
                   "yard steel", bevel=0.008)
    vtart.slab("vent", (0.9, T / 2 - 0.08, 0.9), (1.3, T / 2 - 0.01, 1.3), "yard steel", bevel=0.01)
    return vtart.export_prop()


def guard_hut_floor():
    """The hut's concrete floor (3.8 x 0.06 x 4 m, centred), cast in four bays."""
    vtart.reset()
    h = 0.03
    for i, x in enumerate((-0.95, 0.95)):
        for j, z in enumerate((-1.0, 1.0)):
            vtart.slab("bay_%d%d" % (i, j), (x - 0.94, -h, z - 0.99), (x + 0.94, h, z + 0.99), "concrete", bevel=0.0)
    vtart.slab("joint_x", (-1.9, -h, -0.01), (1.9, h - 0.01, 0.01), "concrete dark")
    vtart.slab("joint_z", (-0.01, -h, -2.0), (0.01, h - 0.01, 2.0), "concrete dark")
    return vtart.export_prop()


def guard_hut_door():
    """The hut's sliding door (0.12 x 2.6 x 2 m, centred on the door object, which the door logic
    slides along z): a rust steel leaf in a darker frame, pressed ribs, a pull handle on both faces
    and the rollers at its top, all inside the door's box."""
    vtart.reset()
    t, H, W = 0.12, 2.6, 2.0
    vtart.slab("leaf", (-0.03, -H / 2 + 0.05, -W / 2 + 0.06), (0.03, H / 2 - 0.14, W / 2 - 0.06), "rust", bevel=0.01)
    vtart.slab("frame_bottom", (-0.04, -H / 2, -W / 2), (0.04, -H / 2 + 0.08, W / 2), "yard steel", bevel=0.0)
    vtart.slab("frame_top", (-0.04, H / 2 - 0.2, -W / 2), (0.04, H / 2 - 0.12, W / 2), "yard steel", bevel=0.0)
    vtart.slab("frame_left", (-0.04, -H / 2 + 0.08, -W / 2), (0.04, H / 2 - 0.2, -W / 2 + 0.08), "yard steel",
               bevel=0.0)
    vtart.slab("frame_right", (-0.04, -H / 2 + 0.08, W / 2 - 0.08), (0.04, H / 2 - 0.2, W / 2), "yard steel",
               bevel=0.0)
    for k, y in enumerate(vtart.spaced(4, -0.75, 0.5)):
        vtart.slab("rib_%d" % k, (-0.045, y - 0.04, -W / 2 + 0.14), (0.045, y + 0.04, W / 2 - 0.14), "rust", bevel=0.01)
    vtart.slab("brace", (-0.04, 0.55, -W / 2 + 0.1), (0.04, 0.63, W / 2 - 0.1), "yard steel", bevel=0.01)
    for side, s in (("out", 1), ("in", -1)):
        x0, x1 = sorted((s * 0.045, s * t / 2))
        vtart.slab("handle_%s" % side, (x0, -0.25, 0.65), (x1, 0.25, 0.7), "steel", bevel=0.0)
    for k, z in enumerate((-0.7, 0.7)):
        vtart.slab("hanger_%d" % k, (-0.02, H / 2 - 0.14, z - 0.06), (0.02, H / 2 - 0.06, z + 0.06), "yard steel", bevel=0.0)
        vtart.cylinder("roller_%d" % k, 0.06, 0.06, (0.0, H / 2 - 0.06, z), axis="x", mat="steel", sides=8)
    return vtart.export_prop()
