#pragma once

// EXTENDED_ENTITY: the drawing of classes without an entity kind of their own: a camera glyph,
// section lines, text along an arc, reactive text, a geographic position marker with its label,
// and the boxes and clip boundaries of point clouds.

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// One line of text as glyph stroke runs in the text's own frame (x along the baseline, y up, the
// origin at the insertion point), at a height and width factor, in the named font, with rotation
// and obliquing 0 and letter spacing 1; nothing for an empty text or a height of 0 or less.
using TextStrokeLayout = std::function<std::vector<std::vector<std::array<float, 2>>>(
    std::string_view font_name, std::string_view text, float height, float width_factor)>;

// The glyph strokes of the conversion's single-line text layout.
TextStrokeLayout glyph_stroke_layout();

// The entity's wires, texts laid out by `layout` (glyph_stroke_layout() when none is given); none
// for a class without a drawing rule, and for a result of fewer than two points.
convert::OptionalGeometry convert_extended_entity(const zaruziru::ExtendedEntity& entity,
                                                  const zaruziru::Document& document,
                                                  const TextStrokeLayout& layout = {});

// Appends the strokes of one line of text in the plane through the origin with that normal,
// turned by the angle (radians), at the height (its magnitude); the font "standard" when the name
// is blank.
void append_text_strokes(std::vector<Vector3>& points, std::string_view text, std::string_view font_name,
                         const Vector3& origin, const Vector3& normal, double angle, double height,
                         const TextStrokeLayout& layout);

// Appends the twelve edges of the axis-aligned box spanned by the two corners, each a run.
void box_edge_runs(std::vector<Vector3>& points, const Vector3& a, const Vector3& b);

}  // namespace vorn::entities
