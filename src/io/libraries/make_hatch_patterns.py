#!/usr/bin/python3
"""Writes metric_hatch_pattern_text.cpp, the program's built-in hatch pattern library, from the
metric pattern set of python3-ezdxf (MIT licence). That set stores each family's offset in drawing
axes; a pattern file gives it along and across the family's lines, so it is turned back by the
family's angle. The patterns of the library's list that the set lacks are designed below, in the
same form: each family an angle, a base point, the offset to the next line in drawing axes and its
dashes, all in millimetres.

Run: /usr/bin/python3 src/io/libraries/make_hatch_patterns.py > src/io/libraries/metric_hatch_pattern_text.cpp
"""
import math
import sys

from ezdxf.tools._iso_pattern import ISO_PATTERN

LIBRARY_ORDER = """ISO02W100 ISO03W100 ISO04W100 ISO05W100 ISO06W100 ISO07W100 ISO08W100 ISO09W100 ISO10W100
ISO11W100 ISO12W100 ISO13W100 ISO14W100 ISO15W100 ANGLE ANSI31 ANSI32 ANSI33 ANSI34 ANSI35 ANSI36 ANSI37
ANSI38 AR-B816 AR-B816C AR-B88 AR-BRELM AR-BRSTD AR-CONC AR-HBONE AR-PARQ1 AR-RROOF AR-RSHKE AR-SAND
BARBWIRE BLOCKS-01 BLOCKS-02 BOX BOX-OVERLAP BOXJOIN-01 BOXJOIN-02 BRASS BRICK BRSTONE CELTIC-01
CELTIC-02 CELTIC-03 CELTIC-04 CLAY CORK CROSS DASH DOLMIT DOTS EARTH ESCHER FLEX GRASS GRATE HATCH-DOTS
HATCH-SQRS HEX HEXAGONS HEXJOIN-01 HEXJOIN-02 HONEY HOUND INSUL JIS_LC_20 JIS_LC_20A JIS_LC_8 JIS_LC_8A
JIS_RC_10 JIS_RC_15 JIS_RC_18 JIS_RC_30 JIS_STN_1E JIS_STN_2.5 JIS_WOOD LATTICE-01 LATTICE-02 LATTICE-03
LATTICE-04 LATTICE-05 LATTICE-06 LATTICE-07 LINE MAZE-01 MAZE-02 MUDST NET NET3 PLAST PLASTI SACNCR
SCAFFOLD SQUARE STARS STEEL SWAMP TRANS TRI-OVERLAP TRIANG WEATHERBOARD WIRE-FENCE ZIGZAG""".split()


R2 = math.sqrt(2.0)
R3 = math.sqrt(3.0)


def segment_family(angle, start, length, pitch, offset):
    """The copies of one segment `pitch` apart along its line, the lines `offset` apart."""
    return (angle, start, offset, (length, -(pitch - length)))


def square_outline(x, y, side, pitch):
    """A square of `side` at (x, y), repeated on a square grid of `pitch`."""
    return [
        segment_family(0, (x, y), side, pitch, (0, pitch)),
        segment_family(0, (x, y + side), side, pitch, (0, pitch)),
        segment_family(90, (x, y), side, pitch, (pitch, 0)),
        segment_family(90, (x + side, y), side, pitch, (pitch, 0)),
    ]


def triangular(angle, start, length, pitch):
    """A segment at 0, 60 or 120 degrees on the triangular lattice of `pitch`."""
    row = (pitch / 2, pitch * R3 / 2)
    return segment_family(angle, start, length, pitch, row if angle == 0 else (pitch, 0))


def hexagon(side, pitch):
    """A hexagon with flat top and bottom, centred on the points of the triangular lattice."""
    h = side * R3 / 2
    return [
        triangular(0, (-side / 2, h), side, pitch),
        triangular(0, (-side / 2, -h), side, pitch),
        triangular(60, (-side, 0), side, pitch),
        triangular(60, (side / 2, -h), side, pitch),
        triangular(120, (side, 0), side, pitch),
        triangular(120, (-side / 2, -h), side, pitch),
    ]


def woven(angle, offset, crossing, gap, over_first, shift=0.0):
    """Lines crossed every `crossing` along them, broken by `gap` at every other crossing: over
    at the even crossings when `over_first`, under there otherwise."""
    start = -crossing + gap / 2 if over_first else gap / 2
    a = math.radians(angle)
    base = (start * math.cos(a) - shift * math.sin(a), start * math.sin(a) + shift * math.cos(a))
    return (angle, base, offset, (2 * crossing - gap, -gap))


