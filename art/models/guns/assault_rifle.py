"""The assault rifle: a carry handle over the receiver, a triangular front sight, a round
handguard and a curved magazine. The charging handle on the right runs back on every shot."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunparts as gp  # noqa: E402
import vtart  # noqa: E402

body = gp.start()
vtart.box("receiver", size=(0.046, 0.066, 0.3), at=(0, 0.028, 0.05), mat="dark steel", parent=body)
vtart.box("lower", size=(0.042, 0.035, 0.16), at=(0, -0.015, 0.05), mat="dark steel", parent=body)
vtart.cylinder("handguard", radius=0.027, length=0.24, at=(0, 0.034, 0.32), axis="z", mat="olive", parent=body,
               sides=12)
for i in range(4):
    vtart.cylinder(f"guard_rib_{i}", radius=0.028, length=0.006, at=(0, 0.034, 0.23 + i * 0.06), axis="z",
                   mat="polymer black", parent=body, sides=12)
vtart.cylinder("barrel", radius=0.008, length=0.2, at=(0, 0.036, 0.52), axis="z", mat="blued", parent=body, sides=10)
vtart.cylinder("flash_hider", radius=0.012, length=0.04, at=(0, 0.036, 0.63), axis="z", mat="dark steel",
               parent=body, sides=10)
vtart.box("front_post", size=(0.012, 0.06, 0.016), at=(0, 0.07, 0.46), mat="dark steel", parent=body,
          taper=(1.0, 0.6))
vtart.box("front_tip", size=(0.004, 0.012, 0.006), at=(0, 0.104, 0.46), mat="sight dot", parent=body, bevel=0)
# The carry handle: a bar on two posts with the rear sight in it.
vtart.box("handle_bar", size=(0.022, 0.02, 0.17), at=(0, 0.115, 0.03), mat="dark steel", parent=body)
vtart.box("handle_post_back", size=(0.02, 0.05, 0.022), at=(0, 0.085, -0.045), mat="dark steel", parent=body)
vtart.box("handle_post_front", size=(0.02, 0.05, 0.022), at=(0, 0.085, 0.105), mat="dark steel", parent=body)
vtart.box("rear_aperture", size=(0.014, 0.012, 0.01), at=(0, 0.131, -0.035), mat="worn edge", parent=body)
gp.grip("grip", at=(0, -0.055, -0.025), parent=body, size=(0.032, 0.1, 0.046), lean=16)
vtart.box("stock", size=(0.04, 0.07, 0.24), at=(0, 0.005, -0.22), mat="olive", parent=body, taper=(1.0, 1.25))
vtart.box("butt_pad", size=(0.044, 0.1, 0.02), at=(0, -0.005, -0.345), mat="polymer black", parent=body)
vtart.box("buffer", size=(0.03, 0.03, 0.06), at=(0, 0.03, -0.09), mat="dark steel", parent=body)
vtart.box("mag_well", size=(0.036, 0.04, 0.07), at=(0, -0.035, 0.12), mat="dark steel", parent=body)
trigger = gp.trigger_and_guard(body, at=(0, -0.02, 0.03), guard_len=0.06)

bolt = vtart.group("bolt")
vtart.box("charging_handle", size=(0.024, 0.014, 0.016), at=(0.034, 0.045, 0.14), mat="worn edge", parent=bolt)
vtart.box("carrier", size=(0.006, 0.022, 0.05), at=(0.024, 0.03, 0.06), mat="worn edge", parent=bolt, bevel=0)

# The curved magazine: five segments, each a little more forward than the one above it.
mag = vtart.group("magazine")
y, z = -0.06, 0.12
for i in range(5):
    seg = vtart.box(f"mag_{i}", size=(0.026, 0.04, 0.064), at=(0, y, z), mat="olive", parent=mag)
    vtart.rotate(seg, x=-(4 + i * 7))
    y -= 0.036
    z += 0.006 + i * 0.005
vtart.box("mag_base", size=(0.03, 0.012, 0.07), at=(0, y + 0.012, z), mat="polymer black", parent=mag)

gp.points(muzzle=(0, 0.036, 0.652), ejector=(0.026, 0.04, 0.06))
gp.finish()
