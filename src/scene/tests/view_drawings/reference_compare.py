#!/usr/bin/python3
"""Draws a DXF drawing with an independent renderer and compares it with the viewer's frame.

Arguments: drawing, the viewer's frame (binary PPM), the view's world rectangle (min x, min y,
max x, max y), the layout ("Model" or a paper layout's name), the output folder for the pictures
of a failed comparison. The reference is ezdxf's drawing add-on over matplotlib at the frame's
size with the same view rectangle. Both pictures become masks of their non-background pixels,
each widened by 2 pixels; the line printed is "iou=<value>" with their intersection over union.
The exit code is 0 when the comparison could be made, 2 when it could not.
"""
import sys
import pathlib

import numpy as np


def read_ppm(path: pathlib.Path) -> np.ndarray:
    data = path.read_bytes()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6":
        raise ValueError("not a binary PPM")
    width, height = int(parts[1]), int(parts[2])
    pixels = np.frombuffer(parts[4][: width * height * 3], dtype=np.uint8)
    return pixels.reshape(height, width, 3)


def reference(drawing: str, layout: str, rect, width: int, height: int, background) -> np.ndarray:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import ezdxf
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    doc = ezdxf.readfile(drawing)
    space = doc.modelspace() if layout == "Model" else doc.layouts.get(layout)
    dpi = 100
    fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    bg = "#%02x%02x%02x" % tuple(background)
    fig.patch.set_facecolor(bg)
    ax.set_facecolor(bg)
    ctx = RenderContext(doc)
    ctx.set_current_layout(space)
    backend = MatplotlibBackend(ax)
    Frontend(ctx, backend).draw_layout(space, finalize=False)
    ax.set_xlim(rect[0], rect[2])
    ax.set_ylim(rect[1], rect[3])
    ax.set_aspect("auto")
    fig.canvas.draw()
    image = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].copy()
    plt.close(fig)
    return image


def widen(mask: np.ndarray, radius: int = 2) -> np.ndarray:
    out = mask.copy()
    h, w = mask.shape
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            shifted = np.zeros_like(mask)
            ys, yd = (slice(dy, h), slice(0, h - dy)) if dy >= 0 else (slice(0, h + dy), slice(-dy, h))
            xs, xd = (slice(dx, w), slice(0, w - dx)) if dx >= 0 else (slice(0, w + dx), slice(-dx, w))
            shifted[ys, xs] = mask[yd, xd]
            out |= shifted
    return out


def mask_of(image: np.ndarray, background) -> np.ndarray:
    diff = np.abs(image.astype(np.int16) - np.array(background, dtype=np.int16)).max(axis=2)
    return diff > 24


def main() -> int:
    drawing, ours_path, x0, y0, x1, y1, layout, out_dir = sys.argv[1:9]
    ours = read_ppm(pathlib.Path(ours_path))
    height, width = ours.shape[:2]
    background = [int(v) for v in ours[0, 0]]
    theirs = reference(drawing, layout, [float(x0), float(y0), float(x1), float(y1)], width, height, background)
    if theirs.shape[:2] != ours.shape[:2]:
        theirs = theirs[:height, :width]
    a = widen(mask_of(ours, background))
    b = widen(mask_of(theirs, background))
    union = np.count_nonzero(a | b)
    iou = 1.0 if union == 0 else np.count_nonzero(a & b) / union
    print("iou=%.4f ours=%d theirs=%d" % (iou, np.count_nonzero(a), np.count_nonzero(b)))
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    from PIL import Image
    stem = pathlib.Path(drawing).stem
    Image.fromarray(ours).save(out / (stem + ".vorn.png"))
    Image.fromarray(theirs).save(out / (stem + ".reference.png"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as error:  # the comparison could not be made
        print("error=%s" % error)
        sys.exit(2)
