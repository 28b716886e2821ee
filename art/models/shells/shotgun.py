"""The spent shotgun shell."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import shellparts  # noqa: E402

shellparts.case(0.065, 0.0205, hull="container red")
