/*
 * Turns a multileader into wire records: one for all its leaders, then either the walked block
 * content or the text with its underline, mask and frame. convert_multileader_content settles the
 * name, leader colour, weight, dash pattern and text scale first and hands them to the helpers.
 * The text is laid out flat about an insertion point, which text_records returns so that
 * text_plane_map can move just the text records into a tilted plane. Selection replaces the
 * leader, block, background and frame colours with the highlight, while the text keeps its own
 * colour.
 */
#include "scene/convert/multileader/multileader_content.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>

#include <fmt/format.h>

#include "scene/convert/multileader/multileader_common.hpp"
#include "scene/convert/dimension/arrowheads.hpp"
#include "scene/convert/dimension/dimension_plane.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/arrowhead_vertices.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/walker_support.hpp"
#include "scene/text/glyph_run.hpp"
#include "scene/text/sdf_atlas.hpp"

namespace vorn::entities {

namespace {

using convert::kRunBreak;
constexpr std::array<float, 4> kHighlight{0.15f, 0.55f, 1.0f, 1.0f};
constexpr double kPi = std::numbers::pi;

WireModel named_wire(const std::string& name, const std::array<float, 4>& color, bool selected, float line_weight_px) {
  WireModel wire;
  wire.name = name;
  wire.color = color;
  wire.selected = selected;
  wire.line_weight_px = line_weight_px;
  return wire;
}

// The high and low lists come from one split of the same points, so they are replaced together;
// setting one alone would pair it with the parts of other points.
void set_points(WireModel& wire, const std::vector<Vector3>& points) {
  auto split = convert::split_wire_points(points);
  wire.points = std::move(split.high);
  wire.points_low = std::move(split.low);
}

void set_fills(WireModel& wire, const std::vector<Vector3>& fills) {
  auto split = convert::split_points_high_low(fills);
  wire.fill_tris = std::move(split.high);
  wire.fill_tris_low = std::move(split.low);
}

float leader_line_weight(const zaruziru::LineWeight& weight, float caller) {
  // Other tags and negative values carry no width of their own and keep the caller's. A value of
  // 50 gives 50 / 100 * 3.7795277, about 1.89 pixels, and a value of 0 passes the test and gives
  // 0.
  if (weight.tag != zaruziru::LineWeight::Tag::Value || weight.value < 0) return caller;
  return static_cast<float>(weight.value) / 100.0f * 3.7795277f;
}

convert::DashPattern leader_dash(const zaruziru::MultiLeader& leader, const zaruziru::Document& document) {
  const auto& handle = leader.leader_line_type_handle;
  // No handle, a null handle and a handle that the linetype table does not hold all end in the
  // default pattern. Otherwise the entity's scale and the drawing's multiply: 2 and 0.5 leave the
  // pattern at its own size.
  if (!handle || handle->is_null()) return {};
  const zaruziru::LineType* linetype = document.linetypes.get_by_handle(*handle);
  if (!linetype) return {};
  return convert::linetype_dash_pattern(document.linetypes, linetype->name,
                                        static_cast<float>(leader.common.linetype_scale) *
                                            static_cast<float>(document.header.ltscale));
}

// Takes each coordinate to single precision and back, so 0.1 becomes about 0.1000000015. Key
// vertices, snap points and the text insertion go through it, while the drawn leader points keep
// full double precision.
Vector3 rounded(const Vector3& p) {
  return {static_cast<double>(static_cast<float>(p.x)), static_cast<double>(static_cast<float>(p.y)),
          static_cast<double>(static_cast<float>(p.z))};
}

// A point of the text's own frame (x along the baseline, y across) turned by r about the insertion.
Vector3 text_frame_point(const Vector3& insertion, double r, double x, double y) {
  // With r at a quarter turn, the point x = 2, y = 0 lands 2 above the insertion. The z of the
  // insertion is kept, so the result stays in the flat layout plane.
  const double c = std::cos(r), s = std::sin(r);
  return {insertion.x + x * c - y * s, insertion.y + x * s + y * c, insertion.z};
}

// The text records are laid out in the plan, turned by the base rotation about the text location;
// a text normal other than the world z axis asks for them in its plane instead, with the baseline
// along the text direction (or the normal's arbitrary x axis turned by the text rotation), as the
// texts of every other kind are placed. None for the plain normal.
std::optional<PointMap> text_plane_map(const zaruziru::MultiLeader& leader, const Vector3& insertion) {
  const auto& ctx = leader.context;
  const Vector3& normal = ctx.text_normal;
  if (!dimension_has_own_plane(normal)) return std::nullopt;
  const Vector3 n = normal / std::sqrt(normal.dot(normal));
  const Vector3 ox = convert::text_object_to_world({1.0, 0.0, 0.0}, n);
  const Vector3 oy = convert::text_object_to_world({0.0, 1.0, 0.0}, n);
  Vector3 x = ox * std::cos(ctx.text_rotation) + oy * std::sin(ctx.text_rotation);
  // The part of the direction along the normal is taken away, which leaves the baseline within the
  // plane. When nothing finite and longer than 1e-9 remains, as for a direction parallel to the
  // normal, x stays the object axis turned by the text rotation.
  const Vector3 along = ctx.text_direction - n * ctx.text_direction.dot(n);
  const double along_length = std::sqrt(along.dot(along));
  if (along_length > 1e-9 && std::isfinite(along_length)) x = along / along_length;
  const Vector3 y = n.cross(x);
  // The laid out points already contain the base rotation, so the map's axes are turned back by
  // it. The flat baseline direction (c, s) then maps to (x * c - y * s) * c + (x * s + y * c) * s,
  // which is x; without this the text would be turned twice.
  const double base = multileader_base_rotation(leader), c = std::cos(base), s = std::sin(base);
  PointMap map;
  map.x = x * c - y * s;
  map.y = x * s + y * c;
  map.z = n;
  // Chosen so that the insertion maps to itself: the text swings into its plane about that point
  // and does not move away from the leader.
  map.origin = insertion - (map.x * insertion.x + map.y * insertion.y + map.z * insertion.z);
  return map;
}

// The leader record with the block content's arrowheads, and what the block content walk needs.
WireModel leader_record(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                        const MultiLeaderContentRequest& request, const std::string& name,
                        const std::array<float, 4>& leader_color, float leader_weight, const convert::DashPattern& dash) {
  const auto& ctx = leader.context;
  WireModel wire = named_wire(name, leader_color, request.selected, leader_weight);
  wire.dash = WireDash{.pattern = dash.pattern, .pattern_length = dash.pattern_length};

  // The floor keeps the shape from having no size. Whether heads are drawn at all is decided
  // further down by the stored size, which must be above zero.
  const float arrow_size = std::max(static_cast<float>(ctx.arrowhead_size), 0.001f);
  const convert::ArrowheadShape shape = leader.arrowhead && !leader.arrowhead->is_null()
                                            ? arrowhead_primitives(document, leader.arrowhead, arrow_size, false)
                                            : convert::ArrowheadShape::closed(arrow_size);
  const Vector3 end = multileader_leader_end(leader);
  const Vector3& t = ctx.text_location;
  // Also when either coordinate is not a number: the landing runs to the right.
  const std::array<double, 2> default_landing{t.x >= end.x || std::isnan(t.x) || std::isnan(end.x) ? 1.0 : -1.0, 0.0};

  // Both lists gather the geometry of all roots: points holds the strokes, with kRunBreak between
  // runs that must not be joined, and fills holds the triangles of filled heads. They are split
  // once, after the loop.
  std::vector<Vector3> points, fills;
  for (const auto& root : ctx.leaders) {
    const Vector3 q = rounded(root.connection_point);
    // The connection point is a snap node even when the line type is 0 and no leader line is
    // drawn.
    wire.snap_pts.push_back({{q.x, q.y, q.z}, SnapPointKind::Node});
    if (leader.leader_line_type != 0)
      for (const auto& line : root.lines)
        if (auto polyline = leader_polyline(leader, line, root.connection_point)) {
          // Snap points, key vertices and tangents come from the stored vertices, not from the
          // points of the drawn curve, so a spline leader snaps at its own vertices. Three
          // vertices give three nodes and two tangent lines, one for each pair of neighbours.
          for (std::size_t i = 0; i < polyline->vertices.size(); ++i) {
            const Vector3 v = rounded(polyline->vertices[i]);
            wire.key_vertices.push_back({v.x, v.y, v.z});
            wire.snap_pts.push_back({{v.x, v.y, v.z}, SnapPointKind::Node});
            if (i + 1 < polyline->vertices.size())
              wire.tangent_geoms.push_back(convert::line_tangent(v, rounded(polyline->vertices[i + 1])));
          }
          if (!points.empty()) points.push_back(kRunBreak);
          points.insert(points.end(), polyline->drawn.begin(), polyline->drawn.end());
        }
    if (ctx.arrowhead_size > 0.0)
      for (const auto& line : root.lines)
        if (auto tip = leader_arrowhead_tip(root, line)) {
          const float dx = static_cast<float>(tip->direction[0]), dy = static_cast<float>(tip->direction[1]);
          // The floor avoids a division by zero when the tip and the point it looks towards
          // coincide; the direction passed on is then (0, 0).
          const float length = std::max(std::sqrt(dx * dx + dy * dy), 1e-9f);
          std::vector<Point3f> lines, tris;
          // The head is built about the origin in floats and shifted to the tip in double
          // precision by the lambda below. Near x = 1000000 neighbouring floats are 0.0625 apart,
          // so building it in place would distort a small head.
          convert::arrowhead_vertices({lines, tris}, {0.0f, 0.0f, 0.0f}, {dx / length, dy / length, 0.0f}, shape);
          auto placed = [&](const Point3f& p) {
            // A NaN in x marks a gap between strokes of the head. It is passed on as the shared
            // run break, as adding the tip to it would leave a point that is only partly not a
            // number.
            if (std::isnan(p[0])) return kRunBreak;
            return Vector3{tip->tip.x + p[0], tip->tip.y + p[1], tip->tip.z + p[2]};
          };
          if (!lines.empty()) {
            points.push_back(kRunBreak);
            for (const auto& p : lines) points.push_back(placed(p));
          }
          for (const auto& p : tris) fills.push_back(placed(p));
        }
    if (leader.enable_landing && leader.enable_dogleg && leader.text_attachment_direction == 0 &&
        root.dogleg_length > 0.0) {
      const Vector3& v = ctx.leaders.front().dogleg_vector;
      // The vector gives the direction only, as dogleg_length sets the length: from (5, 3) with
      // direction (1, 0) and length 8 the landing ends at (13, 3). A vector too short to have a
      // direction uses default_landing.
      const double length = std::hypot(v.x, v.y);
      const std::array<double, 2> d = length > 1e-9 ? std::array<double, 2>{v.x / length, v.y / length} : default_landing;
      const Vector3& q0 = root.connection_point;
      points.push_back(kRunBreak);
      points.push_back(q0);
      points.push_back({q0.x + root.dogleg_length * d[0], q0.y + root.dogleg_length * d[1], q0.z});
    }
  }
  set_points(wire, points);
  set_fills(wire, fills);
  return wire;
}

zaruziru::Insert block_content_reference(const zaruziru::MultiLeader& leader, const std::string& block_name) {
  zaruziru::Insert insert(block_name, leader.context.block_position);
  // The content's position is a world point; a reference in the plane of the block normal holds it
  // in that normal's object coordinates.
  const Vector3& normal = leader.context.block_normal;
  if (dimension_has_own_plane(normal)) {
    const Vector3 n = normal / std::sqrt(normal.dot(normal));
    const Vector3& p = leader.context.block_position;
    insert.normal = n;
    // The plane's axes are unit vectors at right angles to each other, so the dot products undo
    // the turn from object to world coordinates. The normal has to be brought to unit length
    // first, or the last coordinate would be scaled.
    insert.insertion_point = {p.dot(convert::text_object_to_world({1.0, 0.0, 0.0}, n)),
                              p.dot(convert::text_object_to_world({0.0, 1.0, 0.0}, n)), p.dot(n)};
  }
  // The reference starts from default common data, so it takes over none of the multileader's. The
  // content's colour, dash pattern and weight reach the block walk as separate arguments.
  insert.common = zaruziru::CommonEntityData{};
  // A scale of 0 would flatten the block and could not be inverted, so it becomes 1e-12. Negative
  // scales keep their sign and so their mirroring: -2 stays -2.
  auto at_least = [](double v) { return std::fabs(v) < 1e-12 ? 1e-12 : v; };
  insert.x_scale = at_least(leader.block_content_scale.x);
  insert.y_scale = at_least(leader.block_content_scale.y);
  insert.z_scale = at_least(leader.block_content_scale.z);
  insert.rotation = leader.block_content_rotation;
  return insert;
}

// With direction 1 the sign of the first dogleg tells which side of the text the leader meets: a
// dogleg of (0, -1) runs down to the text, so the top attachment applies. Without roots, or with
// any direction other than 0 and 1, the top attachment is used as well.
std::int32_t text_attachment_type(const zaruziru::MultiLeader& leader) {
  if (leader.text_attachment_direction == 0) return leader.context.left_attachment;
  if (leader.text_attachment_direction == 1 && !leader.context.leaders.empty())
    return leader.context.leaders.front().dogleg_vector.y < 0.0 ? leader.text_top_attachment
                                                                 : leader.text_bottom_attachment;
  return leader.text_top_attachment;
}

// The text, underline, background and frame records; gives the point they are laid out about.
Vector3 text_records(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                  const MultiLeaderContentRequest& request, const std::string& name,
                  const std::array<float, 4>& leader_color, float scale_factor, std::vector<WireModel>& out) {
  const auto& ctx = leader.context;
  // A stored height is used as it is. Only the style's default height is multiplied by the scale:
  // 2.5 with a factor of 4 gives 10.
  const float height = ctx.text_height > 0.0 ? static_cast<float>(ctx.text_height)
                                             : scale_factor * static_cast<float>(leader.default_text_height);
  Vector3 location = ctx.text_location;
  double r = multileader_base_rotation(leader);
  // The flag says that the text runs against the x axis of the leader's plane, as it does in a
  // multileader that was mirrored. The program that mirrored it keeps the text readable and stores
  // the direction the text reads in: a half turn makes a text that would read from the right read
  // from the left, and never turns a readable text upside down.
  if (leader.text_direction_negative && std::cos(r) < 0.0) r += kPi;
  // Text that runs level with the x axis takes its height from the first root's connection point
  // instead of its stored y, which lines it up with the landing. The test comes before the half
  // turn of an upside down font, so such a font does not change the outcome.
  if (std::fabs(r) < 0.001 && !ctx.leaders.empty() && leader.text_attachment_direction == 0)
    location.y = ctx.leaders.front().connection_point.y;
  const text::TextStyleFont font = multileader_style_font(leader, document);
  if (font.upside_down) r += kPi;
  const std::int32_t attachment = text_attachment_type(leader);
  const MultiLeaderAttachment placing = multileader_attachment(attachment);

  text::MTextLayoutInput input;
  input.text = text::drawn_text(ctx.text_contents);
  // This one rounded point serves as layout origin, snap node and pivot of the plane map. Mixing
  // it with the unrounded location would set the frame and underline slightly off the text.
  const Vector3 insertion = rounded(location);
  input.insertion = {insertion.x, insertion.y, insertion.z};
  input.style_font = font;
  input.height = height;
  input.reference_width = static_cast<float>(ctx.text_width);
  input.rotation = static_cast<float>(r);
  input.attachment_x = multileader_attachment_x(ctx.text_attachment);
  input.line_spacing_factor = static_cast<float>(ctx.line_spacing_factor);
  input.vertical_anchor = placing.anchor;
  input.vertical_text = ctx.flow_direction == 3;
  const text::MTextLayout layout = text::layout_mtext(input);

  const std::array<float, 4> text_color = multileader_override_color(ctx.text_color, request.color);
  const std::array<float, 4> frame_color = request.selected ? kHighlight : text_color;
  float widest = 0.0f;
  for (float w : layout.line_widths)
    if (!std::isnan(w)) widest = std::max(widest, w);
  // At least one line is counted, so that lines - 1 in the box below cannot wrap round to a huge
  // unsigned number.
  const std::uint64_t lines = std::max<std::uint64_t>(layout.line_count, 1);
  const double z = insertion.z;

  std::vector<Vector3> strokes, fills;
  std::vector<TextVertex> vertices;
  {
    // The atlas is held only for the enclosing block, while the glyph quads are placed, and is let
    // go before the records are put together.
    text::LockedSdfAtlas atlas = text::lock_sdf_atlas();
    for (const text::TextItem& item : layout.items) {
      // An item without a run brings its own strokes and triangles, relative to the item's
      // position. Items with a run become textured quads instead, and both kinds end up in the
      // same text record.
      if (!item.run) {
        for (const auto& stroke : item.strokes) {
          // A stroke of fewer than two points has no segment to draw, and skipping it before the
          // break is pushed avoids an empty run.
          if (stroke.size() < 2) continue;
          if (!strokes.empty()) strokes.push_back(kRunBreak);
          for (const auto& p : stroke) strokes.push_back({item.position[0] + p[0], item.position[1] + p[1], z});
        }
        for (const auto& p : item.fills) fills.push_back({item.position[0] + p[0], item.position[1] + p[1], z});
        continue;
      }
      const text::TextItemRun& run = *item.run;
      const auto quads = text::place_glyph_run(*atlas, run.height, run.rotation, run.width_factor, run.oblique,
                                               run.tracking, run.font_name, run.bold, run.text);
      const std::array<float, 4> color =
          item.color ? std::array<float, 4>{(*item.color)[0], (*item.color)[1], (*item.color)[2], request.color[3]}
                     : text_color;
      text::push_glyph_quads(vertices, quads, {item.position[0], item.position[1], z}, 1.0, color, 0.0f);
    }
  }

  if (!vertices.empty() || !strokes.empty()) {
    WireModel wire = named_wire(name, text_color, request.selected, request.line_weight_px);
    wire.snap_pts.push_back({{insertion.x, insertion.y, insertion.z}, SnapPointKind::Node});
    // The box starts inside out, so the first finite point sets all four sides. Run breaks among
    // the strokes are not finite and are left out by grow.
    double min_x = std::numeric_limits<double>::max(), min_y = min_x;
    double max_x = -min_x, max_y = -min_x;
    auto grow = [&](double x, double y) {
      if (!std::isfinite(x) || !std::isfinite(y)) return;
      min_x = std::min(min_x, x), min_y = std::min(min_y, y), max_x = std::max(max_x, x), max_y = std::max(max_y, y);
    };
    for (const TextVertex& v : vertices)
      grow(static_cast<double>(v.pos[0]) + v.pos_low[0], static_cast<double>(v.pos[1]) + v.pos_low[1]);
    for (const Vector3& p : strokes) grow(p.x, p.y);
    wire.aabb = {static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x), static_cast<float>(max_y)};
    set_points(wire, strokes);
    set_fills(wire, fills);
    wire.text_verts = std::move(vertices);
    out.push_back(std::move(wire));
  }

