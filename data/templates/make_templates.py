#!/usr/bin/env python3
"""Writes the product's template drawings (Model/*.dxf) as plain ASCII DXF.

Each template is the model space of a small drawing: the block the panels place is made of its
entities, with the drawing's insertion base as the block's origin. Shapes are drawn in colour
ByBlock, so that a placed reference shows the colour the panel gives it (red off, green on).
Run it after changing a shape; the files are committed. The build turns each into the DWG file the
program imports ("Single.dwg" and so on, in the Model folder beside the programs) with the viewer's
own DWG save (src/bin/tools/template_dwg.cpp).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Model")


def pairs(*items):
    return "".join(f"{code}\n{value}\n" for code, value in items)


def line(x1, y1, x2, y2):
    return pairs((0, "LINE"), (8, "0"), (62, 0), (10, x1), (20, y1), (30, 0), (11, x2), (21, y2), (31, 0))


def circle(x, y, r):
    return pairs((0, "CIRCLE"), (8, "0"), (62, 0), (10, x), (20, y), (30, 0), (40, r))


def text(x, y, h, value):
    return pairs((0, "TEXT"), (8, "0"), (62, 0), (10, x), (20, y), (30, 0), (40, h), (1, value))


def attdef(x, y, h, tag, prompt, default, invisible=False):
    return pairs((0, "ATTDEF"), (8, "0"), (62, 0), (10, x), (20, y), (30, 0), (40, h), (1, default),
                 (3, prompt), (2, tag), (70, 1 if invisible else 0))


def rectangle(x1, y1, x2, y2):
    return line(x1, y1, x2, y1) + line(x2, y1, x2, y2) + line(x2, y2, x1, y2) + line(x1, y2, x1, y1)


def drawing(entities):
    header = pairs((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1027"), (9, "$DWGCODEPAGE"),
                   (3, "ANSI_1252"), (9, "$INSBASE"), (10, 0.0), (20, 0.0), (30, 0.0), (0, "ENDSEC"))
    body = pairs((0, "SECTION"), (2, "ENTITIES")) + entities + pairs((0, "ENDSEC"), (0, "EOF"))
    return header + body


TEMPLATES = {
    # One unit's marker: a ring with a cross, centred on the insertion point.
    "Single.dxf": circle(0, 0, 5) + circle(0, 0, 3) + line(-5, 0, 5, 0) + line(0, -5, 0, 5),
    # The counter: a frame with the two counting attributes.
    "TOTALBLK.dxf": rectangle(0, 0, 60, 20) + line(0, 10, 60, 10)
    + text(2, 13, 4, "TOTAL") + attdef(32, 13, 4, "TOTAL", "Total", "0")
    + text(2, 3, 4, "SUBTOTAL") + attdef(32, 3, 4, "SUBTOTAL", "Subtotal", "0"),
    # The media attachment: a small page symbol carrying the URL, the viewer size and its offset.
    "Attachment.dxf": rectangle(0, 0, 8, 10) + line(2, 7, 6, 7) + line(2, 5, 6, 5) + line(2, 3, 6, 3)
    + attdef(10, 0, 2.5, "URL", "URL", "")
    + attdef(10, -3, 2.5, "SIZE", "Size", "", invisible=True)
    + attdef(10, -6, 2.5, "LOCAL", "Offset", "", invisible=True),
    # The path panel's line-number block.
    "线号模版.dxf": attdef(0, 0, 3, "线号", "线号", "")
    + attdef(0, -4, 2, "回路号", "回路号", "", invisible=True)
    + attdef(0, -8, 2, "分支Handle", "分支Handle", "", invisible=True)
    + attdef(0, -12, 2, "分支起始序号", "分支起始序号", "", invisible=True),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, entities in TEMPLATES.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(drawing(entities))
