#pragma once

// A dimension turned into the plain entities that draw it (LINE and SOLID for extension lines,
// dimension lines, arrowheads, centre marks, arcs and leaders, then one TEXT or MTEXT), computed from
// its stored points and its dimension style. A drawing's save stores them as the dimension's
// anonymous "*D" block when the dimension has none.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "scene/convert/arrowhead_vertices.hpp"

namespace vorn::modify {

using zaruziru::Vector3;

// The dimension style as explode reads it, lengths already multiplied by the style scale.
struct ExplodeStyle {
  double arrow_size = 0.18;
  double tick_size = 0.0;
  double extension_beyond = 0.0;
  double extension_offset = 0.0;
  double center_mark = 0.09;  // sign kept: negative draws centre lines
  double line_extension = 0.0;
  double fixed_extension = 1.0;
  bool fixed_extension_on = false;
  bool suppress_extension1 = false, suppress_extension2 = false;
  bool suppress_line1 = false, suppress_line2 = false;
  bool suppress_outside_lines = false;
  std::int16_t line_color = 0, extension_color = 0, text_color = 0;  // 0 ByBlock
  std::int16_t line_weight = -2, extension_weight = -2;               // -2 ByBlock
  convert::ArrowheadShape arrow1 = convert::ArrowheadShape::closed(0.18f);
  convert::ArrowheadShape arrow2 = convert::ArrowheadShape::closed(0.18f);
};

// The style of the dimension's style name (blank: the first entry named "standard"), or the
// defaults when the table has no such entry.
ExplodeStyle resolve_explode_style(const zaruziru::Dimension& dimension, const zaruziru::Document& document);

struct ExplodeResult {
  std::vector<zaruziru::EntityPtr> entities;  // handle 0, owner as the dimension's
  // Set when the dimension could not be exploded; it then gives no entities.
  std::optional<std::string> note;
};

ExplodeResult explode_dimension(const zaruziru::Dimension& dimension, const zaruziru::Document& document);

// The dimensions of the handles exploded on the data-parallel pool, results in the handles' order;
// a handle that names no dimension gives an empty result.
std::vector<ExplodeResult> explode_dimensions(const zaruziru::Document& document,
                                              std::span<const zaruziru::Handle> dimensions);

// The pieces, for the kinds and for tests. Each appends to `out`; `line` is the dimension-line
// template (arrowheads, arcs, leaders, centre marks) and `extension` the extension-line template.
struct ExplodeTemplates {
  zaruziru::CommonEntityData line;
  zaruziru::CommonEntityData extension;
  zaruziru::CommonEntityData text;
};
void explode_dimension_line(const Vector3& a1, const Vector3& a2, const ExplodeStyle& style,
                            const ExplodeTemplates& templates, std::vector<zaruziru::EntityPtr>& out);
void arrowhead_entities(const Vector3& tip, double vx, double vy, const convert::ArrowheadShape& shape,
                        const zaruziru::CommonEntityData& common, std::vector<zaruziru::EntityPtr>& out);
void dot_entities(const Vector3& centre, double radius, bool filled, const zaruziru::CommonEntityData& common,
                  std::vector<zaruziru::EntityPtr>& out);
void center_mark_entities(const Vector3& centre, double mark, double radius, const zaruziru::CommonEntityData& common,
                          std::vector<zaruziru::EntityPtr>& out);
void angular_arc_entities(const Vector3& vertex, const Vector3& p1, const Vector3& p2, const Vector3& arc_point,
                          std::optional<std::pair<double, double>> angles, const ExplodeStyle& style,
                          const ExplodeTemplates& templates, std::vector<zaruziru::EntityPtr>& out);
// One segment per 5 degrees of sweep, at least 12.
void arc_segment_lines(const Vector3& centre, double radius, double start, double sweep,
                       const zaruziru::CommonEntityData& common, std::vector<zaruziru::EntityPtr>& out);

}  // namespace vorn::modify
