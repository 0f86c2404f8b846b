#!/usr/bin/python3
"""Writes samples/sample.dxf, the drawing the viewer opens when started without one.

A small floor plan: walls as polylines, doors with their swing arcs, a table block placed four
times, a hatched column, dimensions, a title block with text, on a few coloured layers. Run it
again after changing it (needs Debian's python3-ezdxf); the output is committed.
"""
import pathlib

import ezdxf
from ezdxf.enums import TextEntityAlignment


def main() -> None:
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$INSUNITS"] = 4  # millimetres
    for name, color in (("WALLS", 7), ("DOORS", 3), ("FURNITURE", 5), ("HATCH", 1), ("DIMS", 2), ("TEXT", 4)):
        doc.layers.add(name, color=color)
    msp = doc.modelspace()

    # Outer and inner walls.
    msp.add_lwpolyline([(0, 0), (12000, 0), (12000, 8000), (0, 8000)], close=True, dxfattribs={"layer": "WALLS"})
    msp.add_lwpolyline([(200, 200), (11800, 200), (11800, 7800), (200, 7800)], close=True,
                       dxfattribs={"layer": "WALLS"})
    msp.add_line((6000, 200), (6000, 3000), dxfattribs={"layer": "WALLS"})
    msp.add_line((6000, 4000), (6000, 7800), dxfattribs={"layer": "WALLS"})
    msp.add_line((200, 5000), (4000, 5000), dxfattribs={"layer": "WALLS"})
    msp.add_line((5000, 5000), (6000, 5000), dxfattribs={"layer": "WALLS"})

    # Doors: a leaf and its swing.
    for x, y, start, end in ((6000, 3000, 90, 180), (4000, 5000, 0, 90)):
        msp.add_arc((x, y), 1000, start, end, dxfattribs={"layer": "DOORS"})
    msp.add_line((6000, 3000), (5000, 3000), dxfattribs={"layer": "DOORS"})
    msp.add_line((4000, 5000), (4000, 6000), dxfattribs={"layer": "DOORS"})

    # A table with four chairs, as a block placed four times.
    table = doc.blocks.new("TABLE")
    table.add_lwpolyline([(-600, -400), (600, -400), (600, 400), (-600, 400)], close=True)
    for cx, cy in ((-300, -650), (300, -650), (-300, 650), (300, 650)):
        table.add_circle((cx, cy), 200)
    for x, y, angle in ((8000, 2000, 0), (10000, 2000, 0), (8500, 6000, 90), (2500, 2500, 30)):
        msp.add_blockref("TABLE", (x, y), dxfattribs={"layer": "FURNITURE", "rotation": angle})

    # Columns: a hatched square and a round one.
    column = msp.add_hatch(color=1, dxfattribs={"layer": "HATCH"})
    column.paths.add_polyline_path([(5700, 3600), (6300, 3600), (6300, 4200), (5700, 4200)], is_closed=True)
    msp.add_lwpolyline([(5700, 3600), (6300, 3600), (6300, 4200), (5700, 4200)], close=True,
                       dxfattribs={"layer": "WALLS"})
    msp.add_circle((3000, 6500), 300, dxfattribs={"layer": "WALLS"})
    pattern = msp.add_hatch(color=8, dxfattribs={"layer": "HATCH"})
    pattern.set_pattern_fill("ANSI31", scale=20)
    pattern.paths.add_polyline_path([(6200, 5200), (11600, 5200), (11600, 7600), (6200, 7600)], is_closed=True)

    # Dimensions of the outer walls. The dimension style's sizes are paper sizes: scaled by 1000 for
    # this plan in millimetres, its texts stand 250 high like the room names and its ticks 175; the
    # lengths are written in the drawing units, unscaled.
    scale = {"dimscale": 1000, "dimlfac": 1}
    dim = msp.add_linear_dim(base=(6000, -800), p1=(0, 0), p2=(12000, 0), dxfattribs={"layer": "DIMS"},
                             override=scale)
    dim.render()
    dim = msp.add_linear_dim(base=(12800, 4000), p1=(12000, 0), p2=(12000, 8000), angle=90,
                             dxfattribs={"layer": "DIMS"}, override=scale)
    dim.render()

    # Title and room names.
    msp.add_text("vorn sample plan", height=400, dxfattribs={"layer": "TEXT"}).set_placement(
        (0, 8600), align=TextEntityAlignment.BOTTOM_LEFT)
    for text, x, y in (("Office", 3000, 3500), ("Meeting", 9000, 3500), ("Store", 2000, 6400)):
        msp.add_text(text, height=250, dxfattribs={"layer": "TEXT"}).set_placement(
            (x, y), align=TextEntityAlignment.MIDDLE_CENTER)

    out = pathlib.Path(__file__).with_name("sample.dxf")
    doc.saveas(out)


if __name__ == "__main__":
    main()
