/*
 * Works out what a multileader's converters need to know about it: where the leader ends, how its
 * text is anchored, turned and styled, and which polyline and arrow tip each line gives. The
 * functions only read the records passed to them, so they can be called in any order. Incomplete
 * data leads to a fallback value or an empty optional. leader_polyline and leader_arrowhead_tip
 * use opposite ends of one vertex list: the first vertex is the arrow tip, the last lies towards
 * the content.
 */
#include "scene/convert/multileader/multileader_common.hpp"

#include <cmath>

#include "scene/convert/style_resolution.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::entities {

namespace {

using text::VerticalAnchor;

// The attachment type is the index, so the row order must not change: type 6 is the first baseline
// with the last line underlined, type 9 the middle without an underline.
constexpr std::array<MultiLeaderAttachment, 11> kAttachments{{
    {VerticalAnchor::Top, MultiLeaderUnderline::None},
    {VerticalAnchor::TopLineMiddle, MultiLeaderUnderline::None},
    {VerticalAnchor::Middle, MultiLeaderUnderline::None},
    {VerticalAnchor::BottomLineMiddle, MultiLeaderUnderline::None},
    {VerticalAnchor::Bottom, MultiLeaderUnderline::None},
    {VerticalAnchor::Bottom, MultiLeaderUnderline::LastLine},
    {VerticalAnchor::FirstBaseline, MultiLeaderUnderline::LastLine},
    {VerticalAnchor::FirstBaseline, MultiLeaderUnderline::FirstLine},
    {VerticalAnchor::FirstBaseline, MultiLeaderUnderline::EveryLine},
    {VerticalAnchor::Middle, MultiLeaderUnderline::None},
    {VerticalAnchor::Middle, MultiLeaderUnderline::None},
}};

}  // namespace

MultiLeaderAttachment multileader_attachment(std::int32_t type) {
  // The range is checked on the signed value, since a negative type cast to std::size_t would
  // index far past the table.
  if (type < 0 || type >= static_cast<std::int32_t>(kAttachments.size())) return {};
  return kAttachments[static_cast<std::size_t>(type)];
}

float multileader_attachment_x(std::int32_t text_alignment) {
  switch (text_alignment) {
    case 2: return 0.5f;
    case 3: return 1.0f;
    default: return 0.0f;
  }
}

Vector3 multileader_leader_end(const zaruziru::MultiLeader& leader) {
  const auto& roots = leader.context.leaders;
  if (roots.empty()) return leader.context.text_location;
  const auto& root = roots.front();
  if (!root.lines.empty() && !root.lines.front().vertices.empty()) return root.lines.front().vertices.back();
  return root.connection_point;
}

text::TextStyleFont multileader_style_font(const zaruziru::MultiLeader& leader, const zaruziru::Document& document) {
  std::string_view name = "STANDARD";
  if (const auto& handle = leader.context.text_style)
    for (const auto& style : document.text_styles)
      if (style.handle == *handle) {
        name = style.name;
        break;
      }
  return text::resolve_text_style_font(name, document);
}

double multileader_base_rotation(const zaruziru::MultiLeader& leader) {
  const Vector3& d = leader.context.text_direction;
  // A direction with almost no x and y part, such as one along z, has no angle in the plan, so the
  // stored rotation is used.
  if (std::fabs(d.x) > 1e-9 || std::fabs(d.y) > 1e-9) return std::atan2(d.y, d.x);
  return leader.context.text_rotation;
}

std::optional<LeaderPolyline> leader_polyline(const zaruziru::MultiLeader& leader, const zaruziru::MLeaderLine& line,
                                              const Vector3& end) {
  if (line.vertices.empty()) return std::nullopt;
  LeaderPolyline out;
  out.vertices = line.vertices;
  const Vector3& last = line.vertices.back();
  // Only x and y are compared: an end that differs from the last vertex in z alone adds no point.
  if (std::hypot(last.x - end.x, last.y - end.y) > 1e-9) out.vertices.push_back(end);
  // The multileader's leader line type (170) says spline for all its lines; a line may say so itself.
  const bool spline = leader.leader_line_type == 2 || line.leader_type == 2;
  out.drawn = spline && out.vertices.size() >= 2 ? convert::catmull_rom_polyline(out.vertices) : out.vertices;
  return out;
}

std::optional<ArrowheadTip> leader_arrowhead_tip(const zaruziru::MLeaderBranch& root, const zaruziru::MLeaderLine& line) {
  if (line.vertices.empty()) return std::nullopt;
  const Vector3& tip = line.vertices.front();
  const Vector3& toward = line.vertices.size() >= 2 ? line.vertices[1] : root.connection_point;
  return ArrowheadTip{tip, {toward.x - tip.x, toward.y - tip.y}};
}

std::array<float, 4> multileader_override_color(const zaruziru::Color& color, const std::array<float, 4>& caller) {
  return convert::color_to_rgba(color, caller);
}

}  // namespace vorn::entities
