#!/usr/bin/python3
"""mtext_without_width.py OUT.dxf: writes, with ezdxf, a drawing of one MTEXT of nine words, 2.5 high, without a
reference rectangle width (no group 41), above a line 10 long: the case of a text that is not wrapped."""
import sys

import ezdxf


def main() -> int:
    doc = ezdxf.new("R2010")
    space = doc.modelspace()
    text = space.add_mtext("The quick brown fox jumps over the lazy dog", dxfattribs={"char_height": 2.5, "insert": (0, 0)})
    if text.dxf.hasattr("width"):
        text.dxf.discard("width")
    space.add_line((0, -5), (10, -5))
    doc.saveas(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
