"""Humanoid characters for the model scripts under art/models/characters (Blender 3.4, headless).

A character is one mesh skinned to one armature: every body part is a rigid piece weighted
wholly to one bone (cheap to draw, and it never tears), the soldiers' gun is weighted to the right
hand. Bones, in the game's coordinates (x right, y up, z forward), for a 1.8 m figure scaled by
`height / 1.8`:

    Hips (root) - Spine - Chest - Neck - Head
                          Chest - Shoulder.L/R - UpperArm.L/R - Forearm.L/R - Hand.L/R [- Muzzle]
    Hips - Thigh.L/R - Shin.L/R - Foot.L/R

Clips are keyframed bone turns given about the game's axes in the rest frame (a positive turn about
X tips a bone's top forward: a spine leans forward, a hanging leg swings back), plus the root's
offset; each becomes one glTF animation (one NLA track per clip).

    import vtchar
    c = vtchar.Character(height=1.8, arms="rifle")
    c.limb("Thigh.L", ...)                 # parts
    c.clip("walk", 1.0, {0: {...}, 0.5: {...}}, loop=True)
    c.export(budget=5000)
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vtart  # noqa: E402

FPS = 30
g = vtart.g


def _axis_turn(x=0.0, y=0.0, z=0.0):
    """A turn given in degrees about the game's axes (applied x, then y, then z) as a Blender
    quaternion in the armature's frame (Blender's angles are the negated ones, see vtart.rotate)."""
    qx = Quaternion(Vector((1, 0, 0)), math.radians(-x))
    qy = Quaternion(Vector((0, 0, 1)), math.radians(-y))
    qz = Quaternion(Vector((0, 1, 0)), math.radians(-z))
    return qz @ qy @ qx


class Character:
    def __init__(self, height=1.8, bulk=1.0, arms="rifle", hunch=0.0):
        vtart.reset()
        bpy.context.scene.render.fps = FPS
        self.s = height / 1.8
        self.bulk = bulk
        self.bm = bmesh.new()
        self.deform = self.bm.verts.layers.deform.verify()
        self.mats = []
        self.bones = {}
        self._skeleton(arms)

    # ----- skeleton --------------------------------------------------------------------------
    def _p(self, x, y, z):
        return (x * self.s * self.bulk, y * self.s, z * self.s * self.bulk)

    def _two_bone(self, shoulder, target, l1, l2, pole):
        """The elbow of a two-bone chain from `shoulder` reaching `target`, bent towards `pole`."""
        a, t, p = Vector(shoulder), Vector(target), Vector(pole)
        d = t - a
        dist = min(d.length, (l1 + l2) * 0.999)
        d.normalize()
        along = (l1 * l1 - l2 * l2 + dist * dist) / (2 * dist)
        h = math.sqrt(max(l1 * l1 - along * along, 0.0))
        side = p - d * p.dot(d)
        side.normalize()
        return tuple(a + d * along + side * h)

    def _skeleton(self, arms):
        P = self._p
        b = {
            "Hips": (P(0, 0.92, 0), P(0, 1.05, 0), None),
            "Spine": (P(0, 1.05, 0), P(0, 1.22, 0), "Hips"),
            "Chest": (P(0, 1.22, 0), P(0, 1.40, 0), "Spine"),
            "Neck": (P(0, 1.40, 0), P(0, 1.47, 0), "Chest"),
            "Head": (P(0, 1.47, 0), P(0, 1.75, 0), "Neck"),
        }
        for side, sx in (("L", -1), ("R", 1)):
            sh = P(0.20 * sx, 1.40, 0)
            b[f"Shoulder.{side}"] = (P(0.05 * sx, 1.38, 0), sh, "Chest")
            l1, l2 = 0.29 * self.s, 0.27 * self.s
            if arms == "rifle":
                # Both hands on the gun at the hip, its barrel level and forward.
                hand = P(0.10, 1.10, 0.30) if side == "R" else P(0.02, 1.16, 0.58)
                pole = (sx * 0.6, -1.0, -0.3)
            elif arms == "forward":
                hand = P(0.20 * sx, 1.32, 0.52)
                pole = (sx * 0.3, -1.0, 0.0)
            else:
                hand = P(0.22 * sx, 0.86, 0.02)
                pole = (0.0, 0.0, -1.0)
            elbow = self._two_bone(sh, hand, l1, l2, pole)
            d = (Vector(hand) - Vector(elbow)).normalized() * 0.09 * self.s
            b[f"UpperArm.{side}"] = (sh, elbow, f"Shoulder.{side}")
            b[f"Forearm.{side}"] = (elbow, hand, f"UpperArm.{side}")
            b[f"Hand.{side}"] = (hand, tuple(Vector(hand) + d), f"Forearm.{side}")
            b[f"Thigh.{side}"] = (P(0.11 * sx, 0.90, 0), P(0.11 * sx, 0.49, 0.01), "Hips")
            b[f"Shin.{side}"] = (P(0.11 * sx, 0.49, 0.01), P(0.11 * sx, 0.08, 0), f"Thigh.{side}")
            b[f"Foot.{side}"] = (P(0.11 * sx, 0.08, 0), P(0.11 * sx, 0.03, 0.16), f"Shin.{side}")
        self.rest = b

        arm_data = bpy.data.armatures.new("Skeleton")
        self.arm = bpy.data.objects.new("Skeleton", arm_data)
        bpy.context.scene.collection.objects.link(self.arm)
        bpy.context.view_layer.objects.active = self.arm
        self.arm.select_set(True)
        bpy.ops.object.mode_set(mode="EDIT")
        for name, (head, tail, parent) in b.items():
            eb = arm_data.edit_bones.new(name)
            eb.head = g(*head)
            eb.tail = g(*tail)
            eb.roll = 0.0
            if parent:
                eb.parent = arm_data.edit_bones[parent]
                eb.use_connect = False
        bpy.ops.object.mode_set(mode="OBJECT")
        self.group_index = {name: i for i, name in enumerate(b)}

    def add_bone(self, name, head, tail, parent):
        """A bone that holds no part (a muzzle point): its head is the point the game reads."""
        bpy.context.view_layer.objects.active = self.arm
        bpy.ops.object.mode_set(mode="EDIT")
        eb = self.arm.data.edit_bones.new(name)
        eb.head, eb.tail = g(*head), g(*tail)
        eb.parent = self.arm.data.edit_bones[parent]
        eb.use_deform = False
        bpy.ops.object.mode_set(mode="OBJECT")
        self.rest[name] = (head, tail, parent)

    def head(self, bone):
        return self.rest[bone][0]

    def tail(self, bone):
        return self.rest[bone][1]

    # ----- parts -----------------------------------------------------------------------------
    def _mat(self, name):
        m = vtart.material(name)
        if m not in self.mats:
            self.mats.append(m)
        return self.mats.index(m)

    def _piece(self, points, faces, mat, bone):
        vs = [self.bm.verts.new(g(*p)) for p in points]
        group = self.group_index[bone]
        for v in vs:
            v[self.deform][group] = 1.0
        made = []
        for f in faces:
            face = self.bm.faces.new([vs[i] for i in f])
            face.material_index = self._mat(mat)
            made.append(face)
        bmesh.ops.recalc_face_normals(self.bm, faces=made)
        return made

    def limb(self, bone, a, b, w0, d0, w1=None, d1=None, mat="uniform olive", sides=6, twist=0.0):
        """A prism frustum from point a to point b (game coordinates), `w`×`d` across at each
        end (an ellipse of `sides` corners; 4 is a box). Sizes (here and in block and ball) are
        for a 1.8 m figure and scale with the character; points are where they are."""
        w1 = w0 if w1 is None else w1
        d1 = d0 if d1 is None else d1
        k = self.s * self.bulk  # sizes are given for a 1.8 m figure
        w0, d0, w1, d1 = w0 * k, d0 * k, w1 * k, d1 * k
        a, b = Vector(a), Vector(b)
        axis = (b - a).normalized()
        ref = Vector((0, 0, 1)) if abs(axis.z) < 0.9 else Vector((0, 1, 0))
        u = ref.cross(axis).normalized()   # across (width)
        v = axis.cross(u).normalized()     # depth
        pts = []
        for end, (w, d) in ((a, (w0, d0)), (b, (w1, d1))):
            for i in range(sides):
                t = 2 * math.pi * (i + 0.5) / sides + math.radians(twist)
                pts.append(tuple(end + u * (math.cos(t) * w / 2) + v * (math.sin(t) * d / 2)))
        faces = [list(range(sides)), list(range(2 * sides - 1, sides - 1, -1))]
        faces += [[i, (i + 1) % sides, sides + (i + 1) % sides, sides + i] for i in range(sides)]
        return self._piece(pts, faces, mat, bone)

    def block(self, bone, at, size, mat, turn=(0, 0, 0), taper=(1.0, 1.0)):
        """A box of `size` centred at `at`, turned by degrees about the game's axes; `taper`
        scales its top (+y) face in x and z."""
        sx, sy, sz = size[0] * self.s * self.bulk / 2, size[1] * self.s / 2, size[2] * self.s * self.bulk / 2
        rot = _game_matrix(*turn)
        pts = []
        for y in (-sy, sy):
            k = taper if y > 0 else (1.0, 1.0)
            for x, z in ((-sx, -sz), (sx, -sz), (sx, sz), (-sx, sz)):
                p = rot @ Vector((x * k[0], y, z * k[1]))
                pts.append((at[0] + p.x, at[1] + p.y, at[2] + p.z))
        faces = [[0, 1, 2, 3], [7, 6, 5, 4], [0, 4, 5, 1], [1, 5, 6, 2], [2, 6, 7, 3], [3, 7, 4, 0]]
        return self._piece(pts, faces, mat, bone)

    def ball(self, bone, at, radii, mat, segments=8):
        radii = (radii[0] * self.s * self.bulk, radii[1] * self.s, radii[2] * self.s * self.bulk)
        rings = max(segments // 2, 3)
        pts = [(at[0], at[1] - radii[1], at[2])]
        for r in range(1, rings):
            phi = math.pi * r / rings - math.pi / 2
            for i in range(segments):
                t = 2 * math.pi * i / segments
                pts.append((at[0] + radii[0] * math.cos(phi) * math.cos(t), at[1] + radii[1] * math.sin(phi),
                            at[2] + radii[2] * math.cos(phi) * math.sin(t)))
        pts.append((at[0], at[1] + radii[1], at[2]))
        top = len(pts) - 1
        faces = [[0, 1 + (i + 1) % segments, 1 + i] for i in range(segments)]
        for r in range(rings - 2):
            o = 1 + r * segments
            faces += [[o + i, o + (i + 1) % segments, o + segments + (i + 1) % segments, o + segments + i]
                      for i in range(segments)]
        o = 1 + (rings - 2) * segments
        faces += [[o + i, o + (i + 1) % segments, top] for i in range(segments)]
        return self._piece(pts, faces, mat, bone)

    # ----- clips -----------------------------------------------------------------------------
    def lowest(self):
        """The lowest point of the posed body (game y), from the parts and the current pose."""
        names = list(self.group_index)
        pose = self.arm.pose.bones
        skin = {n: pose[n].matrix @ pose[n].bone.matrix_local.inverted() for n in names}
        low = 1e9
        for v in self.bm.verts:
            (group, _), = v[self.deform].items()
            low = min(low, (skin[names[group]] @ v.co).z)
        return low

    def clip(self, name, length, keys, loop=True, ground_from=None, smooth=None, events=None):
        """An action of `length` seconds. `keys` maps a time (seconds) to {bone: (x, y, z)} turns
        in degrees, plus "root": (x, y, z) the hips' offset in metres. Bones a key leaves out are
        at rest there; a loop's end repeats its start. From `ground_from` seconds on, the root's
        height is set so that the body's lowest point lies 1 cm above the ground (a body at rest).
        Keys ease in and out (`smooth`, the default for loops) or run at an even pace. `events`
        maps a name to a time (seconds): the moments the game acts on (a shot, a strike, the body
        reaching the ground), written into the animation's extras as "events"."""
        act = bpy.data.actions.new(name)
        act.use_fake_user = True
        if events:
            act["events"] = {k: float(v) for k, v in events.items()}
        self.arm.animation_data_create()
        # The clips made before are muted meanwhile: each clip's pose is its own.
        for track in self.arm.animation_data.nla_tracks:
            track.mute = True
        self.arm.animation_data.action = act
        times = sorted(keys)
        if loop and abs(times[-1] - length) > 1e-6:
            keys = dict(keys)
            keys[length] = keys[times[0]]
            times.append(length)
        bones = sorted({b for k in keys.values() for b in k if b != "root"} | {"Hips"})
        pose = self.arm.pose.bones
        for t in times:
            frame = round(t * FPS)  # frame 0 is time 0 in the file
            key = keys[t]
            for bone in bones:
                pb = pose[bone]
                pb.rotation_mode = "QUATERNION"
                rest = pb.bone.matrix_local.to_3x3()
                turn = _axis_turn(*key.get(bone, (0, 0, 0))).to_matrix()
                pb.rotation_quaternion = (rest.inverted() @ turn @ rest).to_quaternion()
                pb.keyframe_insert("rotation_quaternion", frame=frame, group=bone)
            off = key.get("root", (0, 0, 0))
            hips = pose["Hips"]
            hips.location = hips.bone.matrix_local.to_3x3().inverted() @ g(*off)
            hips.keyframe_insert("location", frame=frame, group="Hips")
            if ground_from is not None and t >= ground_from - 1e-6:
                # Measured on the keyed pose (the action decides the pose once evaluated).
                bpy.context.scene.frame_set(frame)
                off = (off[0], off[1] + 0.01 - self.lowest(), off[2])
                hips.location = hips.bone.matrix_local.to_3x3().inverted() @ g(*off)
                hips.keyframe_insert("location", frame=frame, group="Hips")
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "BEZIER" if (loop if smooth is None else smooth) else "LINEAR"
        track = self.arm.animation_data.nla_tracks.new()
        track.name = name
        track.strips.new(name, 0, act)
        track.mute = True
        self.arm.animation_data.action = None
        for pb in pose:
            pb.rotation_quaternion = (1, 0, 0, 0)
            pb.location = (0, 0, 0)

    # ----- output ----------------------------------------------------------------------------
    def export(self, budget=5000, name="Body"):
        mesh = bpy.data.meshes.new(name)
        self.bm.normal_update()
        self.bm.to_mesh(mesh)
        self.bm.free()
        for m in self.mats:
            mesh.materials.append(m)
        body = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(body)
        for bone in self.group_index:
            body.vertex_groups.new(name=bone)
        body.parent = self.arm
        mod = body.modifiers.new("skin", "ARMATURE")
        mod.object = self.arm
        for track in self.arm.animation_data.nla_tracks:
            track.mute = False
        bones = len(self.arm.data.bones)
        if bones > 40:
            raise SystemExit(f"{bones} bones, over 40")
        path = vtart.output_path()
        tris = vtart.triangle_count()
        if tris > budget:
            raise SystemExit(f"{path}: {tris} triangles, over the budget of {budget}")
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        bpy.ops.export_scene.gltf(
            filepath=path, export_format="GLB", export_yup=True, export_apply=False,
            export_materials="EXPORT", export_colors=False, export_normals=True, export_texcoords=False,
            export_animations=True, export_skins=True, export_nla_strips=True, export_force_sampling=True,
            export_frame_step=1, export_def_bones=False, export_cameras=False, export_lights=False,
            export_extras=True)
        print(f"vtart: wrote {path} ({tris} triangles, {bones} bones, "
              f"{len(self.arm.animation_data.nla_tracks)} clips)")


def _game_matrix(x=0.0, y=0.0, z=0.0):
    """A turn about the game's axes as a matrix acting on game-coordinate vectors."""
    rx = Matrix.Rotation(math.radians(x), 3, "X")
    ry = Matrix.Rotation(math.radians(y), 3, "Y")
    rz = Matrix.Rotation(math.radians(z), 3, "Z")
    # A positive turn about X takes +Y to +Z, about Y takes +Z to +X, about Z takes +X to +Y: the
    # same formulas as the game's own rotations.
    return rz @ ry @ rx
