"""The pump shotgun: a thick barrel over its tube, a ribbed walnut pump that runs back and forth
after every shot, a plain receiver and a walnut stock. Loaded shell by shell through the tube."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
vtart.box("receiver", size=(0.05, 0.07, 0.2), at=(0, 0.03, 0.03), mat="dark steel", parent=body)
vtart.box("port", size=(0.006, 0.026, 0.06), at=(0.024, 0.045, 0.05), mat="blued", parent=body, bevel=0)
vtart.cylinder("barrel", radius=0.017, length=0.52, at=(0, 0.05, 0.39), axis="z", mat="blued", parent=body, sides=14)
vtart.box("rib", size=(0.01, 0.006, 0.5), at=(0, 0.069, 0.39), mat="dark steel", parent=body, bevel=0)
vtart.sphere("bead", radius=0.004, at=(0, 0.074, 0.64), mat="brass", parent=body, segments=6)
vtart.cylinder("barrel_band", radius=0.02, length=0.02, at=(0, 0.036, 0.56), axis="z", mat="dark steel", parent=body)
stock = vtart.box("stock", size=(0.042, 0.07, 0.3), at=(0, -0.025, -0.2), mat="walnut", parent=body,
                  taper=(1.0, 0.8))
vtart.rotate(stock, x=-6)
vtart.box("wrist", size=(0.036, 0.05, 0.08), at=(0, 0.0, -0.07), mat="walnut", parent=body)
vtart.box("butt_pad", size=(0.046, 0.1, 0.02), at=(0, -0.04, -0.355), mat="polymer black", parent=body)
vtart.rotate(vtart.box("comb", size=(0.036, 0.03, 0.18), at=(0, 0.02, -0.24), mat="walnut", parent=body), x=-3)
trigger = gp.trigger_and_guard(body, at=(0, -0.01, 0.0), guard_len=0.07)

# The tube under the barrel: the shells' magazine (it stays; the gun is loaded through it).
mag = vtart.group("magazine")
vtart.cylinder("tube", radius=0.013, length=0.44, at=(0, 0.016, 0.35), axis="z", mat="dark steel", parent=mag)
vtart.cylinder("tube_cap", radius=0.015, length=0.03, at=(0, 0.016, 0.585), axis="z", mat="worn edge", parent=mag)

pump = vtart.group("pump")
vtart.cylinder("fore_end", radius=0.026, length=0.15, at=(0, 0.022, 0.27), axis="z", mat="walnut", parent=pump,
               sides=12, smooth=False)
for i in range(5):
    vtart.cylinder(f"ridge_{i}", radius=0.0275, length=0.008, at=(0, 0.022, 0.21 + i * 0.03), axis="z",
                   mat="walnut", parent=pump, sides=12, smooth=False)
vtart.box("action_bar", size=(0.006, 0.008, 0.15), at=(0.02, 0.03, 0.14), mat="worn edge", parent=pump, bevel=0)

bolt = vtart.group("bolt")
vtart.box("breech_bolt", size=(0.008, 0.02, 0.05), at=(0.022, 0.045, 0.05), mat="worn edge", parent=bolt, bevel=0)

gp.points(muzzle=(0, 0.05, 0.65), ejector=(0.03, 0.05, 0.05))
gp.finish()
