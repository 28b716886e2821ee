"""The pistol: a squared slide over a short frame, a raked grip with the magazine's base plate
showing under it. The slide runs back on every shot; the magazine drops out in the reload."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
vtart.box("frame", size=(0.028, 0.022, 0.13), at=(0, 0.004, 0.055), mat="polymer black", parent=body)
vtart.box("dust_cover", size=(0.026, 0.012, 0.04), at=(0, -0.004, 0.13), mat="polymer black", parent=body)
gp.grip("grip", at=(0, -0.05, -0.01), parent=body, size=(0.031, 0.11, 0.048), lean=16)
vtart.box("grip_panel_l", size=(0.004, 0.07, 0.034), at=(-0.017, -0.05, -0.012), mat="worn edge", parent=body)
vtart.box("grip_panel_r", size=(0.004, 0.07, 0.034), at=(0.017, -0.05, -0.012), mat="worn edge", parent=body)
vtart.box("beaver_tail", size=(0.026, 0.01, 0.03), at=(0, 0.012, -0.035), mat="polymer black", parent=body)
vtart.cylinder("barrel", radius=0.0075, length=0.02, at=(0, 0.036, 0.158), axis="z", mat="worn edge", parent=body,
               sides=10)
trigger = gp.trigger_and_guard(body, at=(0, 0.0, 0.035), guard_len=0.06)

# The slide: squared, with grooves at the back and the sights on top (they ride with it).
slide = vtart.box("slide", size=(0.03, 0.034, 0.19), at=(0, 0.034, 0.06), mat="worn edge")
for i in range(4):
    vtart.box(f"groove_{i}", size=(0.031, 0.026, 0.003), at=(0, 0.0, -0.07 + i * 0.008), mat="dark steel", parent=slide,
              bevel=0)
vtart.box("port", size=(0.008, 0.012, 0.036), at=(0.012, 0.012, 0.005), mat="dark steel", parent=slide, bevel=0)
gp.iron_sights(slide, rear_z=-0.085, front_z=0.085, y=0.022)

mag = vtart.group("magazine")
m = vtart.box("mag_body", size=(0.022, 0.1, 0.034), at=(0, -0.045, -0.006), mat="blued", parent=mag)
vtart.rotate(m, x=16)
base = vtart.box("mag_base", size=(0.03, 0.012, 0.046), at=(0, -0.108, -0.028), mat="polymer black", parent=mag)
vtart.rotate(base, x=16)

gp.points(muzzle=(0, 0.036, 0.17), ejector=(0.018, 0.046, 0.07))
gp.finish()