def doubled(families, half_width):
    """Each family as a band of two lines `half_width` either side of it."""
    out = []
    for angle, (x, y), offset, dashes in families:
        a = math.radians(angle)
        for side in (-half_width, half_width):
            out.append((angle, (x - side * math.sin(a), y + side * math.cos(a)), offset, dashes))
    return out


def celtic_diagonal(gap):
    d = 10 / R2
    return [woven(45, (10, 0), d, gap, True), woven(135, (10, 0), d, gap, False)]


def celtic_square(gap):
    return [woven(0, (10, 10), 10, gap, True), woven(90, (10, 10), 10, gap, False)]


def star_of_triangles(side, pitch):
    h = side * R3 / 2
    up = [triangular(0, (0, 0), side, pitch), triangular(60, (0, 0), side, pitch),
          triangular(120, (side, 0), side, pitch)]
    top = 2 * h / 3
    down = [triangular(0, (0, top), side, pitch), triangular(60, (side / 2, top - h), side, pitch),
            triangular(120, (side / 2, top - h), side, pitch)]
    return up + down


OWN_PATTERNS = {
    # A wire every 12.7 with a cross of barbs every 12.7 along it.
    "BARBWIRE": [
        (0, (0, 0), (0, 12.7), ()),
        (45, (-1 / R2, -1 / R2), (12.7, 0), (2, -(12.7 * R2 - 2))),
        (135, (1 / R2, -1 / R2), (12.7, 0), (2, -(12.7 * R2 - 2))),
    ],
    # Blocks 20 by 10 and 40 by 20 in running bond.
    "BLOCKS-01": [(0, (0, 0), (0, 10), ()), (90, (0, 0), (10, 10), (10, -10))],
    "BLOCKS-02": [(0, (0, 0), (0, 20), ()), (90, (0, 0), (20, 20), (20, -20))],
    # Squares of 10 on a grid of 15, and the same squares half a step across them.
    "BOX-OVERLAP": square_outline(0, 0, 10, 15) + square_outline(7.5, 7.5, 10, 15),
    # Squares of 10 on a grid of 15 joined side to side, and also top to bottom.
    "BOXJOIN-01": square_outline(0, 0, 10, 15) + [segment_family(0, (10, 5), 5, 15, (0, 15))],
    "BOXJOIN-02": square_outline(0, 0, 10, 15)
    + [segment_family(0, (10, 5), 5, 15, (0, 15)), segment_family(90, (5, 10), 5, 15, (15, 0))],
    # Knotwork: lines woven over and under, on the diagonals and square, single and as bands.
    "CELTIC-01": celtic_diagonal(2),
    "CELTIC-02": doubled(celtic_diagonal(4), 1),
    "CELTIC-03": celtic_square(2),
    "CELTIC-04": doubled(celtic_square(4), 1),
    # Diagonal hatching with a row of dots between its lines.
    "HATCH-DOTS": [(45, (0, 0), (10, 0), ()), (45, (5, 0), (10, 0), (0, -2.5))],
    # Diagonal hatching with small squares between its lines.
    "HATCH-SQRS": [(45, (0, 0), (20, 0), ())] + square_outline(8.5, -1.5, 3, 10),
    # Hexagons of side 3 on a lattice of 10, joined across their sides; and along all three axes.
    "HEXJOIN-01": hexagon(3, 10) + [triangular(0, (3, 0), 4, 10)],
    "HEXJOIN-02": hexagon(3, 10)
    + [triangular(0, (3, 0), 4, 10), triangular(60, (1.5, 1.5 * R3), 4, 10),
       triangular(120, (-1.5, 1.5 * R3), 4, 10)],
    # Lattices: square and diagonal bands, a grid with its diagonals, a diamond grid with
    # horizontals, a grid with a square at each node, and grids broken where their bars cross.
    "LATTICE-01": doubled([(0, (0, 0), (0, 10), ()), (90, (0, 0), (10, 0), ())], 0.75),
    "LATTICE-02": doubled([(45, (0, 0), (10, 0), ()), (135, (0, 0), (10, 0), ())], 0.75),
    "LATTICE-03": [(0, (0, 0), (0, 10), ()), (90, (0, 0), (10, 0), ()), (45, (0, 0), (10, 0), ()),
                   (135, (0, 0), (10, 0), ())],
    "LATTICE-04": [(45, (0, 0), (10, 0), ()), (135, (0, 0), (10, 0), ()), (0, (0, 0), (0, 10 / 2), ())],
    "LATTICE-05": [(0, (0, 0), (0, 15), ()), (90, (0, 0), (15, 0), ())] + square_outline(-1.5, -1.5, 3, 15),
    "LATTICE-06": [(0, (1, 0), (0, 10), (8, -2)), (90, (0, 1), (10, 0), (8, -2))],
    "LATTICE-07": doubled([(45, (0.5 * R2, 0.5 * R2), (10, 0), (10 / R2 - 1 * R2, -1 * R2)),
                           (135, (-0.5 * R2, 0.5 * R2), (10, 0), (10 / R2 - 1 * R2, -1 * R2))], 0.75),
    # Walls of a maze on a grid of 10, broken at different steps.
    "MAZE-01": [(0, (0, 0), (10, 10), (20, -10)), (90, (0, 0), (20, 10), (10, -20))],
    "MAZE-02": [(0, (0, 0), (10, 10), (30, -10, 10, -10)), (90, (0, 0), (10, 20), (10, -10, 20, -20))],
    # Standards and ledgers 20 apart, each bay braced, the braces alternating.
    "SCAFFOLD": [(0, (0, 0), (0, 20), ()), (90, (0, 0), (20, 0), ()), (45, (0, 0), (40, 0), ()),
                 (135, (0, 0), (40, 0), ())],
    # Triangles of side 10 on a lattice of 15, each overlapped by one pointing down.
    "TRI-OVERLAP": star_of_triangles(10, 15),
    # Boards 10 high, each lapped over the one below, with butt joints 60 apart staggered by 20.
    "WEATHERBOARD": [(0, (0, 0), (0, 10), ()), (0, (0, 8.5), (0, 10), ()), (90, (0, 0), (20, 10), (10, -20))],
    # Chain-link mesh with a line wire every 48.
    "WIRE-FENCE": [(45, (0, 0), (8, 0), ()), (135, (0, 0), (8, 0), ()), (0, (0, 0), (0, 48), ())],
}


