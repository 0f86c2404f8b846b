#pragma once

// SHAPE entities, underlay frames and the glyphs of lights: the small converters of entities drawn
// as a few strokes.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// One stroke of a shape in shape units (x, y).
using ShapeStroke = std::vector<std::array<double, 2>>;

// The shape's strokes placed by its size, width factor, oblique angle, rotation and insertion point
// in the plane of its extrusion; the placeholder diamond when no stroke of two points is given.
// Snap point and key vertex: the world insertion point.
convert::EntityGeometry shape_geometry(const zaruziru::Shape& shape, std::span<const ShapeStroke> strokes);

// The strokes of a SHAPE's shape in shape units, shared with the shape file they were read from:
// found through the drawing's text styles and their shape files; none when no style, file or
// shape is found.
using ShapeStrokes = std::shared_ptr<const std::vector<ShapeStroke>>;
using ShapeStrokeSource = std::function<ShapeStrokes(const zaruziru::Shape&, const zaruziru::Document&)>;

// The SHAPE as the conversion draws it: the strokes `source` finds for it (by default the shape
// files of the drawing's text styles), or the placeholder diamond when none are found.
convert::EntityGeometry convert_shape(const zaruziru::Shape& shape, const zaruziru::Document& document,
                                      const ShapeStrokeSource& source = {});

// The closed diamond of half-height max(|size|, 0.001) / 2 (wider by the width factor, slanted by
// the oblique angle, turned by the rotation) about the centre in the world XY plane, ending in a
// break point: six points.
std::vector<Vector3> shape_placeholder_outline(const Vector3& centre, double size, double rotation,
                                               double width_factor, double oblique_angle);

// An underlay: its clip boundary (closed, pickable) when it has one, else the frame of its page
// corners when the page could be rasterised, else a two-unit cross at its position.
convert::EntityGeometry underlay_geometry(const zaruziru::Underlay& underlay,
                                          const std::optional<std::array<Vector3, 4>>& page_corners);
// The same with the page corners of a PDF underlay whose page the drawing's folder gives.
convert::EntityGeometry convert_underlay(const zaruziru::Underlay& underlay, const zaruziru::Document& document);

// The glyph of a light at glyph size s: a spot light's beam circles and cone, a distant light's
// circle and rays, a point light's three circles and four rays.
convert::EntityGeometry convert_light_glyph(const zaruziru::Light& light, double glyph_size);

}  // namespace vorn::entities
