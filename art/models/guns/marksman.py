"""The marksman rifle: a long thin barrel past a slim handguard, a small scope, a tan stock and
a straight magazine. The bolt carrier in the port runs back on every shot."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
vtart.box("receiver", size=(0.044, 0.062, 0.28), at=(0, 0.028, 0.06), mat="dark steel", parent=body)
vtart.box("lower", size=(0.04, 0.035, 0.16), at=(0, -0.012, 0.06), mat="tan polymer", parent=body)
vtart.box("handguard", size=(0.048, 0.054, 0.28), at=(0, 0.032, 0.34), mat="tan polymer", parent=body)
for i in range(4):
    vtart.box(f"slot_{i}", size=(0.05, 0.014, 0.03), at=(0, 0.032, 0.25 + i * 0.06), mat="polymer black",
              parent=body, bevel=0)
vtart.cylinder("barrel", radius=0.0085, length=0.36, at=(0, 0.036, 0.66), axis="z", mat="blued", parent=body,
               sides=10)
vtart.cylinder("crown", radius=0.012, length=0.03, at=(0, 0.036, 0.845), axis="z", mat="dark steel", parent=body,
               sides=10)
vtart.box("rail", size=(0.022, 0.008, 0.26), at=(0, 0.063, 0.06), mat="polymer black", parent=body, bevel=0)
gp.scope(body, at=(0, 0.095, 0.06), length=0.16, radius=0.014, bell=1.3)
gp.grip("grip", at=(0, -0.055, -0.02), parent=body, size=(0.032, 0.1, 0.045), lean=14, mat="tan polymer")
vtart.box("stock", size=(0.04, 0.075, 0.22), at=(0, 0.012, -0.2), mat="tan polymer", parent=body, taper=(1.0, 0.8))
vtart.box("cheek", size=(0.036, 0.02, 0.12), at=(0, 0.055, -0.22), mat="tan polymer", parent=body)
vtart.box("butt_pad", size=(0.044, 0.09, 0.018), at=(0, 0.008, -0.315), mat="polymer black", parent=body)
trigger = gp.trigger_and_guard(body, at=(0, -0.015, 0.02), guard_len=0.06)

bolt = vtart.group("bolt")
vtart.box("carrier", size=(0.006, 0.022, 0.06), at=(0.022, 0.03, 0.08), mat="worn edge", parent=bolt, bevel=0)
vtart.box("charging_handle", size=(0.03, 0.01, 0.016), at=(0, 0.05, -0.085), mat="polymer black", parent=bolt)

mag = vtart.group("magazine")
vtart.box("mag_body", size=(0.026, 0.11, 0.06), at=(0, -0.075, 0.11), mat="blued", parent=mag)
vtart.box("mag_base", size=(0.03, 0.01, 0.066), at=(0, -0.133, 0.11), mat="polymer black", parent=mag)

gp.points(muzzle=(0, 0.036, 0.862), ejector=(0.026, 0.035, 0.08))
gp.finish()
