"""The SMG: a boxy receiver with a short shroud, a stubby folding stock and a long straight
magazine ahead of the grip. The cocking handle on top runs back on every shot."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
vtart.box("receiver", size=(0.046, 0.062, 0.27), at=(0, 0.028, 0.08), mat="worn edge", parent=body)
vtart.box("lower", size=(0.04, 0.03, 0.16), at=(0, -0.012, 0.04), mat="polymer black", parent=body)
vtart.cylinder("shroud", radius=0.02, length=0.1, at=(0, 0.032, 0.26), axis="z", mat="polymer black", parent=body,
               sides=12)
for i in range(3):
    vtart.box(f"vent_{i}", size=(0.042, 0.008, 0.014), at=(0, 0.052, 0.235 + i * 0.024), mat="blued", parent=body,
              bevel=0)
vtart.cylinder("barrel", radius=0.009, length=0.05, at=(0, 0.032, 0.33), axis="z", mat="worn edge", parent=body,
               sides=10)
vtart.cylinder("muzzle_nut", radius=0.013, length=0.02, at=(0, 0.032, 0.355), axis="z", mat="dark steel",
               parent=body, sides=10)
gp.grip("grip", at=(0, -0.055, -0.02), parent=body, size=(0.032, 0.1, 0.046), lean=12)
vtart.box("mag_well", size=(0.034, 0.05, 0.05), at=(0, -0.045, 0.1), mat="polymer black", parent=body)
# The stubby stock: two struts and a wide butt pad, close behind the receiver.
vtart.box("stock_top", size=(0.014, 0.014, 0.1), at=(0, 0.035, -0.1), mat="dark steel", parent=body)
vtart.box("stock_low", size=(0.014, 0.014, 0.1), at=(0, -0.01, -0.1), mat="dark steel", parent=body)
vtart.box("butt", size=(0.044, 0.085, 0.022), at=(0, 0.012, -0.155), mat="polymer black", parent=body)
gp.iron_sights(body, rear_z=-0.03, front_z=0.2, y=0.066)
vtart.box("sight_hood", size=(0.026, 0.02, 0.012), at=(0, 0.068, 0.2), mat="dark steel", parent=body)
trigger = gp.trigger_and_guard(body, at=(0, -0.01, 0.025), guard_len=0.06)

bolt = vtart.group("bolt")
vtart.box("cocking_handle", size=(0.016, 0.016, 0.03), at=(0, 0.066, 0.12), mat="worn edge", parent=bolt)
vtart.box("bolt_face", size=(0.006, 0.022, 0.05), at=(0.021, 0.03, 0.1), mat="worn edge", parent=bolt, bevel=0)

mag = vtart.group("magazine")
vtart.box("mag_body", size=(0.026, 0.2, 0.038), at=(0, -0.13, 0.1), mat="blued", parent=mag)
vtart.box("mag_base", size=(0.032, 0.012, 0.046), at=(0, -0.232, 0.1), mat="polymer black", parent=mag)

gp.points(muzzle=(0, 0.032, 0.368), ejector=(0.026, 0.04, 0.1))
gp.finish()
