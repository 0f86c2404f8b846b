#!/usr/bin/python3
# write_mixed_drawing.py COUNT OUT.dxf [VERSION]
#
# Writes a mixed drawing of COUNT entities with ezdxf (an independent DXF writer), as the drawing of
# the test drawings' benchmark folder was written: lines, circles, arcs, lightweight polylines with
# bulges, texts and references of one block of a circle and a line, on 20 layers, at random places in
# a 10,000 unit square, as a drawing of VERSION (an ezdxf version name, R2018 when not given). The
# same count gives the same drawing. The read benchmarks take the file as
# an argument: `dxf_read_bench OUT.dxf`. Needs Debian's python3-ezdxf (/usr/bin/python3).
import random
import sys

import ezdxf


def main():
    count = int(sys.argv[1])
    out = sys.argv[2]
    rng = random.Random(97)
    doc = ezdxf.new(sys.argv[3] if len(sys.argv) > 3 else "R2018")
    for i in range(20):
        doc.layers.add(f"L{i:02}", color=1 + i % 7)
    block = doc.blocks.new("B1")
    block.add_circle((0, 0), 1.0)
    block.add_line((-1, 0), (1, 0))
    msp = doc.modelspace()
    for i in range(count):
        attribs = {"layer": f"L{i % 20:02}"}
        x, y = rng.uniform(0, 10000), rng.uniform(0, 10000)
        kind = i % 6
        if kind == 0:
            msp.add_line((x, y), (rng.uniform(0, 10000), rng.uniform(0, 10000)), dxfattribs=attribs)
        elif kind == 1:
            msp.add_circle((x, y), rng.uniform(0.5, 40), dxfattribs=attribs)
        elif kind == 2:
            start = rng.uniform(0, 360)
            msp.add_arc((x, y), rng.uniform(0.5, 40), start, start + rng.uniform(5, 180), dxfattribs=attribs)
        elif kind == 3:
            points = [(x + rng.uniform(-10, 10), y + rng.uniform(-10, 10), 0, 0, rng.choice((0, 0.5)))
                      for _ in range(8)]
            msp.add_lwpolyline(points, format="xyseb", dxfattribs=attribs)
        elif kind == 4:
            msp.add_text(f"TEXT {i}", height=2.5, dxfattribs=attribs).set_placement((x, y))
        else:
            msp.add_blockref("B1", (x, y), dxfattribs={**attribs, "rotation": rng.uniform(0, 360)})
    doc.saveas(out)


if __name__ == "__main__":
    main()
