#!/usr/bin/python3
"""clipped_reference.py DRAWING.dxf OUT.dxf: writes a copy of the drawing in which every model-space block
reference that an XCLIP boundary cuts is replaced by what the boundary keeps of it, so that a renderer that does
not apply XCLIP boundaries (ezdxf's drawing add-on) draws what the clipped drawing should look like.

The boundary of a reference is its SPATIAL_FILTER (extension dictionary "ACAD_FILTER", entry "SPATIAL"): the
boundary points, in the block's coordinates after the filter's inverse block transformation (its first twelve
group-40 values, three rows of four), implicitly closed; two points are the corners of a rectangle. Each entity of
the block is flattened to polylines in the block's coordinates (ezdxf's path module), each polyline is cut at the
boundary's edges and the pieces inside the boundary (even-odd) are kept, then mapped by the reference's
transformation (ezdxf's, base point included) and written as polylines with the entity's layer and colour. The
reference itself is deleted. Exits 0 on success, 2 when the drawing holds something this script does not cut (an
entity that has no path, a filter that is disabled or has no boundary)."""
import sys

import ezdxf
from ezdxf import path as ezpath
from ezdxf.math import Vec3

FLATTEN_DISTANCE = 0.001


def spatial_filter(insert):
    if not insert.has_extension_dict:
        return None
    xdict = insert.get_extension_dict()
    if "ACAD_FILTER" not in xdict:
        return None
    holder = xdict["ACAD_FILTER"]
    if "SPATIAL" not in holder:
        return None
    return holder["SPATIAL"]


def boundary_of(spatial):
    tags = spatial.xtags.get_subclass("AcDbSpatialFilter")
    points = [tuple(t.value[:2]) for t in tags if t.code == 10]
    enabled = [t.value for t in tags if t.code == 71]
    matrix = [t.value for t in tags if t.code == 40][:12]
    if not enabled or enabled[0] != 1 or len(points) < 2 or len(matrix) < 12:
        return None
    if len(points) == 2:
        (x0, y0), (x1, y1) = points
        points = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    r0, r1 = matrix[0:4], matrix[4:8]
    return [(r0[0] * x + r0[1] * y + r0[3], r1[0] * x + r1[1] * y + r1[3]) for (x, y) in points]


def inside(polygon, x, y):
    hit = False
    n = len(polygon)
    for i in range(n):
        (ax, ay), (bx, by) = polygon[i], polygon[(i + 1) % n]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def crossings(polygon, p, q):
    """The parameters along p->q where the segment crosses the polygon's edges, in (0, 1)."""
    out = []
    dx, dy = q[0] - p[0], q[1] - p[1]
    n = len(polygon)
    for i in range(n):
        (ax, ay), (bx, by) = polygon[i], polygon[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        den = dx * ey - dy * ex
        if abs(den) < 1e-15:
            continue
        t = ((ax - p[0]) * ey - (ay - p[1]) * ex) / den
        u = ((ax - p[0]) * dy - (ay - p[1]) * dx) / den
        if 0.0 < t < 1.0 and 0.0 <= u <= 1.0:
            out.append(t)
    return sorted(out)


def clip_polyline(points, polygon):
    """The runs of the polyline that lie inside the polygon."""
    runs, run = [], []
    for p, q in zip(points, points[1:]):
        cuts = [0.0] + crossings(polygon, p, q) + [1.0]
        for t0, t1 in zip(cuts, cuts[1:]):
            a = (p[0] + (q[0] - p[0]) * t0, p[1] + (q[1] - p[1]) * t0)
            b = (p[0] + (q[0] - p[0]) * t1, p[1] + (q[1] - p[1]) * t1)
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            if inside(polygon, *mid):
                if not run:
                    run = [a]
                run.append(b)
            elif run:
                runs.append(run)
                run = []
    if run:
        runs.append(run)
    return runs


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    for insert in list(msp.query("INSERT")):
        spatial = spatial_filter(insert)
        if spatial is None:
            continue
        polygon = boundary_of(spatial)
        if polygon is None:
            print("error=the XCLIP filter of %s is not one this script cuts" % insert.dxf.handle)
            return 2
        matrix = insert.matrix44()
        for entity in doc.blocks[insert.dxf.name]:
            try:
                entity_path = ezpath.make_path(entity)
            except TypeError:
                print("error=%s in block %s has no path" % (entity.dxftype(), insert.dxf.name))
                return 2
            for sub in entity_path.sub_paths():
                points = [(v.x, v.y) for v in sub.flattening(FLATTEN_DISTANCE)]
                for run in clip_polyline(points, polygon):
                    world = [matrix.transform(Vec3(x, y, 0)) for x, y in run]
                    colour = entity.dxf.color if entity.dxf.color != 0 else insert.dxf.color  # ByBlock
                    msp.add_lwpolyline([(v.x, v.y) for v in world],
                                       dxfattribs={"layer": entity.dxf.layer, "color": colour})
        msp.delete_entity(insert)
    doc.saveas(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
