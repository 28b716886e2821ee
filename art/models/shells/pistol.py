"""The spent pistol shell."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import shellparts  # noqa: E402

shellparts.case(0.019, 0.0099)
