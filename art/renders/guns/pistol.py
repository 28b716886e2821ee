"""The pistol's picture for the menus (content/textures/guns/pistol.png), from its model."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import gunrender  # noqa: E402

gunrender.render("pistol")
