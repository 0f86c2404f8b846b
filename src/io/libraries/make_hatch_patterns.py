#!/usr/bin/python3
"""Writes metric_hatch_pattern_text.cpp, the program's built-in hatch pattern library, from the
metric pattern set of python3-ezdxf (MIT licence). That set stores each family's offset in drawing
axes; a pattern file gives it along and across the family's lines, so it is turned back by the
family's angle. Patterns of the library's list that the set lacks are left out (see README.md).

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
    left_out = []
    for name in LIBRARY_ORDER:
        families = ISO_PATTERN.get(name)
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
