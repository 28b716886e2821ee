"""Shared helpers for the model scripts under art/models (run by Blender 3.4: blender -b --python).

Every function takes the game's coordinates: +X right, +Y up, +Z forward (left-handed), metres.
Blender is right-handed with +Z up; the game's (x, y, z) is Blender's (x, z, y), and the glTF
export with "+Y up" followed by the loader's one conversion (negate Z) brings it back exactly.

    import vtart
    vtart.reset()
    body = vtart.box("body", size=(0.04, 0.12, 0.2), at=(0, 0.05, 0.08), mat="dark steel")
    vtart.empty("muzzle", at=(0, 0.08, 0.19))
    vtart.export()          # writes the .glb named on the command line after "--"

Materials are named by the palette of docs/ART.md ("dark steel", "walnut", "lens glow", ...).
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

# The palette of docs/ART.md, sRGB hex. Entries in EMISSIVE glow with their own colour.
PALETTE = {
    "dark steel": "2B2F33", "worn edge": "5A6068", "blued": "1E2630",
    "polymer black": "1A1B1D", "tan polymer": "A88A5C", "walnut": "6B4326", "olive": "4E5A34",
    "brass": "C8A040", "copper": "B06A3A", "lens glow": "5AC8FF", "sight dot": "FF3A2A",
    "uniform olive": "55603A", "webbing khaki": "8A7A52", "helmet": "3E4A2C", "skin": "C89A78",
    "boots": "2A2622",
    "ghillie green": "4C5A2E", "ghillie light": "6A7040", "hood shadow": "2E3420", "ghillie straw": "C4B27A",
    "sick skin": "8FA27A", "torn cloth": "5C5248", "blood": "7A1414", "zombie eyes": "E8F060",
    "bruised skin": "6E7E5C", "bone": "D8CFB8", "boss eyes": "FF5020",
    "walls": "C9B99A", "roofs": "7A4A32", "wood": "8A6440", "grass": "5E8A3A",
    "foliage": "3F6E2E", "foliage light": "5C8A3A", "bark": "5A4030",
    "snow": "E8EEF2", "ice shadow": "B8C8D8", "pines": "2E4A3A", "timber": "6A4E38",
    "concrete": "8A8C88", "rust": "8A4A2A", "container red": "9A3A2A", "container blue": "2E5A7A",
    "sodium lamp": "FFB850",
    "dry grass": "A89A5A", "rock": "8A8278", "earth": "7A6248", "tower timber": "6A5038",
    "hut thatch": "9A8050",
}
EMISSIVE = {"lens glow", "sight dot", "zombie eyes", "boss eyes", "sodium lamp"}

# Surface feel per palette entry: metal parts are smoother than polymer and wood.
METALLIC = {"dark steel": 0.6, "worn edge": 0.7, "blued": 0.6, "brass": 0.8, "copper": 0.8}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def hex_rgb(hex_colour):
    return tuple(srgb_to_linear(int(hex_colour[i:i + 2], 16) / 255.0) for i in (0, 2, 4))


def g(x, y, z):
    """The game's point (x right, y up, z forward) in Blender's frame."""
    return Vector((x, z, y))


def reset():
    """An empty scene: no objects, meshes, materials or actions left from the start-up file."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for data in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.actions):
        for item in list(data):
            data.remove(item)


