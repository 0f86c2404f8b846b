/*
 * Turns the laid-out pieces of a text into the wires that draw it. Pieces without a TrueType run
 * become strokes and fills grouped by colour; the others become glyph quads in one shared vertex
 * list. Both are scaled about the first piece's anchor, and an MTEXT's background is then measured
 * from the placed ink of both. The glyph box and the background read that vertex list, so both
 * must be worked out before it is moved into a wire. The snap data ends up on exactly one wire.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "zaruziru/entities/records/texts.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_geometry.hpp"
#include "scene/convert/text_stroke_share.hpp"
#include "scene/scene_switches.hpp"
#include "scene/text/glyph_run.hpp"

namespace vorn::convert {

namespace {

// The colour counts only when has_color is set; otherwise the pieces take the request's or the
// selection colour.
struct GroupKey {
  bool has_color = false;
  Rgb color{};

  bool matches(const GroupKey& o) const {
    if (has_color != o.has_color) return false;
    return !has_color || (color[0] == o.color[0] && color[1] == o.color[1] && color[2] == o.color[2]);
  }
};

// Each list and its _low partner hold two parts whose sum is the coordinate, so they must grow in
// step, entry for entry.
struct TextWireGroup {
  GroupKey key;
  WirePointList points, points_low;
  std::vector<Point3f> fills, fills_low;
};

double text_elevation(const zaruziru::AnyEntity& entity) {
  if (const auto* t = entity.get_if<zaruziru::Text>()) return t->insertion_point.z;
  if (const auto* m = entity.get_if<zaruziru::MText>()) return m->insertion_point.z;
  return 0.0;
}

constexpr std::array<float, 4> kUnbounded{-std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::infinity()};

std::array<float, 4> text_box(const std::vector<TextVertex>& vertices) {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -std::numeric_limits<double>::infinity(), max_y = max_x;
  bool any = false;
  for (const auto& v : vertices) {
    const double x = static_cast<double>(v.pos[0]) + static_cast<double>(v.pos_low[0]);
    const double y = static_cast<double>(v.pos[1]) + static_cast<double>(v.pos_low[1]);
    // std::min and std::max would pass over a NaN anyway; the test keeps such a vertex from
    // counting as found, so that nothing but NaN gives the unbounded box.
    if (!std::isnan(x)) {
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      any = true;
    }
    if (!std::isnan(y)) {
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (!any) return kUnbounded;
  return {static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x), static_cast<float>(max_y)};
}

}  // namespace

// The result holds at least one wire, even for a text without pieces. Background and frame come
// first, then strokes and fills group by group, and the glyph quads last.
std::vector<WireModel> text_wires(const TessellateRequest& request, const EntityGeometry& geometry,
                                  const GeometryShape::Text& text, const std::string& name) {
  const double s = static_cast<double>(request.annotation_factor);
  const double z = text_elevation(*request.entity);
  const Rgba effective = request.selected ? kSelectionColor : request.color;
  // The first piece's anchor is the fixed point of the annotation scaling: with s = 2 and a first
  // anchor at x = 10, a piece at x = 13 moves to (13 - 10) * 2 + 10 = 16.
  const std::array<double, 2> a0 = text.pieces.empty() ? std::array<double, 2>{0.0, 0.0} : text.pieces.front().anchor;
  auto placed_anchor = [&](const TextPiece& piece) {
    return std::array<double, 2>{(piece.anchor[0] - a0[0]) * s + a0[0], (piece.anchor[1] - a0[1]) * s + a0[1]};
  };

  std::vector<TextWireGroup> groups;
  for (const TextPiece& piece : text.pieces) {
    // A TrueType run is drawn as glyph quads (below), never as strokes.
    if (piece.truetype_run) continue;
    GroupKey key;
    // A selected text leaves its own colours out of the key, so all its stroked pieces fall into
    // one group, drawn in the selection colour.
    if (!request.selected && piece.has_own_color) {
      key.has_color = true;
      key.color = piece.own_color;
    }
    TextWireGroup* group = nullptr;
    for (auto& g : groups) {
      if (g.key.matches(key)) {
        group = &g;
        break;
      }
    }
    if (!group) {
      groups.push_back(TextWireGroup{key, {}, {}, {}, {}});
      // This pointer holds only for the current piece, since a later push_back may move the
      // groups.
      group = &groups.back();
    }
    const auto a = placed_anchor(piece);
    auto world = [&](const TextPoint& p) {
      return Vector3{static_cast<double>(p[0]) * s + a[0], static_cast<double>(p[1]) * s + a[1], z};
    };
    // A break goes before each run but the group's first.
    std::size_t needed = 0, drawn_runs = 0;
    for (const auto& run : piece.runs) {
      if (run.size() < 2) continue;
      // One point more than the run holds, for its break. Runs of 3 and 2 points count 4 + 3 = 7,
      // and an empty group takes one off for the missing first break: 3 + 1 + 2 = 6.
      needed += run.size() + 1;
      ++drawn_runs;
    }
    if (drawn_runs > 0 && group->points.empty()) --needed;
    if (text.pieces.size() == 1) {
      // A text of one piece (every single-line text) keeps its strokes once, in the piece's plane:
      // its points are placed when they are read.
      constexpr float nan = std::numeric_limits<float>::quiet_NaN();
      std::vector<TextPoint> plane;
      plane.reserve(needed);
      for (const auto& run : piece.runs) {
        if (run.size() < 2) continue;
        if (!plane.empty()) plane.push_back({nan, nan});
        plane.insert(plane.end(), run.begin(), run.end());
      }
      // The single piece has just made its group, so this replaces empty lists. The scale, anchor
      // and elevation passed are the ones world() applies.
      std::tie(group->points, group->points_low) = request.params.text_strokes
                                                       ? request.params.text_strokes->placed_split(plane, s, a[0], a[1], z)
                                                       : WirePointList::placed_split(plane, s, a[0], a[1], z);
    } else {
      // Room for the piece's runs and their breaks at once, growing as push_back would.
      if (const std::size_t want = group->points.size() + needed; want > group->points.capacity()) {
        // Reserving only what each piece needs could reallocate for every piece, so the room at
        // least doubles: a capacity of 100 with 110 points wanted becomes 200.
        const std::size_t room = std::max(want, 2 * group->points.capacity());
        group->points.reserve(room);
        group->points_low.reserve(room);
      }
      for (const auto& run : piece.runs) {
        if (run.size() < 2) continue;
        // The break also parts this piece from an earlier one in the same group; without it a
        // stroke would join the two.
        if (!group->points.empty()) push_split_point(group->points, group->points_low, kRunBreak);
        for (const auto& p : run) push_split_point(group->points, group->points_low, world(p));
      }
    }
    for (const auto& p : piece.fills) push_split_point(group->fills, group->fills_low, world(p));
  }

  std::vector<TextVertex> vertices;
  std::vector<const TrueTypeRun*> runs;
  std::vector<const TextPiece*> run_pieces;
  for (const TextPiece& piece : text.pieces) {
    if (piece.truetype_run) {
      runs.push_back(&*piece.truetype_run);
      run_pieces.push_back(&piece);
    }
  }
  // Half-open ranges into vertices. A run that gets no callback keeps {0, 0}, which adds no ink to
  // the background boxes.
  std::vector<std::array<std::size_t, 2>> run_vertices(runs.size(), {0, 0});  // each run's glyph vertices
  if (!runs.empty()) {
    place_glyph_runs(runs, [&](std::size_t i, const std::vector<GlyphQuad>& quads) {
      const TextPiece& piece = *run_pieces[i];
      const Rgba color = piece.has_own_color
                             ? Rgba{piece.own_color[0], piece.own_color[1], piece.own_color[2], request.color[3]}
                             : request.color;
      const auto a = placed_anchor(piece);
      run_vertices[i][0] = vertices.size();
      text::push_glyph_quads(vertices, quads, {a[0], a[1], z}, s, color, 0.0f);
      run_vertices[i][1] = vertices.size();
    });
  }
  // Taken now because the vertices are moved into their wire further down.
  const auto box = text_box(vertices);

  std::vector<WireModel> out;
  auto base_wire = [&] {
    WireModel wire = default_wire(request, name);
    wire.dash = WireDashRef{};
    return wire;
  };
  // Must be called before the wire is pushed: an empty out is what marks the first wire, and later
  // ones get no snap data, so none of it appears twice.
  auto carry_first = [&](WireModel& wire) {
    if (!out.empty()) return;
    wire.snap_pts = geometry.snap_points;
    wire.tangent_geoms = geometry.tangent_geoms;
    for (const auto& k : geometry.key_vertices) wire.key_vertices.push_back({k.x, k.y, k.z});
  };

  // The corners (counter-clockwise from the lower left, at the text's elevation) of the boxes an
  // MTEXT's background fill and frame take: around the ink of each column, widened by the fill
  // scale's margin. The lines of a column start in it, so each piece goes by its anchor to the
  // column where its line starts. Text without columns, and text in columns that is vertical or
  // out of the plan, has one box along the world's axes; the latter none where its ink runs over
  // more than one column.
  auto background_boxes = [&](const zaruziru::MText& mtext) {
    const zaruziru::MTextColumns columns = mtext_columns(mtext);
    const double pitch = s * (columns.width + columns.gutter);
    const bool by_column = columns.type != 0 && is_plain_normal(mtext.normal) && mtext.drawing_direction != 3 &&
                           std::isfinite(pitch) && pitch > 0.0 && columns.width > 0.0;
    // The frame the boxes lie along: the text's baseline direction from its insertion point, as
    // the annotation factor places it.
    std::array<double, 2> origin{0.0, 0.0}, along{1.0, 0.0};
    double first_left = 0.0;
    if (by_column) {
      origin = {(mtext.insertion_point.x - a0[0]) * s + a0[0], (mtext.insertion_point.y - a0[1]) * s + a0[1]};
      along = {std::cos(mtext.rotation), std::sin(mtext.rotation)};
      // Where the first column starts along the baseline, seen from the insertion point: with an
      // attachment factor of 0.5, a rectangle 10 wide and s = 1 it is -5.
      first_left = -s * attachment_x_factor(mtext.attachment_point) * mtext.rectangle_width;
    }
    // Gives u along the baseline and v at a right angle to it, measured from origin. world() below
    // is its inverse, which holds because along has length 1.
    auto local = [&](double x, double y) {
      const double dx = x - origin[0], dy = y - origin[1];
      return std::array<double, 2>{dx * along[0] + dy * along[1], dy * along[0] - dx * along[1]};
    };
    auto column_of = [&](const std::array<double, 2>& anchor) -> std::int64_t {
      if (!by_column) return 0;
      // The small addend keeps an anchor that rounding left just short of a column's edge in that
      // column. With a pitch of 12 and first_left 0, u = 25 gives floor(2.083) = 2, and u =
      // 11.999999999 still gives 1.
      const double slot = std::floor((local(anchor[0], anchor[1])[0] - first_left) / pitch + 1e-6);
      // An anchor left of the first column counts to that column, and the upper bound keeps the
      // cast to an integer in range.
      return std::isfinite(slot) ? static_cast<std::int64_t>(std::clamp(slot, 0.0, 1e6)) : 0;
    };
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::map<std::int64_t, std::array<double, 4>> ink;  // by column: min u, min v, max u, max v
    auto grow = [&](std::int64_t column, double x, double y) {
      if (!std::isfinite(x) || !std::isfinite(y)) return;
      const auto [u, v] = local(x, y);
      auto& box = ink.try_emplace(column, std::array<double, 4>{kNone, kNone, -kNone, -kNone}).first->second;
      box = {std::min(box[0], u), std::min(box[1], v), std::max(box[2], u), std::max(box[3], v)};
    };
    for (const TextPiece& piece : text.pieces) {
      if (piece.truetype_run) continue;
      const auto a = placed_anchor(piece);
      const std::int64_t column = column_of(a);
      for (const auto& run : piece.runs)
        if (run.size() >= 2)
          for (const auto& p : run)
            grow(column, static_cast<double>(p[0]) * s + a[0], static_cast<double>(p[1]) * s + a[1]);
      for (const auto& p : piece.fills)
        grow(column, static_cast<double>(p[0]) * s + a[0], static_cast<double>(p[1]) * s + a[1]);
    }
    for (std::size_t i = 0; i < run_pieces.size(); ++i) {
      const std::int64_t column = column_of(placed_anchor(*run_pieces[i]));
      for (std::size_t k = run_vertices[i][0]; k < run_vertices[i][1]; ++k) {
        const TextVertex& v = vertices[k];
        grow(column, static_cast<double>(v.pos[0]) + static_cast<double>(v.pos_low[0]),
             static_cast<double>(v.pos[1]) + static_cast<double>(v.pos_low[1]));
      }
    }
    std::vector<std::array<Vector3, 4>> out_boxes;
    // Here all ink was gathered under column 0, so the first box is the only one. For unrotated
    // text with s = 1, a width of 10 and a gutter of 2 the limit is 11, so ink 22 wide gets no
    // box. The negated test also turns away a NaN.
    if (!by_column && columns.type != 0 && !ink.empty()) {
      const auto& box = ink.begin()->second;
      const double spread = std::fabs(std::cos(mtext.rotation)) * (box[2] - box[0]) +
                            std::fabs(std::sin(mtext.rotation)) * (box[3] - box[1]);
      if (!(spread <= s * (columns.width + 0.5 * columns.gutter))) return out_boxes;
    }
    // A fill scale of 1.5 with a height of 2 and s = 1 widens the box by 0.5 * 2 = 1 on every
    // side; a scale below 1 does not shrink it.
    const double m = std::max(static_cast<float>(mtext.background_scale) - 1.0f, 0.0f) *
                     static_cast<float>(s * mtext.height);
    auto world = [&](double u, double v) {
      return Vector3{origin[0] + u * along[0] - v * along[1], origin[1] + u * along[1] + v * along[0], z};
    };
    for (const auto& [column, box] : ink) {
      if (!(box[0] <= box[2]) || !(box[1] <= box[3])) continue;
      const double u0 = box[0] - m, v0 = box[1] - m, u1 = box[2] + m, v1 = box[3] + m;
      out_boxes.push_back({world(u0, v0), world(u1, v0), world(u1, v1), world(u0, v1)});
    }
    return out_boxes;
  };

  // An MTEXT's background fill and frame, under its text: around the ink of its glyphs, strokes and
  // fills, widened by the fill's scale. Text in columns has a box for each column, around the ink
  // of the lines that column holds, and none over the gutters.
  auto add_background = [&](bool carry) {
    const auto* mtext = request.entity->get_if<zaruziru::MText>();
    if (!mtext || (mtext->background_flags & (1 | 2 | 16)) == 0) return;
    const std::vector<std::array<Vector3, 4>> boxes = background_boxes(*mtext);
    if (boxes.empty()) return;
    if (mtext->background_flags & (1 | 2)) {
      WireModel wire = base_wire();
      // Bit 2 wins when both fill bits are set.
      wire.color = (mtext->background_flags & 2) ? request.params.background
                                                 : color_to_rgba(mtext->background_color, request.params.background);
      for (const auto& c : boxes)
        for (const auto& p : quad_triangles(c[0], c[1], c[2], c[3]))
          push_split_point(wire.fill_tris, wire.fill_tris_low, p);
      if (carry) carry_first(wire);
      out.push_back(std::move(wire));
    }
    if (mtext->background_flags & 16) {
      WireModel wire = base_wire();
      wire.color = request.color;
      for (const auto& c : boxes) {
        if (!wire.points.empty()) push_split_point(wire.points, wire.points_low, kRunBreak);
        for (const auto& p : {c[0], c[1], c[2], c[3], c[0]}) push_split_point(wire.points, wire.points_low, p);
      }
      if (carry) carry_first(wire);
      out.push_back(std::move(wire));
    }
  };

  if (!groups.empty()) {
    // Comes before the loop because the background has to be first in the list and reads vertices,
    // which are moved away below.
    add_background(true);
    for (auto& group : groups) {
      const Rgba color = group.key.has_color
                             ? Rgba{group.key.color[0], group.key.color[1], group.key.color[2], effective[3]}
                             : effective;
      if (!group.points.empty()) {
        WireModel wire = base_wire();
        wire.color = color;
        wire.points = std::move(group.points);
        wire.points_low = std::move(group.points_low);
        carry_first(wire);
        out.push_back(std::move(wire));
      }
      if (!group.fills.empty()) {
        WireModel wire = base_wire();
        wire.color = color;
        wire.fill_tris = std::move(group.fills);
        wire.fill_tris_low = std::move(group.fills_low);
        carry_first(wire);
        out.push_back(std::move(wire));
      }
    }
    if (!vertices.empty()) {
      WireModel wire = base_wire();
      wire.text_verts = std::move(vertices);
      wire.aabb = box;
      carry_first(wire);
      out.push_back(std::move(wire));
    }
    // Stroked pieces may hold neither a drawable run nor a fill. One empty wire then still carries
    // the snap points, tangents and key vertices.
    if (out.empty()) {
      WireModel wire = base_wire();
      carry_first(wire);
      out.push_back(std::move(wire));
    }
    return out;
  }

  // Passes false because the glyph wire at the end always takes the snap data itself; carrying it
  // here too would repeat it.
  add_background(false);
  if (!vertices.empty() && scene::text_box_enabled()) {
    WireModel wire = base_wire();
    wire.color = {1.0f, 0.0f, 1.0f, 1.0f};
    const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    for (const auto& p : {Vector3{x0, y0, z}, Vector3{x1, y0, z}, Vector3{x1, y1, z}, Vector3{x0, y1, z},
                          Vector3{x0, y0, z}}) {
      push_split_point(wire.points, wire.points_low, p);
    }
    out.push_back(std::move(wire));
  }
  // Pushed even when there are no vertices, so that a text with nothing to draw keeps its snap
  // data. Its box is then the unbounded one.
  WireModel wire = base_wire();
  wire.text_verts = std::move(vertices);
  wire.aabb = box;
  wire.snap_pts = geometry.snap_points;
  wire.tangent_geoms = geometry.tangent_geoms;
  for (const auto& k : geometry.key_vertices) wire.key_vertices.push_back({k.x, k.y, k.z});
  out.push_back(std::move(wire));
  return out;
}

}  // namespace vorn::convert
