/*
 * Turns an arrow block into a shape the dimension code can draw. The block name is first reduced
 * to a key and looked up in a table of standard arrows; failing that, the block is walked as if
 * inserted at the origin, and a visitor gathers its lines and fills. Names that are unusable,
 * layouts, external references and blocks that yield nothing fall back to the closed arrow.
 * Gathered geometry is left unscaled, and the wanted size travels beside it in the shape.
 */
#include "scene/convert/dimension/arrowheads.hpp"

#include <array>
#include <cmath>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/geometry_services.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::entities {

using convert::ArrowheadShape;
using convert::ArrowKind;

namespace {

// One row of the table below. The key has to be spelled as arrow_key returns it, in upper case
// without a leading underscore, or the row can't be found.
struct BuiltinArrow {
  std::string_view key;
  ArrowKind kind;
  // Halves the requested size before the shape is built: DOTSMALL at size 3 becomes a dot of size
  // 1.5.
  bool half_size;
  float parameter;
  // Replaces the shape's own filled value after ArrowheadShape::of has run.
  std::uint8_t filled;
};

// Several names may share one shape. The array size has to equal the number of rows: a larger one
// would leave rows with an empty key, which a blank name would match.
constexpr std::array<BuiltinArrow, 25> kBuiltinArrows{{
    {"NONE", ArrowKind::None, false, 0.0f, 0},
    {"CLOSEDFILLED", ArrowKind::Closed, false, 1.0f, 1},
    {"CLOSED", ArrowKind::Closed, false, 1.0f, 0},
    {"CLOSEDBLANK", ArrowKind::Closed, false, 1.0f, 0},
    {"SMALL", ArrowKind::Closed, false, 0.5f, 1},
    {"OBLIQUE", ArrowKind::Oblique, true, 0.0f, 0},
    {"ARCHTICK", ArrowKind::Oblique, true, 0.0f, 0},
    {"OPEN", ArrowKind::Open, false, 0.16580628f, 0},
    {"OPEN30", ArrowKind::Open, false, 0.2617994f, 0},
    {"OPEN90", ArrowKind::Open, false, 0.7853982f, 0},
    {"DOT", ArrowKind::Dot, false, 1.0f, 0},
    {"DOTSMALL", ArrowKind::Dot, true, 1.0f, 0},
    {"DOTBLANK", ArrowKind::Dot, false, 0.0f, 0},
    {"DOTSMALLBLANK", ArrowKind::Dot, true, 0.0f, 0},
    {"ORIGIN", ArrowKind::Origin, false, 0.0f, 0},
    {"ORIGIN2", ArrowKind::Origin, false, 0.0f, 0},
    {"ORIGININDICATOR", ArrowKind::Origin, false, 0.0f, 0},
    {"ORIGININDICATOR2", ArrowKind::Origin, false, 0.0f, 0},
    {"BOX", ArrowKind::Box, false, 0.0f, 0},
    {"BOXBLANK", ArrowKind::Box, false, 0.0f, 0},
    {"BOXFILLED", ArrowKind::Box, false, 1.0f, 0},
    {"DATUMBLANK", ArrowKind::Datum, false, 0.0f, 0},
    {"DATUMTRIANGLE", ArrowKind::Datum, false, 0.0f, 0},
    {"DATUMFILLED", ArrowKind::Datum, false, 1.0f, 0},
    {"DATUMTRIANGLEFILLED", ArrowKind::Datum, false, 1.0f, 0},
}};

// " _Dot " becomes "DOT". A name of nothing but spaces and underscores gives an empty key, which
// arrowhead_primitives takes as no arrow block.
std::string arrow_key(std::string_view name) {
  std::string_view key = convert::trim_text(name);
  while (!key.empty() && key.front() == '_') key.remove_prefix(1);
  return zaruziru::ascii_upper(key);
}

// The arrow block's entities at the origin: their tessellated lines and the fills of their hatches.
struct ArrowBlockVisitor {
  // The document alone, every other input at its default.
  const convert::ConvertParams& params;
  // When set, a hatch is recorded in holds_fill and its geometry is not produced.
  bool note_fills_only = false;
  // Lets a block whose only content is a noted hatch count as usable although lines and fills are
  // both empty.
  bool holds_fill = false;
  // Runs of points with a single break between them; no break stands first and no two stand
  // together.
  std::vector<Point3f> lines;
  std::vector<Point3f> fills;

  // Appends the points of one wire as new runs. With {P} present, the input {A, break, break, B}
  // gives {P, break, A, break, B}.
  template <class List>
  void push_run(const List& high, const List& low) {
    if (!lines.empty() && !convert::is_break(lines.back())) lines.push_back(convert::nan_point());
    for (std::size_t i = 0; i < high.size(); ++i) {
      if (std::isnan(high[i][0])) {
        if (!lines.empty() && !convert::is_break(lines.back())) lines.push_back(convert::nan_point());
        continue;
      }
      lines.push_back(joined(high, low, i));
    }
  }

  // Adds the low part in double precision and rounds once to float. A low list shorter than the
  // high one counts as zeros for the rest.
  template <class List>
  static Point3f joined(const List& high, const List& low, std::size_t i) {
    const Point3f l = i < low.size() ? low[i] : Point3f{0.0f, 0.0f, 0.0f};
    return {static_cast<float>(static_cast<double>(high[i][0]) + l[0]),
            static_cast<float>(static_cast<double>(high[i][1]) + l[1]),
            static_cast<float>(static_cast<double>(high[i][2]) + l[2])};
  }

