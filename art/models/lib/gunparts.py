"""Parts the gun scripts share: sights, grips, trigger guards, scopes and the named points.

A gun's origin is the top of its grip; its barrel runs along the game's +Z. Every gun has the
nodes "body" (the parts that never move, the scope's "scope_lens" among them), "slide" or "bolt",
"magazine", "trigger", "muzzle" and "ejector" (empties), and where it has one "pump". Moving parts
are roots of their own, beside "body", so that the game can draw and move each one by itself."""
import vtart


def grip(name, at, parent, mat="polymer black", size=(0.03, 0.105, 0.045), lean=14):
    g = vtart.box(name, size=size, at=at, mat=mat, parent=parent)
    vtart.rotate(g, x=lean)
    return g


def trigger_and_guard(body, at, guard_len=0.07, mat="dark steel"):
    """The guard (part of the body) around a trigger blade (its own node, returned)."""
    x, y, z = at
    vtart.box("guard_bottom", size=(0.01, 0.006, guard_len), at=(x, y - 0.032, z), mat=mat, parent=body)
    vtart.box("guard_front", size=(0.01, 0.03, 0.006), at=(x, y - 0.018, z + guard_len / 2), mat=mat, parent=body)
    blade = vtart.box("trigger", size=(0.006, 0.022, 0.008), at=(x, y - 0.012, z + 0.004), mat="worn edge")
    vtart.rotate(blade, x=-12)
    return blade


def iron_sights(parent, rear_z, front_z, y, mat="polymer black"):
    vtart.box("rear_sight", size=(0.022, 0.012, 0.01), at=(0, y, rear_z), mat=mat, parent=parent)
    vtart.box("rear_notch", size=(0.006, 0.004, 0.011), at=(0, y + 0.005, rear_z), mat="sight dot", parent=parent,
              bevel=0)
    vtart.box("front_sight", size=(0.006, 0.014, 0.008), at=(0, y + 0.001, front_z), mat=mat, parent=parent)
    vtart.box("front_dot", size=(0.004, 0.004, 0.009), at=(0, y + 0.006, front_z), mat="sight dot", parent=parent,
              bevel=0)


def scope(parent, at, length, radius, bell=1.35, mounts=(-0.3, 0.3), mat="blued"):
    """A tube with bells at both ends, two rings on the receiver, and the glowing rear lens
    ("scope_lens") towards the player."""
    x, y, z = at
    vtart.cylinder("scope_tube", radius=radius, length=length * 0.6, at=at, axis="z", mat=mat, parent=parent, sides=16)
    vtart.cylinder("scope_objective", radius=radius, radius_end=radius * bell, length=length * 0.22,
                   at=(x, y, z + length * 0.41), axis="z", mat=mat, parent=parent, sides=16)
    vtart.cylinder("scope_eyepiece", radius=radius * bell * 0.9, radius_end=radius, length=length * 0.18,
                   at=(x, y, z - length * 0.39), axis="z", mat=mat, parent=parent, sides=16)
    vtart.cylinder("scope_turret", radius=radius * 0.45, length=radius * 1.1, at=(x, y + radius * 1.2, z),
                   axis="y", mat=mat, parent=parent, sides=10)
    for i, f in enumerate(mounts):
        mz = z + f * length
        vtart.box(f"scope_ring_{i}", size=(radius * 1.3, radius * 1.6, 0.014), at=(x, y - radius * 1.2, mz),
                  mat="dark steel", parent=parent)
    vtart.cylinder("scope_lens", radius=radius * bell * 0.72, length=0.003, at=(x, y, z - length * 0.48 - 0.002),
                   axis="z", mat="lens glow", parent=parent, sides=16, bevel=0)
    vtart.cylinder("scope_front_lens", radius=radius * bell * 0.8, length=0.003,
                   at=(x, y, z + length * 0.52 + 0.001), axis="z", mat="lens glow", parent=parent, sides=16, bevel=0)


def points(muzzle, ejector):
    vtart.empty("muzzle", at=muzzle)
    vtart.empty("ejector", at=ejector)


def start():
    vtart.reset()
    return vtart.group("body")


def finish():
    vtart.export(budget=6000)
