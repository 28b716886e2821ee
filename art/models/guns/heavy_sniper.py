"""The heavy sniper rifle: a long slab receiver, a fat barrel ending in a big slotted muzzle
brake, a bipod folded under the barrel, a big scope and a heavy magazine. The bolt handle on the
right runs back after every shot."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
vtart.box("receiver", size=(0.06, 0.08, 0.46), at=(0, 0.03, 0.06), mat="dark steel", parent=body)
vtart.box("upper_rail", size=(0.03, 0.012, 0.4), at=(0, 0.076, 0.06), mat="polymer black", parent=body, bevel=0)
vtart.cylinder("barrel", radius=0.017, length=0.62, at=(0, 0.045, 0.6), axis="z", mat="blued", parent=body, sides=14)
brake = vtart.box("brake", size=(0.06, 0.045, 0.1), at=(0, 0.045, 0.955), mat="dark steel", parent=body)
for i in range(3):
    vtart.box(f"brake_port_{i}", size=(0.064, 0.028, 0.014), at=(0, 0.045, 0.925 + i * 0.028), mat="polymer black",
              parent=body, bevel=0)
for side in (-1, 1):
    leg = vtart.cylinder(f"bipod_leg_{'lr'[side > 0]}", radius=0.006, length=0.3, at=(side * 0.018, 0.005, 0.62),
                         axis="z", mat="polymer black", parent=body, sides=8)
    vtart.box(f"bipod_foot_{'lr'[side > 0]}", size=(0.016, 0.01, 0.02), at=(side * 0.018, 0.005, 0.775),
              mat="polymer black", parent=body)
vtart.box("bipod_clamp", size=(0.05, 0.02, 0.03), at=(0, 0.02, 0.47), mat="polymer black", parent=body)
gp.scope(body, at=(0, 0.125, 0.05), length=0.34, radius=0.025, bell=1.45, mounts=(-0.2, 0.25))
gp.grip("grip", at=(0, -0.06, -0.04), parent=body, size=(0.036, 0.11, 0.05), lean=12)
vtart.box("stock", size=(0.05, 0.1, 0.28), at=(0, 0.0, -0.32), mat="polymer black", parent=body)
vtart.box("stock_gap", size=(0.052, 0.045, 0.16), at=(0, -0.005, -0.3), mat="dark steel", parent=body, bevel=0)
vtart.box("cheek", size=(0.046, 0.03, 0.16), at=(0, 0.065, -0.3), mat="dark steel", parent=body)
vtart.box("butt_pad", size=(0.054, 0.13, 0.025), at=(0, -0.005, -0.47), mat="polymer black", parent=body)
trigger = gp.trigger_and_guard(body, at=(0, -0.02, 0.0), guard_len=0.07)

bolt = vtart.group("bolt")
vtart.cylinder("bolt_arm", radius=0.006, length=0.06, at=(0.055, 0.05, -0.12), axis="x", mat="worn edge",
               parent=bolt, sides=8)
vtart.sphere("bolt_knob", radius=0.014, at=(0.09, 0.046, -0.12), mat="polymer black", parent=bolt, segments=10)

mag = vtart.group("magazine")
vtart.box("mag_body", size=(0.04, 0.12, 0.1), at=(0, -0.06, 0.14), mat="blued", parent=mag)
vtart.box("mag_base", size=(0.046, 0.014, 0.106), at=(0, -0.124, 0.14), mat="polymer black", parent=mag)

gp.points(muzzle=(0, 0.045, 1.01), ejector=(0.032, 0.05, 0.05))
gp.finish()
