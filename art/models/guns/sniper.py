"""The bolt sniper rifle: a walnut stock, a round receiver with the bolt handle sticking out to
the right (it is worked after every shot), a long barrel and a big scope."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
stock = vtart.box("stock", size=(0.048, 0.07, 0.52), at=(0, -0.008, 0.08), mat="walnut", parent=body)
vtart.box("fore_stock", size=(0.044, 0.05, 0.2), at=(0, 0.0, 0.43), mat="walnut", parent=body, taper=(0.9, 0.8))
vtart.box("butt", size=(0.044, 0.11, 0.26), at=(0, -0.03, -0.3), mat="walnut", parent=body, taper=(1.0, 0.6))
vtart.box("butt_pad", size=(0.048, 0.12, 0.02), at=(0, -0.035, -0.44), mat="polymer black", parent=body)
vtart.box("cheek", size=(0.04, 0.03, 0.14), at=(0, 0.04, -0.26), mat="walnut", parent=body)
gp.grip("grip", at=(0, -0.05, -0.04), parent=body, size=(0.034, 0.08, 0.05), lean=22, mat="walnut")
vtart.cylinder("receiver", radius=0.02, length=0.22, at=(0, 0.045, 0.03), axis="z", mat="dark steel", parent=body,
               sides=14)
vtart.cylinder("barrel", radius=0.011, length=0.56, at=(0, 0.045, 0.42), axis="z", mat="blued", parent=body,
               sides=12, radius_end=0.0095)
gp.scope(body, at=(0, 0.115, 0.04), length=0.3, radius=0.021, bell=1.45, mounts=(-0.2, 0.25))
trigger = gp.trigger_and_guard(body, at=(0, -0.02, 0.0), guard_len=0.065)

bolt = vtart.group("bolt")
vtart.cylinder("bolt_body", radius=0.01, length=0.1, at=(0, 0.045, -0.09), axis="z", mat="worn edge", parent=bolt,
               sides=10)
vtart.cylinder("bolt_arm", radius=0.005, length=0.05, at=(0.03, 0.045, -0.08), axis="x", mat="worn edge",
               parent=bolt, sides=8)
vtart.sphere("bolt_knob", radius=0.011, at=(0.058, 0.042, -0.08), mat="dark steel", parent=bolt, segments=10)

mag = vtart.group("magazine")
vtart.box("floor_plate", size=(0.034, 0.02, 0.09), at=(0, -0.05, 0.06), mat="dark steel", parent=mag)

gp.points(muzzle=(0, 0.045, 0.7), ejector=(0.024, 0.05, 0.03))
gp.finish()
