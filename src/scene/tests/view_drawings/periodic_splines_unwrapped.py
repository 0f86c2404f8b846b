#!/usr/bin/python3
"""periodic_splines_unwrapped.py DRAWING.dxf OUT.dxf: writes a copy of the drawing in which every model-space
SPLINE flagged periodic (group 70 bit 2) that is stored by one period, with n control points and n + 1 knots
(or any other knot count than n + degree + 1), is replaced by a 3-D polyline through 2,000 points of its curve,
which ezdxf's own B-spline evaluates from the lists that make it an ordinary B-spline: the first `degree` control
points (and weights) once more after the last, and the period's knots carried on by whole periods on both sides,
n + 2 degree + 1 knots, over the domain knot[degree] .. knot[n + degree], which is the stored period. Knots that
are not one period (n + 1 non-decreasing knots of a positive length) stand for the period 0, 1, ..., n. ezdxf's
drawing add-on draws no curve from the stored form, and draws a spline of such unclamped knots beyond its domain.
Exits 0 on success."""
import sys

import ezdxf
from ezdxf.math import BSpline


def full_knots(period, n, p):
    length = period[n] - period[0]
    knots = []
    for j in range(n + 2 * p + 1):
        shifted = j - p
        turns, index = divmod(shifted, n)
        knots.append(period[n] if (index == 0 and turns == 1) else period[index] + turns * length)
    return knots


def unwrapped_points(spline):
    """The curve's points, or None when the spline's lists evaluate as they are stored."""
    p = spline.dxf.degree
    points = list(spline.control_points)
    n = len(points)
    stored = list(spline.knots)
    if p < 1 or n < 2 or len(stored) == n + p + 1:
        return None
    one_period = len(stored) == n + 1 and all(a <= b for a, b in zip(stored, stored[1:])) and stored[-1] > stored[0]
    period = stored if one_period else [float(i) for i in range(n + 1)]
    weights = list(spline.weights)
    knots = full_knots(period, n, p)
    curve = BSpline(points + [points[i % n] for i in range(p)], order=p + 1, knots=knots,
                    weights=weights + [weights[i % n] for i in range(p)] if len(weights) == n else None)
    # The curve holds its knots scaled to 0 .. 1.
    scaled = list(curve.knots())
    lo, hi = scaled[p], scaled[n + p]
    samples = 2000
    return [curve.point(lo + (hi - lo) * i / samples) for i in range(samples + 1)]


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    for spline in list(msp.query("SPLINE")):
        if not spline.dxf.flags & 2:
            continue
        points = unwrapped_points(spline)
        if points is None:
            continue
        msp.add_polyline3d(points, dxfattribs={"layer": spline.dxf.layer, "color": spline.dxf.color})
        msp.delete_entity(spline)
    doc.saveas(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
