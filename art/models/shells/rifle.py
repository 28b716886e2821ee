"""The spent rifle shell."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import shellparts  # noqa: E402

shellparts.case(0.045, 0.0112, neck=0.0065)
