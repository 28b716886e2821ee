#!/usr/bin/python3
"""Works out each first-person gun's place in front of the weapon camera so that its outline at
rest fills the screen box of docs/ART.md ("First-person guns") at every aspect, and prints the
"Mesh" transform to put in content/prefabs/guns/<gun>.json. Reads the exported .glb files (no
Blender needed): python3 art/models/lib/place_guns.py [gun ...]"""
import json
import math
import os
import struct
import sys

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FOV = 60.0
ASPECTS = (4 / 3, 16 / 9, 19.5 / 9)
# The gun's box on the screen, as fractions from the left and from the bottom.
BOX = dict(left=0.53, right=0.80, bottom=0.22, top=0.50)
# Turned so that the muzzle points in towards the screen's centre; a little rolled in.
# A pistol shows more of its side than a long gun, which would then cross the screen.
TURN = {"pistol": (-3, -20, -4), "smg": (-2, -14, -4), "shotgun": (-1, -10, -3), "marksman": (-1, -10, -3),
        "sniper": (-1, -10, -3), "heavy_sniper": (-1, -10, -3), "assault_rifle": (-1, -10, -3)}


def read_glb(path):
    data = open(path, "rb").read()
    jlen = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + jlen])
    blen = struct.unpack_from("<I", data, 20 + jlen)[0]
    binary = data[28 + jlen:28 + jlen + blen]
    return doc, binary


def quat_matrix(q):
    x, y, z, w = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def local(node):
    m = np.eye(4)
    if "matrix" in node:
        return np.array(node["matrix"]).reshape(4, 4).T
    s = np.diag(node.get("scale", [1, 1, 1]) + [1])
    r = np.eye(4)
    r[:3, :3] = quat_matrix(node.get("rotation", [0, 0, 0, 1]))
    t = np.eye(4)
    t[:3, 3] = node.get("translation", [0, 0, 0])
    return t @ r @ s @ m


def model_points(path):
    """Every vertex of the model in the game's frame (glTF's z mirrored)."""
    doc, binary = read_glb(path)
    nodes = doc["nodes"]
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    pts = []
    for i, n in enumerate(nodes):
        if "mesh" not in n:
            continue
        m = np.eye(4)
        j = i
        while j is not None:
            m = local(nodes[j]) @ m
            j = parent.get(j)
        for prim in doc["meshes"][n["mesh"]]["primitives"]:
            acc = doc["accessors"][prim["attributes"]["POSITION"]]
            view = doc["bufferViews"][acc["bufferView"]]
            off = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
            v = np.frombuffer(binary, dtype=np.float32, count=acc["count"] * 3, offset=off).reshape(-1, 3)
            h = np.c_[v, np.ones(len(v))] @ m.T
            pts.append(h[:, :3])
    p = np.concatenate(pts)
    p[:, 2] = -p[:, 2]
    return p


def euler(pitch, yaw, roll):
    """The game's euler (yaw * pitch * roll) as a matrix acting on game-frame points."""
    def axis(a, deg):
        c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        x, y, z = a
        return np.array([[c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s],
                         [y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s],
                         [z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)]])
    return axis((0, 1, 0), yaw) @ axis((1, 0, 0), pitch) @ axis((0, 0, 1), roll)


def screen_box(points, pos, turn, aspect):
    p = points @ euler(*turn).T + pos
    t = math.tan(math.radians(FOV / 2))
    x = p[:, 0] / (p[:, 2] * t * aspect)
    y = p[:, 1] / (p[:, 2] * t)
    return (x.min() + 1) / 2, (x.max() + 1) / 2, (y.min() + 1) / 2, (y.max() + 1) / 2


def place(points, turn):
    best = None
    for z in np.arange(0.2, 3.0, 0.01):
        pos = np.array([0.0, 0.0, z])
        for _ in range(30):
            # The narrowest screen sets the right edge, the widest the left one; the bottom is
            # the same for all.
            l, r, b, tp = screen_box(points, pos, turn, ASPECTS[0])
            t = math.tan(math.radians(FOV / 2))
            pos[0] += (BOX["right"] - 0.005 - r) * 2 * z * t * ASPECTS[0] * 0.5
            pos[1] += (BOX["bottom"] + 0.005 - b) * 2 * z * t * 0.5
        ok = True
        for a in ASPECTS:
            l, r, b, tp = screen_box(points, pos, turn, a)
            if l < BOX["left"] or r > BOX["right"] or b < BOX["bottom"] or tp > BOX["top"]:
                ok = False
        if ok:
            return pos, [screen_box(points, pos, turn, a) for a in ASPECTS]
    return best, None


def main():
    guns = sys.argv[1:] or list(TURN)
    for gun in guns:
        pts = model_points(os.path.join(ROOT, "content", "models", "guns", gun + ".glb"))
        pos, boxes = place(pts, TURN[gun])
        if pos is None:
            print(f"{gun}: does not fit")
            continue
        print(f'{gun}: "position": [{pos[0]:.3f}, {pos[1]:.3f}, {pos[2]:.3f}], "rotation": {list(TURN[gun])}')
        for a, bx in zip(ASPECTS, boxes):
            print(f"    aspect {a:.2f}: x {bx[0]:.3f}..{bx[1]:.3f}  y {bx[2]:.3f}..{bx[3]:.3f}")


if __name__ == "__main__":
    main()