  const double ax = input.attachment_x;
  if (placing.underline != MultiLeaderUnderline::None) {
    // An empty layout has no last line; taking 0 instead keeps the unsigned subtraction from
    // wrapping and the loop below to one pass.
    const std::uint64_t last = layout.line_count > 0 ? layout.line_count - 1 : 0;
    std::uint64_t first = 0, stop = 0;
    switch (placing.underline) {
      case MultiLeaderUnderline::FirstLine: first = 0, stop = 0; break;
      case MultiLeaderUnderline::LastLine: first = last, stop = last; break;
      default: first = 0, stop = last; break;
    }
    std::vector<Vector3> points;
    for (std::uint64_t k = first; k <= stop; ++k) {
      // Each line lies one pitch below the one before, and its underline 15% of the text height
      // lower still. With offset 0, pitch 5 and height 3 the second line is underlined at -5.45.
      // Across, a widest line of 10 centred by ax = 0.5 runs from -5 to 5.
      const double y = static_cast<double>(layout.vertical_offset) - static_cast<double>(k) * layout.line_pitch - 0.15 * height;
      if (!points.empty()) points.push_back(kRunBreak);
      points.push_back(text_frame_point(insertion, r, -widest * ax, y));
      points.push_back(text_frame_point(insertion, r, (1.0 - ax) * widest, y));
    }
    WireModel wire = named_wire(name, leader_color, request.selected, request.line_weight_px);
    set_points(wire, points);
    out.push_back(std::move(wire));
  }

