"""Pictures of the guns for the menus (the briefing's loadout, the main menu's hero): the exported
model seen from its right side, orthographic, centred and filling the picture with a small margin,
on a transparent background. Rendered with Cycles on the CPU, so no display is needed."""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still names numpy.bool, which Debian's numpy 1.24 no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
WIDTH, HEIGHT = 768, 288  # the pictures' size (8:3, what the menus' frames hold)
MARGIN = 0.06


def output_path():
    argv = sys.argv
    return argv[argv.index("--") + 1]


def render(gun):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=os.path.join(ROOT, "content", "models", "guns", gun + ".glb"))
    lo = Vector((1e9, 1e9, 1e9))
    hi = Vector((-1e9, -1e9, -1e9))
    for obj in bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        for corner in obj.bound_box:
            w = obj.matrix_world @ Vector(corner)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    centre = (lo + hi) / 2
    size = hi - lo
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 32
    scene.cycles.use_denoising = False  # Debian's Blender is built without the denoiser
    scene.render.resolution_x, scene.render.resolution_y = WIDTH, HEIGHT
    scene.render.film_transparent = True
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.view_settings.view_transform = "Standard"

    cam_data = bpy.data.cameras.new("camera")
    cam_data.type = "ORTHO"
    aspect = WIDTH / HEIGHT
    # Blender's frame: the barrel runs along +Y, up is +Z; the camera looks at the right side (+X).
    cam_data.ortho_scale = max(size.y, size.z * aspect) * (1 + 2 * MARGIN)
    cam = bpy.data.objects.new("camera", cam_data)
    scene.collection.objects.link(cam)
    cam.location = centre + Vector((3.0, 0, 0))
    cam.rotation_euler = (math.radians(90), 0, math.radians(90))
    scene.camera = cam

    def light(name, rotation, energy):
        data = bpy.data.lights.new(name, "SUN")
        data.energy = energy
        obj = bpy.data.objects.new(name, data)
        obj.rotation_euler = tuple(math.radians(a) for a in rotation)
        scene.collection.objects.link(obj)

    light("key", (40, 0, 120), 4.0)     # from the upper front right
    light("fill", (70, 0, 30), 1.5)
    light("rim", (-60, 0, 90), 2.0)     # from behind, edging the top
    world = bpy.data.worlds.new("world")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.35, 0.37, 0.4, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.8
    scene.world = world
    out = output_path()
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)
    print(f"vtart: wrote {out} ({WIDTH}x{HEIGHT})")
