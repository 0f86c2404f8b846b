"""Writes a drawing that names other files, with Debian's python3-ezdxf.

make_referencing_drawing.py DRAWING REFERENCE PICTURE FONT
  DRAWING    the DXF file written: one line, an external reference "REF" to REFERENCE with an
             insert of it, an IMAGE of PICTURE and a TEXT in a style whose font is FONT.
make_referencing_drawing.py --reference DRAWING
  a drawing of two lines, to be referenced.
make_referencing_drawing.py --picture FILE
  a PNG picture of 2 x 2 pixels.
"""

import struct
import sys
import zlib

import ezdxf


def write_png(path):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_reference(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_line((10, 0), (10, 10))
    doc.saveas(path)


def write_host(path, reference, picture, font):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (0, 5))
    doc.add_xref_def(reference, "REF")
    msp.add_blockref("REF", (0, 0))
    image = doc.add_image_def(filename=picture, size_in_pixel=(2, 2))
    msp.add_image(image, insert=(20, 0), size_in_units=(2, 2))
    doc.styles.new("NAMED", dxfattribs={"font": font})
    msp.add_text("named font", dxfattribs={"style": "NAMED", "height": 1, "insert": (0, 20)})
    doc.saveas(path)


if __name__ == "__main__":
    if sys.argv[1] == "--reference":
        write_reference(sys.argv[2])
    elif sys.argv[1] == "--picture":
        write_png(sys.argv[2])
    else:
        write_host(*sys.argv[1:5])