def material(name, alpha=1.0):
    """The material of a palette entry (one per name, shared by every part that uses it)."""
    key = name if alpha >= 1.0 else f"{name} {int(alpha * 100)}"
    mat = bpy.data.materials.get(key)
    if mat:
        return mat
    if name not in PALETTE:
        raise KeyError(f"'{name}' is not in the palette of docs/ART.md")
    mat = bpy.data.materials.new(key)
    mat.use_nodes = True
    mat.use_backface_culling = alpha >= 1.0  # exported as one-sided; glass and foliage cards show both faces
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    rgb = hex_rgb(PALETTE[name])
    bsdf.inputs["Base Color"].default_value = (*rgb, alpha)
    bsdf.inputs["Metallic"].default_value = METALLIC.get(name, 0.0)
    bsdf.inputs["Roughness"].default_value = 0.45 if name in METALLIC else 0.8
    if name in EMISSIVE:
        bsdf.inputs["Emission"].default_value = (*rgb, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        mat.blend_method = "BLEND"
    return mat


def _link(obj, parent, at):
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
        obj.matrix_parent_inverse = Matrix.Identity(4)
    obj.location = g(*at)
    return obj


def _finish(obj, mat, bevel, segments, smooth):
    if mat:
        obj.data.materials.append(material(mat) if isinstance(mat, str) else mat)
    if bevel > 0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
        mod.angle_limit = math.radians(35)
        mod.harden_normals = False
    for poly in obj.data.polygons:
        poly.use_smooth = smooth
    if smooth:
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(35)
    return obj


def _mesh_object(name, build):
    mesh = bpy.data.meshes.new(name)
    bm = bmesh.new()
    build(bm)
    bm.to_mesh(mesh)
    bm.free()
    return bpy.data.objects.new(name, mesh)


def box(name, size, at=(0, 0, 0), mat=None, parent=None, bevel=None, segments=1, taper=None):
    """A box of size (x, y, z) centred at `at`. Bevelled by about 2% of its size unless given.
    `taper` (x, y) scales the box's +Z (front) face, for wedges and sloped parts."""
    sx, sy, sz = size

    def build(bm):
        bmesh.ops.create_cube(bm, size=1.0)
        for v in bm.verts:
            # Blender's cube: its y is the game's z.
            x, y, z = v.co
            if taper and y > 0:
                x *= taper[0]
                z *= taper[1]
            v.co = Vector((x * sx, y * sz, z * sy))

    obj = _link(_mesh_object(name, build), parent, at)
    if bevel is None:
        bevel = 0.02 * min(size)
    return _finish(obj, mat, bevel, segments, smooth=False)


def cylinder(name, radius, length, at=(0, 0, 0), axis="z", mat=None, parent=None, sides=12,
             bevel=None, radius_end=None, smooth=True):
    """A cylinder (or a cone frustum with `radius_end`) centred at `at`, along the game's axis
    "x", "y" or "z"."""

    def build(bm):
        bmesh.ops.create_cone(bm, cap_ends=True, segments=sides, radius1=radius,
                              radius2=radius if radius_end is None else radius_end, depth=length)

    obj = _mesh_object(name, build)
    # Blender's cone runs along its z (the game's y); turn it onto the asked axis.
    if axis == "z":
        obj.rotation_euler = (math.radians(-90), 0, 0)
    elif axis == "x":
        obj.rotation_euler = (0, math.radians(90), 0)
    _link(obj, parent, at)
    if bevel is None:
        bevel = 0.02 * min(radius * 2, length)
    return _finish(obj, mat, bevel, 1, smooth)


def sphere(name, radius, at=(0, 0, 0), mat=None, parent=None, segments=10, scale=(1, 1, 1)):
    """A low-poly ball (smooth shaded), scaled by `scale` (x, y, z) for blobs."""

    def build(bm):
        bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=max(segments // 2, 3), radius=radius)

    obj = _link(_mesh_object(name, build), parent, at)
    obj.scale = g(*scale)
    return _finish(obj, mat, 0.0, 1, smooth=True)


def empty(name, at=(0, 0, 0), parent=None):
    """A named point (a node without a mesh): muzzle, ejector, attachment points."""
    obj = bpy.data.objects.new(name, None)
    obj.empty_display_size = 0.02
    return _link(obj, parent, at)


def group(name, at=(0, 0, 0), parent=None):
    """A named node to hang parts on (a gun's "body", a door's hinge)."""
    return empty(name, at, parent)


def rotate(obj, x=0.0, y=0.0, z=0.0):
    """Turns an object by degrees about the game's axes, as the game turns them (a positive turn
    about Y takes +Z towards +X). The frames differ in handedness, so Blender's angles are the
    negated ones. Give one axis per call where the order matters."""
    obj.rotation_mode = "XYZ"
    obj.rotation_euler = (math.radians(-x), math.radians(-z), math.radians(-y))
    return obj


def triangle_count():
    """Triangles of every mesh in the scene with its modifiers applied (what the export writes)."""
    depsgraph = bpy.context.evaluated_depsgraph_get()
    total = 0
    for obj in bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        mesh = obj.evaluated_get(depsgraph).to_mesh()
        total += sum(len(p.vertices) - 2 for p in mesh.polygons)
        obj.evaluated_get(depsgraph).to_mesh_clear()
    return total


def output_path():
    """The file named after "--" on Blender's command line."""
    argv = sys.argv
    if "--" not in argv or argv.index("--") + 1 >= len(argv):
        raise SystemExit("usage: blender -b --python <script> -- <out.glb>")
    return argv[argv.index("--") + 1]


def export(path=None, budget=None, animations=False):
    """Writes the scene as a .glb (+Y up, modifiers applied, named nodes). Refuses a model over
    its triangle budget."""
    path = path or output_path()
    tris = triangle_count()
    if budget is not None and tris > budget:
        raise SystemExit(f"{path}: {tris} triangles, over the budget of {budget}")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True,
        export_materials="EXPORT", export_colors=True, export_normals=True, export_texcoords=True,
        export_animations=animations, export_skins=animations, export_cameras=False,
        export_lights=False, export_extras=False)
    print(f"vtart: wrote {path} ({tris} triangles)")
    return tris


# ----- props ------------------------------------------------------------------------------------
# The maps' props (art/models/props/) stand with the centre of their footprint on the origin and
# keep inside the box their collider holds; these helpers build to extents and report the bounds
# that the scenes' colliders are checked against.

PALETTE.update({
    # shared prop neutrals
    "glass": "1E2A34", "opening": "14120F", "steel": "4A5056", "tyre": "1E1C1A", "scorched": "3A2E26",
    "stone": "7A7E7A", "lichen": "6E7A4A", "cut wood": "C8A070", "sack": "A89A6A", "sack dark": "8E8258",
    "sack light": "B8AA7A", "barrel red": "A02A22", "warning yellow": "E8C040", "stencil": "2A2622",
    # the compound
    "wall trim": "A8957A", "office walls": "D4C6A8", "depot walls": "BFAE8E", "frame white": "EDE6D6",
    "door wood": "6B4A30", "door dark": "5A4030", "roof edge": "5A3424", "battens": "5E4228",
    # the forested valley and the snow
    "dark timber": "4A3828", "log wall": "7A5A3E", "pine bark": "4A3A2C", "pines light": "3E5E48",
    # the industrial yard
    "sheet metal": "6E767A", "sheet trim": "4A5258", "container red dark": "6E2A20",
    "container blue dark": "20405A", "yard steel": "3A3E42",
    # the still valleys
    "concrete dark": "6E706C", "ruin walls": "8E8A80", "rubble": "6E6A62", "grave earth": "3E3428",
    "grave wood": "5C5248",
})
METALLIC.update({"steel": 0.6, "yard steel": 0.6, "barrel red": 0.3, "glass": 0.4})


def slab(name, lo, hi, mat=None, parent=None, bevel=None):
    """A box between two corners (game coordinates)."""
    size = tuple(h - l for l, h in zip(lo, hi))
    at = tuple((l + h) / 2 for l, h in zip(lo, hi))
    return box(name, size, at, mat, parent, bevel=bevel)


def lump(name, size, at=(0, 0, 0), mat=None, parent=None, detail=2, jitter=0.12, smooth=True, rng=None):
    """A rounded, irregular lump (foliage blob, sandbag, grave mound) that fills exactly a box of
    `size` (x, y, z) centred at `at`; `detail` 1 is an icosahedron, 2 its first subdivision."""
    import random
    rng = rng or random

    def build(bm):
        bmesh.ops.create_icosphere(bm, subdivisions=detail, radius=0.5)
        for v in bm.verts:
            v.co *= 1.0 + rng.uniform(-jitter, jitter)
        lo = [min(v.co[i] for v in bm.verts) for i in range(3)]
        hi = [max(v.co[i] for v in bm.verts) for i in range(3)]
        target = (size[0], size[2], size[1])  # Blender's y is the game's z
        for v in bm.verts:
            for i in range(3):
                v.co[i] = (v.co[i] - lo[i]) / (hi[i] - lo[i]) * target[i] - target[i] / 2

    obj = _link(_mesh_object(name, build), parent, at)
    return _finish(obj, mat, 0.0, 1, smooth)


def mesh_part(name, build, at=(0, 0, 0), mat=None, parent=None, bevel=0.0, smooth=False):
    """A part of any shape: `build(bm)` fills a bmesh in Blender's frame (use g() for points)."""
    obj = _link(_mesh_object(name, build), parent, at)
    return _finish(obj, mat, bevel, 1, smooth)


def spaced(count, start, step):
    """count positions from start, step apart."""
    return [start + i * step for i in range(count)]


def bounds():
    """The scene's bounds in game coordinates after modifiers: ((x, y, z) low, (x, y, z) high)."""
    depsgraph = bpy.context.evaluated_depsgraph_get()
    lo = [1e9] * 3
    hi = [-1e9] * 3
    for obj in bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        ev = obj.evaluated_get(depsgraph)
        mesh = ev.to_mesh()
        for v in mesh.vertices:
            w = obj.matrix_world @ v.co
            p = (w.x, w.z, w.y)
            for i in range(3):
                lo[i] = min(lo[i], p[i])
                hi[i] = max(hi[i], p[i])
        ev.to_mesh_clear()
    return tuple(lo), tuple(hi)


def export_prop(budget=1500):
    """export() for a prop, printing its bounds (what its collider in the scenes must hold)."""
    lo, hi = bounds()
    print("vtart: %s bounds x %.3f..%.3f y %.3f..%.3f z %.3f..%.3f" %
          (output_path(), lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]))
    return export(budget=budget)
