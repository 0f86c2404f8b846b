"""Writes the test pictures of the picture decoders into a folder, each with the RGBA8 bytes that the
tool which wrote it reads back ("<name>.rgba", and "<name>.size" holding "width height").

ImageMagick writes most formats and exports their pixels raw; PIL writes the formats ImageMagick
lacks here; farbfeld and OpenEXR, which neither writes, are written by hand with their raw pixels."""
import os
import struct
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
W, H = 37, 23


def path(name):
    return os.path.join(out, name)


def master(alpha):
    img = Image.new("RGBA", (W, H))
    for y in range(H):
        for x in range(W):
            a = 255 if not alpha else (x * 7 + y * 11) % 256
            img.putpixel((x, y), ((x * 7) % 256, (y * 11) % 256, (x * y * 3 + 40) % 256, a))
    return img


def im(args):
    subprocess.run(["/usr/bin/convert"] + args, check=True)


def im_export(name, source=None):
    """ImageMagick's raw RGBA8 of the file (or of `source`, an ImageMagick file spec)."""
    spec = source or path(name)
    im([spec, "-auto-orient", "-depth", "8", "RGBA:" + path(name + ".rgba")])
    size = subprocess.run(["/usr/bin/identify", "-format", "%w %h", spec], check=True, capture_output=True, text=True)
    with open(path(name + ".size"), "w") as f:
        f.write(size.stdout.strip())


def raw(name, width, height, data):
    with open(path(name + ".rgba"), "wb") as f:
        f.write(bytes(data))
    with open(path(name + ".size"), "w") as f:
        f.write(f"{width} {height}")


master(True).save(path("master.png"))
master(False).convert("RGB").save(path("opaque.png"))
big = master(True).resize((32, 32))
big.save(path("icon32.png"))

# ImageMagick: written, then read back raw.
im([path("master.png"), path("rgba8.png")]); im_export("rgba8.png")
im(["-size", f"{W}x{H}", "gradient:#102030-#F0E0D0", "-depth", "16", "PNG48:" + path("deep16.png")]); im_export("deep16.png")
im([path("opaque.png"), "-colors", "16", "PNG8:" + path("palette.png")]); im_export("palette.png")
im([path("opaque.png"), "-colorspace", "gray", path("gray.png")]); im_export("gray.png")
im([path("opaque.png"), "BMP3:" + path("rgb24.bmp")]); im_export("rgb24.bmp")
im([path("master.png"), path("alpha32.bmp")]); im_export("alpha32.bmp")
im([path("opaque.png"), "-colors", "40", "-type", "Palette", "-compress", "RLE", "BMP3:" + path("rle8.bmp")]); im_export("rle8.bmp")
im([path("opaque.png"), "-monochrome", "BMP3:" + path("mono.bmp")]); im_export("mono.bmp")
im([path("opaque.png"), "-define", "tiff:tile-geometry=16x16", path("tiled.tif")]); im_export("tiled.tif")
im([path("opaque.png"), "-compress", "LZW", path("strips.tif")]); im_export("strips.tif")
im([path("master.png"), path("alpha.pam")]); im_export("alpha.pam")
im([path("opaque.png"), "-monochrome", "-compress", "none", path("ascii.pbm")]); im_export("ascii.pbm")
im([path("opaque.png"), "-monochrome", path("binary.pbm")]); im_export("binary.pbm")
im([path("opaque.png"), "-colorspace", "gray", "-compress", "none", path("ascii.pgm")]); im_export("ascii.pgm")
im([path("opaque.png"), path("binary.ppm")]); im_export("binary.ppm")
im([path("opaque.png"), "-depth", "16", path("binary16.ppm")]); im_export("binary16.ppm")
im([path("opaque.png"), "-colors", "64", path("colours.gif")]); im_export("colours.gif")
im([path("master.png"), path("alpha.tga")]); im_export("alpha.tga")
im([path("master.png"), "-compress", "RLE", path("rle.tga")]); im_export("rle.tga")
im([path("master.png"), "-define", "dds:compression=dxt5", "-define", "dds:mipmaps=0", path("dxt5.dds")]); im_export("dxt5.dds")
im([path("opaque.png"), "-define", "dds:compression=dxt1", "-define", "dds:mipmaps=0", path("dxt1.dds")]); im_export("dxt1.dds")
im([path("master.png"), "-define", "dds:compression=none", "-define", "dds:mipmaps=0", path("plain.dds")]); im_export("plain.dds")
im([path("icon32.png"), "(", path("icon32.png"), "-resize", "16x16", ")", path("two.ico")]); im_export("two.ico", path("two.ico") + "[0]")
im([path("master.png"), "-define", "webp:lossless=true", path("lossless.webp")]); im_export("lossless.webp")
im([path("opaque.png"), "-quality", "95", path("photo.jpg")]); im_export("photo.jpg")