def number(value):
    value = round(value, 8)
    if value == 0:
        return "0"
    text = repr(value)
    if text.endswith(".0"):
        text = text[:-2]
    return text


def family_line(angle, origin, offset, dashes):
    radians = math.radians(angle)
    along = offset[0] * math.cos(radians) + offset[1] * math.sin(radians)
    across = -offset[0] * math.sin(radians) + offset[1] * math.cos(radians)
    values = [angle, origin[0], origin[1], along, across] + list(dashes)
    return ", ".join(number(v) for v in values)


def main():
    lines = [
        ";;",
        ";; Metric hatch patterns: lengths in millimetres.",
        ";; The pattern values come from the metric pattern set of ezdxf:",
        ";; Copyright (c) 2020, Manfred Moitzi; MIT License.",
        ";; Permission is hereby granted, free of charge, to any person obtaining a copy of this",
        ";; software and associated documentation files (the \"Software\"), to deal in the Software",
        ";; without restriction, including without limitation the rights to use, copy, modify, merge,",
        ";; publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons",
        ";; to whom the Software is furnished to do so, subject to the following conditions: The above",
        ";; copyright notice and this permission notice shall be included in all copies or substantial",
        ";; portions of the Software. THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.",
        ";;",
    ]
    lines.append(";; The library's own designs:")
    own = sorted(OWN_PATTERNS)
    for i in range(0, len(own), 9):
        lines.append(";;   " + ", ".join(own[i:i + 9]))
    lines.append(";;")
    left_out = []
    for name in LIBRARY_ORDER:
        families = ISO_PATTERN.get(name, OWN_PATTERNS.get(name))
        if families is None:
            left_out.append(name)
            continue
        lines.append(f"*{name},{name}")
        for angle, origin, offset, dashes in families:
            lines.append(family_line(angle, origin, offset, dashes))
    out = sys.stdout
    out.write("// The hatch pattern library the program carries, written by make_hatch_patterns.py.\n")
    out.write("#include \"io/libraries/hatch_pattern_library.hpp\"\n\nnamespace vorn::io {\n\nnamespace {\n\n")
    out.write("constexpr std::string_view kMetricHatchPatterns =\n")
    for line in lines:
        escaped = line.replace("\\", "\\\\").replace("\"", "\\\"")
        out.write(f"    \"{escaped}\\r\\n\"\n")
    out.write("    \"\";\n\n}  // namespace\n\n")
    out.write("std::string_view metric_hatch_pattern_text() { return kMetricHatchPatterns; }\n\n")
    out.write("}  // namespace vorn::io\n")
    sys.stderr.write(f"{len(LIBRARY_ORDER) - len(left_out)} patterns written; left out: {' '.join(left_out)}\n")


main()
