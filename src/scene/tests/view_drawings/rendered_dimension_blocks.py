#!/usr/bin/python3
"""rendered_dimension_blocks.py DRAWING.dxf OUT.dxf: writes a copy of the drawing in which every model-space
DIMENSION that has no block of its own (no group 2, or one that names no block) gets one made by ezdxf's own
dimension rendering from its definition points and its style, so that ezdxf's drawing add-on, which draws a
dimension from its block only, draws the dimensions a program regenerates. Exits 0 on success."""
import sys

import ezdxf


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    doc = ezdxf.readfile(source)
    for dimension in doc.modelspace().query("DIMENSION"):
        block = dimension.dxf.get("geometry")
        if block is None or block not in doc.blocks:
            dimension.override().render()
    doc.saveas(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