# PIL: read back with PIL.
for name, fmt, options in [("pil.png", "PNG", {}), ("pil.tga", "TGA", {}), ("pil_rle.tga", "TGA", {"compression": "tga_rle"}),
                           ("pil.bmp", "BMP", {})]:
    master(True).save(path(name), fmt, **options)
    img = Image.open(path(name)).convert("RGBA")
    raw(name, img.width, img.height, img.tobytes())

# ASCII Netpbm with maxima other than 255, by hand: samples scale to 8 bits rounded.
ppm, pgm, ppm_px, pgm_px = ["P3", f"{W} {H}", "15"], ["P2", "# a comment", f"{W} {H}", "1000"], [], []
for y in range(H):
    for x in range(W):
        rgb = ((x * 3) % 16, (y * 5) % 16, (x + y) % 16)
        ppm.append(" ".join(map(str, rgb)))
        ppm_px += [(v * 255 + 7) // 15 for v in rgb] + [255]
        g = (x * 37 + y * 11) % 1001
        pgm.append(str(g))
        pgm_px += [(g * 255 + 500) // 1000] * 3 + [255]
with open(path("ascii15.ppm"), "w") as f:
    f.write("\n".join(ppm) + "\n")
raw("ascii15.ppm", W, H, ppm_px)
with open(path("ascii1000.pgm"), "w") as f:
    f.write("\n".join(pgm) + "\n")
raw("ascii1000.pgm", W, H, pgm_px)

# farbfeld by hand: 16-bit samples read as ImageMagick reads them (v // 257).
pixels = []
data = bytearray(b"farbfeld" + struct.pack(">II", W, H))
for y in range(H):
    for x in range(W):
        for v in ((x * 1771) % 65536, (y * 2857) % 65536, (x * y * 97) % 65536, 65535 - x * 300):
            data += struct.pack(">H", v)
            pixels.append(v // 257)
with open(path("deep.ff"), "wb") as f:
    f.write(data)
raw("deep.ff", W, H, pixels)


# Radiance HDR by hand (flat RGBE scanlines): linear values clamped to 0..1 and scaled, no gamma.
hdr = bytearray(f"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y {H} +X {W}\n".encode())
hdr_px = []
for y in range(H):
    for x in range(W):
        e = 128 + (y % 2)
        ms = ((x * 7) % 256, (y * 11) % 256, (x * y) % 256)
        hdr += bytes(ms) + bytes([e])
        for m in ms:
            v = min(m * 2.0 ** (e - 136), 1.0)
            hdr_px.append(int(v * 255 + 0.5))
        hdr_px.append(255)
with open(path("linear.hdr"), "wb") as f:
    f.write(hdr)
raw("linear.hdr", W, H, hdr_px)


# OpenEXR by hand: an uncompressed scanline file of half-float RGBA, with values beyond 0..1.
def exr_attr(name, kind, value):
    return name.encode() + b"\0" + kind.encode() + b"\0" + struct.pack("<i", len(value)) + value


channels = b"".join(c.encode() + b"\0" + struct.pack("<iB3xii", 1, 0, 1, 1) for c in "ABGR") + b"\0"
header = struct.pack("<ii", 20000630, 2)
header += exr_attr("channels", "chlist", channels)
header += exr_attr("compression", "compression", b"\0")
header += exr_attr("dataWindow", "box2i", struct.pack("<iiii", 0, 0, W - 1, H - 1))
header += exr_attr("displayWindow", "box2i", struct.pack("<iiii", 0, 0, W - 1, H - 1))
header += exr_attr("lineOrder", "lineOrder", b"\0")
header += exr_attr("pixelAspectRatio", "float", struct.pack("<f", 1.0))
header += exr_attr("screenWindowCenter", "v2f", struct.pack("<ff", 0, 0))
header += exr_attr("screenWindowWidth", "float", struct.pack("<f", 1.0))
header += b"\0"
line_bytes = W * 4 * 2
table_at = len(header)
first_line = table_at + 8 * H
exr = bytearray(header)
for y in range(H):
    exr += struct.pack("<Q", first_line + y * (8 + line_bytes))
expected = []
rows = []
for y in range(H):
    values = {c: [] for c in "RGBA"}
    for x in range(W):
        px = ((x - 4) / 16.0, y / 16.0, 1.5 - x / 32.0, 1.0 - y / 32.0)
        for c, v in zip("RGBA", px):
            values[c].append(v)
    rows.append(values)
    for x in range(W):
        for c in "RGBA":
            v = min(max(values[c][x], 0.0), 1.0)
            expected.append(int(v * 255 + 0.5))
for y, values in enumerate(rows):
    exr += struct.pack("<ii", y, line_bytes)
    for c in "ABGR":
        exr += b"".join(struct.pack("<e", v) for v in values[c])
with open(path("halves.exr"), "wb") as f:
    f.write(exr)
raw("halves.exr", W, H, expected)
