#pragma once

// What both multileader converters read the same way: the leader end, the text direction, style
// font and rotation, the leader polylines with their snap data, the arrowhead tips, the attachment
// types and the colour overrides.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/text_support/mtext_layout.hpp"
#include "scene/convert/text_support/text_style_font.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// Which lines of the text an attachment underlines.
enum class MultiLeaderUnderline : std::uint8_t { None, FirstLine, LastLine, EveryLine };

struct MultiLeaderAttachment {
  text::VerticalAnchor anchor = text::VerticalAnchor::Top;
  MultiLeaderUnderline underline = MultiLeaderUnderline::None;
};

// The anchor and underline of a text attachment type; values outside 0 to 10 anchor at the top
// and underline nothing.
MultiLeaderAttachment multileader_attachment(std::int32_t type);

// 1 left (0), 2 centre (0.5), 3 right (1); any other value left.
float multileader_attachment_x(std::int32_t text_alignment);

// The last vertex of the first line of the first root, else that root's last leader point, else
// (with no roots) the text location.
Vector3 multileader_leader_end(const zaruziru::MultiLeader& leader);

// The font of the text style the context names by handle (the "STANDARD" style otherwise).
text::TextStyleFont multileader_style_font(const zaruziru::MultiLeader& leader, const zaruziru::Document& document);

// The angle of the stored text direction, else the stored text rotation.
double multileader_base_rotation(const zaruziru::MultiLeader& leader);

// A leader polyline: its vertices and, when the last one is not already there, the end point; the
// points to draw (a Catmull-Rom curve through a spline leader).
struct LeaderPolyline {
  std::vector<Vector3> vertices;
  std::vector<Vector3> drawn;
};
std::optional<LeaderPolyline> leader_polyline(const zaruziru::MultiLeader& leader, const zaruziru::MLeaderLine& line,
                                              const Vector3& end);

// The tip of a line's arrowhead and the direction from it into the leader: towards the second
// vertex, or the root's last leader point for a line of one vertex. None for a line without vertices.
struct ArrowheadTip {
  Vector3 tip;
  std::array<double, 2> direction{};
};
std::optional<ArrowheadTip> leader_arrowhead_tip(const zaruziru::MLeaderBranch& root, const zaruziru::MLeaderLine& line);

// The caller's colour with an override: a true colour or an index colour 1 to 255 replaces the
// RGB, the alpha stays the caller's; ByLayer, ByBlock and index 0 keep the caller's colour.
std::array<float, 4> multileader_override_color(const zaruziru::Color& color, const std::array<float, 4>& caller);

}  // namespace vorn::entities
