#!/usr/bin/python3
"""Draws a DXF drawing with an independent renderer and compares it with the viewer's frame.

Arguments: drawing, the viewer's frame (binary PPM), the view's world rectangle (min x, min y,
max x, max y), the layout ("Model" or a paper layout's name), the output folder for the pictures
of a failed comparison and, for a paper layout, the sheet's colour as three numbers 0 to 255. The reference is ezdxf's drawing add-on over matplotlib at the frame's
size with the same view rectangle; a paper layout is drawn as its sheet (the layout's limits in the
sheet's colour) and its entities, with model space drawn into each viewport's rectangle through
that viewport's view, cut by the viewport's clip polyline when it names one. The sheet's colour counts as background. Both pictures become masks of their non-background pixels,
each widened by 2 pixels (or N with an argument --widen=N anywhere); the line printed is "iou=<value>" with their intersection over union.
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


def reference(drawing: str, layout: str, rect, width: int, height: int, background, sheet) -> np.ndarray:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import ezdxf
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties

    doc = ezdxf.readfile(drawing)
    space = doc.modelspace() if layout == "Model" else doc.layouts.get(layout)
    dpi = 100
    fig = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    bg = "#%02x%02x%02x" % tuple(background)
    fig.patch.set_facecolor(bg)
    ax.set_facecolor(bg)

    def draw(target, what, under, filter_func=None):
        # `under`: the colour the entities are drawn on, which decides the colour of ACI 7.
        ctx = RenderContext(doc)
        ctx.set_current_layout(what)
        properties = LayoutProperties.from_layout(what)
        properties.set_colors("#%02x%02x%02x" % tuple(under))
        Frontend(ctx, MatplotlibBackend(target)).draw_layout(what, finalize=False, filter_func=filter_func,
                                                             layout_properties=properties)

    if layout == "Model":
        draw(ax, space, background)
    else:
        # A paper layout: its own entities on the sheet, and model space seen through each of its
        # viewports, each in an axes of its own over the viewport's place, which clips what lies
        # outside the viewport; the viewports' frames are drawn on the sheet.
        limits = space.dxf_layout.dxf
        x0, y0, x1, y1 = limits.limmin[0], limits.limmin[1], limits.limmax[0], limits.limmax[1]
        ax.fill([x0, x1, x1, x0], [y0, y0, y1, y1], color="#%02x%02x%02x" % tuple(sheet), linewidth=0)
        draw(ax, space, sheet, lambda e: e.dxftype() != "VIEWPORT")
        for vp in space.query("VIEWPORT"):
            d = vp.dxf
            if d.status == 1 or d.flags & 0x20000 or d.width <= 0 or d.height <= 0 or d.view_height <= 0:
                continue
            left, right = d.center.x - d.width / 2, d.center.x + d.width / 2
            bottom, top = d.center.y - d.height / 2, d.center.y + d.height / 2
            # A viewport bounded by a closed polyline (group 340) shows model space inside that
            # outline only; the polyline itself is drawn with the sheet's entities.
            boundary = None
            clip_handle = d.get("clipping_boundary_handle", "0")
            clip_entity = doc.entitydb.get(clip_handle) if clip_handle not in ("0", None) else None
            if clip_entity is not None and clip_entity.dxftype() == "LWPOLYLINE":
                boundary = [(p[0], p[1]) for p in clip_entity.get_points("xy")]
            if boundary is None:
                ax.plot([left, right, right, left, left], [bottom, bottom, top, top, bottom], color="black",
                        linewidth=1)
            fx = lambda x: (x - rect[0]) / (rect[2] - rect[0])
            fy = lambda y: (y - rect[1]) / (rect[3] - rect[1])
            inner = fig.add_axes([fx(left), fy(bottom), fx(right) - fx(left), fy(top) - fy(bottom)])
            inner.set_axis_off()
            inner.patch.set_alpha(0.0)
            draw(inner, doc.modelspace(), sheet)
            half_h = d.view_height / 2
            half_w = half_h * d.width / d.height
            inner.set_xlim(d.view_center_point.x - half_w, d.view_center_point.x + half_w)
            inner.set_ylim(d.view_center_point.y - half_h, d.view_center_point.y + half_h)
            inner.set_aspect("auto")
            if boundary is not None:
                from matplotlib.patches import Polygon
                outline = Polygon(boundary, closed=True, transform=ax.transData, fill=False)
                for artist in inner.get_children():
                    artist.set_clip_path(outline)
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


def mask_of(image: np.ndarray, backgrounds) -> np.ndarray:
    pixels = image[..., :3].astype(np.float64)
    drawn = np.ones(image.shape[:2], dtype=bool)
    for colour in backgrounds:
        drawn &= np.abs(pixels - np.array(colour, dtype=np.float64)).max(axis=2) > 24
    if len(backgrounds) == 2:
        # The antialiased edge of the sheet mixes the sheet's colour with the colour around it: a mix of
        # two background colours is background too.
        a = np.array(backgrounds[0], dtype=np.float64)
        b = np.array(backgrounds[1], dtype=np.float64)
        span = b - a
        length = float(span @ span)
        if length > 0:
            t = np.clip(((pixels - a) @ span) / length, 0.0, 1.0)
            nearest = a + t[..., None] * span
            drawn &= np.abs(pixels - nearest).max(axis=2) > 24
    return drawn


def main() -> int:
    radius = 2
    args = []
    for arg in sys.argv[1:]:
        if arg.startswith("--widen="):
            radius = int(arg[len("--widen="):])
        else:
            args.append(arg)
    drawing, ours_path, x0, y0, x1, y1, layout, out_dir = args[0:8]
    sheet = [int(v) for v in args[8:11]] if len(args) >= 11 else None
    ours = read_ppm(pathlib.Path(ours_path))
    height, width = ours.shape[:2]
    background = [int(v) for v in ours[0, 0]]
    theirs = reference(drawing, layout, [float(x0), float(y0), float(x1), float(y1)], width, height, background,
                       sheet or background)
    if theirs.shape[:2] != ours.shape[:2]:
        theirs = theirs[:height, :width]
    backgrounds = [background] + ([sheet] if sheet else [])
    a = widen(mask_of(ours, backgrounds), radius)
    b = widen(mask_of(theirs, backgrounds), radius)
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
