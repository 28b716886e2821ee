# A red fuel barrel, 0.6 m across and 0.9 m tall, with rims, rolling hoops, a warning label and a
# filler cap. Its origin is its centre: the barrel is a physics prop that explodes and turns about
# its centre.
#   blender -b --python art/models/props/barrel.py -- <out.glb>
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import vtart  # noqa: E402

vtart.reset()
r, h = 0.3, 0.9
vtart.cylinder("drum", r * 0.96, h * 0.96, (0, 0, 0), axis="y", mat="barrel red", sides=16)
for i, y in enumerate([-h / 2 + 0.02, h / 2 - 0.02]):
    vtart.cylinder("rim_%d" % i, r * 0.98, 0.04, (0, y, 0), axis="y", mat="steel", sides=16)
for i, y in enumerate([-h / 6, h / 6]):
    vtart.cylinder("hoop_%d" % i, r, 0.035, (0, y, 0), axis="y", mat="steel", sides=16)
vtart.box("warning", (0.2, 0.16, 0.02), (0, 0.02, -r * 0.96), "warning yellow", bevel=0)
vtart.cylinder("cap", 0.04, 0.03, (0.14, h / 2 - 0.015, 0.06), axis="y", mat="steel", sides=8)
vtart.export_prop()