  const bool background = ctx.background_color_on, frame = leader.enable_frame_text;
  if (!background && !frame) return insertion;
  const double gap = ctx.landing_gap > 0.0 ? ctx.landing_gap : 0.25 * height;
  std::array<double, 4> box;  // min x, min y, max x, max y in the text's frame
  // Bounds whose minimum exceeds the maximum, or that are not numbers, fail this test, and the box
  // is estimated from the lines. Width 10, ax 0, offset 0, pitch 5, three lines and height 3 give
  // x from 0 to 10 and y from -10 to 3.
  if (layout.bounds[0] <= layout.bounds[2]) {
    box = {layout.bounds[0], layout.bounds[1], layout.bounds[2], layout.bounds[3]};
  } else {
    box = {-widest * ax, layout.vertical_offset - static_cast<double>(layout.line_pitch) * static_cast<double>(lines - 1),
           (1.0 - ax) * widest, static_cast<double>(layout.vertical_offset) + height};
  }
  // The gap is added in the text's own frame, before the turn, so the margin is even on all sides
  // of rotated text. The corners go round in order, which lets the mask use two triangles along c0
  // to c2 and the frame close by repeating c0.
  const Vector3 c0 = text_frame_point(insertion, r, box[0] - gap, box[1] - gap);
  const Vector3 c1 = text_frame_point(insertion, r, box[2] + gap, box[1] - gap);
  const Vector3 c2 = text_frame_point(insertion, r, box[2] + gap, box[3] + gap);
  const Vector3 c3 = text_frame_point(insertion, r, box[0] - gap, box[3] + gap);
  if (background) {
    const std::array<float, 4> color =
        request.selected ? kHighlight : multileader_override_color(ctx.background_color, request.color);
    WireModel wire = named_wire(name, color, request.selected, 1.0f);
    set_fills(wire, {c0, c1, c2, c0, c2, c3});
    out.push_back(std::move(wire));
  }
  if (frame) {
    WireModel wire = named_wire(name, frame_color, request.selected, request.line_weight_px);
    set_points(wire, {c0, c1, c2, c3, c0});
    out.push_back(std::move(wire));
  }
  return insertion;
}

}  // namespace

