"""Spent shells at their calibre's size (metres), lying along the game's +Z, centred on their
origin: a brass case with a rim at the back; a shotgun shell is a red hull on a brass head."""
import vtart


def case(length, diameter, neck=None, hull=None):
    vtart.reset()
    r = diameter / 2
    if hull:
        head = length * 0.3
        vtart.cylinder("head", radius=r, length=head, at=(0, 0, -length / 2 + head / 2), axis="z", mat="brass",
                       sides=10, bevel=0)
        vtart.cylinder("hull", radius=r * 0.97, length=length - head, at=(0, 0, head / 2), axis="z", mat=hull,
                       sides=10, bevel=0)
    else:
        body = length * (0.75 if neck else 1.0)
        vtart.cylinder("case", radius=r, length=body, at=(0, 0, -length / 2 + body / 2), axis="z", mat="brass",
                       sides=10, bevel=0)
        if neck:
            vtart.cylinder("neck", radius=r, radius_end=neck / 2, length=length - body,
                           at=(0, 0, length / 2 - (length - body) / 2), axis="z", mat="brass", sides=10, bevel=0)
    vtart.cylinder("rim", radius=r * 1.08, length=length * 0.06, at=(0, 0, -length / 2 + length * 0.03), axis="z",
                   mat="copper", sides=10, bevel=0)
    vtart.export(budget=200)