  // Called by the walk for the block's entities with the transform that places them. Container,
  // annotation and marker kinds add nothing here; hatches go through their own geometry,
  // everything else through the tessellator.
  void visit(const zaruziru::AnyEntity& entity, const convert::EntityWalkContext& context) {
    using zaruziru::EntityKind;
    if (entity.kind() == EntityKind::Hatch && note_fills_only) {
      holds_fill = true;
      return;
    }
    switch (entity.kind()) {
      case EntityKind::Dimension:
      case EntityKind::Leader:
      case EntityKind::MultiLeader:
      case EntityKind::Insert:
      case EntityKind::Block:
      case EntityKind::BlockEnd:
      case EntityKind::AttributeDefinition:
        return;
      default:
        break;
    }
    // The transform is applied to a copy, as the entity belongs to the document.
    const zaruziru::EntityPtr placed = entity.clone();
    placed->apply_transform(context.transform);
    if (const auto* hatch = placed->get_if<zaruziru::Hatch>()) {
      const auto geometry = convert::hatch_arrow_geometry(*hatch);
      // Points are taken in pairs, one segment each, with a break before every pair so that
      // separate pattern lines are not joined. An odd last point is left out.
      for (std::size_t i = 0; i + 1 < geometry.pattern_segments.size(); i += 2) {
        if (!lines.empty() && !convert::is_break(lines.back())) lines.push_back(convert::nan_point());
        for (std::size_t k = 0; k < 2; ++k) {
          const auto& p = geometry.pattern_segments[i + k];
          lines.push_back({static_cast<float>(p.x), static_cast<float>(p.y), -0.0f});
        }
      }
      for (const auto& p : geometry.triangles) {
        fills.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      }
      return;
    }
    // Only points and fills are read from the resulting wires, so the white colour has no effect
    // on the arrow.
    const convert::TessellateRequest request{
        .params = params, .handle = entity.handle(), .entity = placed.get(), .color = {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const auto& wire : convert::tessellate_entity(request)) {
      if (!wire.points.empty()) push_run(wire.points, wire.points_low);
      for (std::size_t i = 0; i < wire.fill_tris.size(); ++i) fills.push_back(joined(wire.fill_tris, wire.fill_tris_low, i));
    }
  }
};

}  // namespace

// The name NONE still returns a shape, of kind None; an empty optional means the name is not
// standard and the caller may look at the block's entities.
std::optional<ArrowheadShape> builtin_arrowhead(std::string_view block_name, float size) {
  const std::string key = arrow_key(block_name);
  for (const auto& arrow : kBuiltinArrows) {
    if (arrow.key != key) continue;
    ArrowheadShape shape = ArrowheadShape::of(arrow.kind, arrow.half_size ? size / 2.0f : size, arrow.parameter);
    shape.filled = arrow.filled;
    return shape;
  }
  return std::nullopt;
}

// The checks run from cheap to costly, and each failure returns the same closed arrow at the full
// size.
ArrowheadShape arrowhead_primitives(const zaruziru::Document& document, std::optional<zaruziru::Handle> block,
                                    float size, bool block_holds_hatches) {
  const ArrowheadShape fallback = ArrowheadShape::closed(size);
  if (!block) return fallback;
  const zaruziru::BlockRecord* record = convert::block_record_by_handle(document, *block);
  if (!record) return fallback;
  const std::string key = arrow_key(record->name);
  if (key.empty()) return fallback;
  // Tested before the block's content, so a block bearing a standard name takes the built-in shape
  // whatever entities it holds.
  if (auto builtin = builtin_arrowhead(record->name, size)) return *builtin;
  if (!record->layout_handle.is_null() || record->name == "*Model_Space" || zaruziru::is_paper_space_name(record->name) ||
      record->is_xref || record->is_xref_overlay || record->xref_dependent) {
    return fallback;
  }
  zaruziru::Insert reference(record->name, zaruziru::Vector3{});
  convert::EntityWalkSetup setup;
  setup.document = &document;
  convert::ConvertParams params;
  params.document = &document;
  // Filled in by position, so the order of the visitor's fields matters. The visitor keeps a
  // reference to params, which must outlive the walk.
  ArrowBlockVisitor visitor{params, block_holds_hatches, false, {}, {}};
  convert::EntityWalk walk(setup, visitor);
  // The arrow is part of a dimension or leader being drawn: what its block holds on layer "0" takes
  // their layer and shows, whatever the state of layer "0" itself.
  convert::EntityWalkContext context = walk.top_context(zaruziru::Handle{}, std::nullopt);
  context.zero_takes = convert::LayerShow::Shown;
  walk.walk_insert(reference, context);
  // With hatches only noted, a block made of a hatch alone passes here and yields a block shape
  // with empty lines and fills.
  if (visitor.lines.empty() && visitor.fills.empty() && !visitor.holds_fill) return fallback;
  ArrowheadShape shape;
  shape.kind = ArrowKind::Block;
  shape.size = size;
  shape.block_lines = std::move(visitor.lines);
  shape.block_fills = std::move(visitor.fills);
  // The lines and fills above are still in the block's own units; this factor carries the size for
  // whoever draws them.
  shape.block_scale = size;
  return shape;
}

}  // namespace vorn::entities