std::vector<WireModel> convert_multileader_content(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                                                   const MultiLeaderContentRequest& request) {
  const auto& ctx = leader.context;
  const std::string name = fmt::format("{}", request.key);
  const std::array<float, 4> leader_color =
      request.selected ? kHighlight : multileader_override_color(leader.leader_line_color, request.color);
  const float leader_weight = leader_line_weight(leader.leader_line_weight, request.line_weight_px);
  const convert::DashPattern dash = leader_dash(leader, document);
  const bool annotative = leader.enable_annotation_scale ||
                          convert::annotation_scales_dictionary(document, leader.common.extra().xdictionary_handle);
  // Scale 2 with an annotation factor of 50 gives 100 for an annotative multileader and 2 for any
  // other. The result matters only for text without a stored height.
  const float scale_factor = static_cast<float>(leader.scale) * (annotative ? request.annotation_factor : 1.0f);

  std::vector<WireModel> out;
  out.push_back(leader_record(leader, document, request, name, leader_color, leader_weight, dash));

  if (leader.content_type == 1 && ctx.has_block && leader.block_content && request.walk_block)
    if (const zaruziru::BlockRecord* record = convert::block_record_by_handle(document, *leader.block_content)) {
      const std::array<float, 4> color =
          request.selected ? kHighlight : multileader_override_color(leader.block_content_color, request.color);
      // The walked wires are renamed to the multileader's key, so the block's parts are found
      // under the same name as the leader and not under names of their own.
      for (WireModel& wire : request.walk_block(block_content_reference(leader, record->name), color, dash, leader_weight)) {
        wire.name = name;
        out.push_back(std::move(wire));
      }
    }

  if (leader.content_type == 2 && !ctx.text_contents.empty()) {
    // Marks where the text records begin. The plane map must move only these, as the leader record
    // before them already holds world points.
    const std::size_t first = out.size();
    const Vector3 pivot = text_records(leader, document, request, name, leader_color, scale_factor, out);
    if (const auto map = text_plane_map(leader, pivot))
      map_item_points(std::span(out).subspan(first), *map);
  }
  return out;
}

}  // namespace vorn::entities
