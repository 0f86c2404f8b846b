/*
 * Converts one document entity into the wire models that draw it. convert_entity takes the
 * entity's form at the annotation scale, culls it against the view, and hands it to its kind's own
 * route or else to stored proxy graphics and general tessellation. Dimensions and tables may walk
 * a block they own, whose entities come back through convert_entity; the block names, depth and
 * visit count carried in ConvertParams bound that recursion. Points are split into a high and a
 * low float part with NaN points between runs, and boxes are computed from the finished points.
 */
#include "scene/convert/convert_entity.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "scene/convert/dimension/dimension_conversion.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/table/table_conversion.hpp"
#include "scene/convert/table/table_layout.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "io/entity_validity.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/clip_content.hpp"
#include "scene/convert/complex_linetype.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/dgn_linestyle.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/insert_conversion.hpp"
#include "scene/convert/proxy_graphics.hpp"
#include "scene/convert/section_line.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

namespace {


// Minus infinity for the minimum and plus infinity for the maximum stand for an unknown extent.
// Culling leaves such a box alone, and wire_aabb starts afresh from the points instead of growing
// it.
bool is_infinite_box(const std::array<float, 4>& b) {
  return b[0] == -kFloatInfinity && b[1] == -kFloatInfinity && b[2] == kFloatInfinity && b[3] == kFloatInfinity;
}

// Pick areas and snap points do not count, so a wire that holds nothing else keeps the box it
// already has.
bool has_content(const WireModel& w) { return !w.points.empty() || !w.fill_tris.empty(); }

Rgb rgb3(const Rgba& c) { return {c[0], c[1], c[2]}; }

void note(const zaruziru::Document& document, zaruziru::Handle entity, entities::GeometryNote kind) {
  entities::GeometryNotes notes;
  notes.add(kind);
  report_geometry_notes(document, entity, notes);
}

// Whether the block of a dimension or table may be walked under these parameters.
bool may_walk_owner_block(const ConvertParams& params, std::string_view block) {
  // The depth limit stops long chains of different blocks, and the name test stops a cycle: a
  // dimension inside block A that names A again is refused. Names are compared with ASCII case
  // ignored. A refused owner is drawn from its own data instead.
  if (params.owner_depth >= kMaxNestingDepth) return false;
  for (const auto& name : params.owner_blocks) {
    if (equals_ascii_ci(name, block)) return false;
  }
  return true;
}

// The dimension-block and table-block visitors: every nested entity converted by the entry again,
// named after the owner, coloured by the owner when its colour is inherited.
struct OwnerBlockVisitor {
  const ConvertParams& params;
  zaruziru::Handle owner;
  bool selected = false;
  bool table = false;
  std::vector<WireModel> out;

  bool visit(const AnyEntity& entity, const EntityWalkContext& context) {
    const zaruziru::Document& document = *params.document;
    // A book colour switches off both kinds of inheritance below, so the entity keeps that colour
    // even when its tag says ByBlock.
    const bool book = has_book_color(document, entity);
    const auto tag = entity.common.color.tag;
    const bool by_block = !book && tag == zaruziru::Color::Tag::ByBlock;
    const bool layer_zero = !book && tag == zaruziru::Color::Tag::ByLayer && is_layer_zero(entity.common.layer);
    // The nested conversion sees an entity without its surroundings and cannot know an inherited
    // colour. The walk's context can, so its result is written over the finished wires below.
    const ResolvedStyle walked = walked_entity_style(context, document, entity);
    const Rgba walked_color = contrast_color(walked.color, rgb3(params.background));
    // The document's entity must stay as it is, so a clone is moved by the walk's transform.
    // Converting after the move lets tessellation and boxes work on the final position.
    const zaruziru::EntityPtr placed = entity.clone();
    placed->apply_transform(context.transform);
    const std::string name = handle_name(owner);
    // This closes the recursion: params is the copy made by walk_owner_block, which already lists
    // the owner's block and the greater depth.
    for (auto& wire : convert_entity(params, *placed)) {
      wire.name = name;
      // A selected dimension is highlighted as a whole and its wires are marked selected. In a
      // selected table the highlight goes to ByBlock content, and the other entities keep the
      // colours they were converted with.
      if (selected) {
        if (!table) {
          wire.color = kSelectionColor;
          wire.selected = true;
        } else if (by_block) {
          wire.color = kSelectionColor;
          wire.aci = walked.aci;
        }
      } else if (by_block || layer_zero) {
        wire.color = walked_color;
        wire.aci = walked.aci;
      }
      out.push_back(std::move(wire));
    }
    // The entry converted this entity whole, its own block included: the walk must not expand it.
    return !kind_route(entity.kind()).draws_own_block;
  }
};

// Walks the block a DIMENSION or table owns through a reference at `insert`; its wires take the
// owner's box.
std::vector<WireModel> walk_owner_block(const ConvertParams& params, const zaruziru::Insert& insert,
                                        const AnyEntity& owner_entity, bool selected, bool table) {
  const zaruziru::Handle owner = owner_entity.handle();
  // Works on a copy so that the block name and depth apply below this walk alone; a sibling that
  // uses the same block is not taken for a cycle.
  ConvertParams nested = params;
  nested.owner_blocks.push_back(std::string(insert.block_name));
  nested.owner_depth = params.owner_depth + 1;
  std::uint64_t visits = 0;
  // The outermost walk lends its local counter, and walks nested inside it find the pointer set
  // and add to the same count. The budget therefore covers the whole nesting and does not start
  // again at each level. The counter lives until this call returns, which outlasts the nested
  // copy's use of it.
  if (!nested.owner_visits) nested.owner_visits = &visits;
  EntityWalkSetup setup;
  setup.document = params.document;
  setup.annotation_scale = params.scale;
  setup.viewport = params.viewport;
  setup.draw_order = params.draw_order;
  setup.visit_budget = params.visit_budget;
  setup.shared_visits = nested.owner_visits;
  OwnerBlockVisitor visitor{nested, owner, selected, table, {}};
  EntityWalk walk(setup, visitor);
  walk.walk_reference(insert, owner, LayerShow::Shown);
  // Reported by the outermost walk alone, recognised by its caller having no counter; otherwise
  // one exhausted budget would be noted again at each depth.
  if (walk.budget_exhausted() && !params.owner_visits)
    note(*params.document, owner, entities::GeometryNote::NestedEntityBudget);
  std::vector<WireModel> items = std::move(visitor.out);
  if (!items.empty()) {
    // Replaces the boxes set by the nested conversion. The owner's box is the seed and each wire's
    // points can enlarge it, so a small part of a dimension reports at least the dimension's
    // extent.
    const auto box = entity_box_f32(owner_entity);
    for (auto& wire : items) {
      if (has_content(wire)) wire_aabb(wire, box);
    }
  }
  return items;
}

float proxy_weight_pixels(std::int16_t weight, float style_weight) {
  // A negative weight defers to the entity's own width. Other values are hundredths of a
  // millimetre, so 25 means 0.25 mm.
  if (weight < 0) return style_weight;
  return line_weight_mm_pixels(static_cast<double>(weight) / 100.0);
}

std::vector<WireModel> proxy_items(const ConvertParams& params, const AnyEntity& entity, std::span<const std::uint8_t> bytes,
                                   const ResolvedStyle& style, const Rgba& color, bool selected) {
  const ProxyGraphics graphics = proxy_graphics_primitives(bytes);
  const std::string name = handle_name(entity.handle());
  const Rgb background = rgb3(params.background);
  // Splits the 32 bits into four bytes with the low one first, so groups sort by colour kind
  // before value. The code 0x00000501 gives kind 1 and then 5, 0, 0. Since the four bytes cover
  // the whole code, equal keys mean equal codes.
  auto group_key = [](std::uint32_t code, std::int16_t weight) {
    const std::uint32_t kind = code & 255u;
    return std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::int16_t>(
        kind, (code >> 8) & 255u, (code >> 16) & 255u, (code >> 24) & 255u, weight);
  };
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::int16_t>,
           std::pair<std::uint32_t, std::vector<Vector3>>>
      groups;
  // Strokes of one colour and weight are joined into a single wire with a break between them.
  // Without the break, the end of one stroke would be connected to the start of the next.
  for (const auto& wire : graphics.wires) {
    auto& group = groups[group_key(wire.color, wire.line_weight)];
    group.first = wire.color;
    if (!group.second.empty()) group.second.push_back(kRunBreak);
    group.second.insert(group.second.end(), wire.points.begin(), wire.points.end());
  }
  std::vector<WireModel> out;
  for (auto& [key, group] : groups) {
    WireModel wire;
    wire.name = name;
    auto [rgba, aci] = proxy_color(group.first, color, style.aci, background);
    wire.color = rgba;
    wire.aci = aci;
    wire.line_weight_px = proxy_weight_pixels(std::get<4>(key), style.line_weight_px);
    wire.selected = selected;
    SplitWirePoints split = split_wire_points(group.second);
    wire.points = std::move(split.high);
    wire.points_low = std::move(split.low);
    out.push_back(std::move(wire));
  }
  // Fills are not grouped: each gives its own wire in stored order, after the stroke wires.
  for (const auto& fill : graphics.fills) {
    WireModel wire;
    wire.name = name;
    auto [rgba, aci] = proxy_color(fill.color, color, style.aci, background);
    wire.color = rgba;
    wire.aci = aci;
    wire.line_weight_px = style.line_weight_px;
    wire.selected = selected;
    SplitPoints split = split_points_high_low(fill.triangles);
    wire.fill_tris = std::move(split.high);
    wire.fill_tris_low = std::move(split.low);
    out.push_back(std::move(wire));
  }
  for (const auto& text : graphics.texts) {
    std::string_view font = trim_text(text.font);
    if (font.ends_with(".shx")) font.remove_suffix(4);
    if (font.ends_with(".SHX")) font.remove_suffix(4);
    const std::string font_name = font.empty() ? std::string("standard") : std::string(font);
    // The glyphs are laid out around zero in floats and moved to the text's position in doubles
    // afterwards, so a text far from the origin keeps the shape of its letters.
    const auto glyphs = layout_text_glyphs({0.0f, 0.0f}, static_cast<float>(text.height),
                                           static_cast<float>(text.rotation), static_cast<float>(text.width_factor),
                                           static_cast<float>(text.oblique), 1.0f, font_name,
                                           text::drawn_text(text.text));
    const auto placed = [&](const auto& p) {
      return Vector3{static_cast<double>(p[0]) + text.position.x, static_cast<double>(p[1]) + text.position.y,
                     text.position.z};
    };
    // A TrueType face's glyphs are filled; their outline strokes would draw them heavy.
    std::vector<Vector3> points, fills;
    for (const auto& p : glyphs.triangles) fills.push_back(placed(p));
    if (fills.empty()) {
      for (const auto& stroke : glyphs.strokes) {
        // One point draws no line. Skipping it before the break is added also avoids an empty run.
        if (stroke.size() < 2) continue;
        if (!points.empty()) points.push_back(kRunBreak);
        for (const auto& p : stroke) points.push_back(placed(p));
      }
    }
    // An empty text or one of spaces leaves less than a segment and less than a triangle, and gets
    // no wire.
    if (points.size() < 2 && fills.size() < 3) continue;
    WireModel wire;
    wire.name = name;
    auto [rgba, aci] = proxy_color(text.color, color, style.aci, background);
    wire.color = rgba;
    wire.aci = aci;
    wire.line_weight_px = style.line_weight_px;
    wire.selected = selected;
    SplitWirePoints split = split_wire_points(points);
    wire.points = std::move(split.high);
    wire.points_low = std::move(split.low);
    SplitPoints fill_split = split_points_high_low(fills);
    wire.fill_tris = std::move(fill_split.high);
    wire.fill_tris_low = std::move(fill_split.low);
    out.push_back(std::move(wire));
  }
  return out;
}

// The bodies of the solid modeller, which the viewer does not mesh: the picture that the writing
// program stored with them (their edges and isolines) is what shows them.
bool is_modeler_body(EntityKind kind) {
  return kind == EntityKind::Solid3D || kind == EntityKind::Region || kind == EntityKind::Body ||
         kind == EntityKind::Surface;
}

// Chooses where the stored picture is read from. Unknown entities and modeller bodies have it in
// their common data; a proxy is asked for its own chunks first and its common data second. Other
// kinds give nothing here, and an empty picture counts as none, so the caller goes on to
// tessellate.
std::optional<std::vector<std::uint8_t>> proxy_bytes(const AnyEntity& entity) {
  if (entity.kind() == EntityKind::UnknownEntity || is_modeler_body(entity.kind())) {
    const auto& bytes = entity.common.extra().proxy_graphics;
    if (bytes && !bytes->empty()) return *bytes;
    return std::nullopt;
  }
  if (const auto* extended = entity.get_if<zaruziru::ExtendedEntity>()) {
    const auto* proxy = std::get_if<zaruziru::ProxyEntityData>(&extended->data);
    if (proxy) {
      auto bytes = zaruziru::join_binary_chunks(proxy->graphics);
      if (!bytes.empty()) return bytes;
    }
    // The DXF form of a proxy (and of a registered class carried in one) keeps its graphics in the
    // entity's common data rather than in the proxy record.
    if (proxy || std::holds_alternative<zaruziru::RegisteredClassData>(extended->data)) {
      const auto& bytes = entity.common.extra().proxy_graphics;
      if (bytes && !bytes->empty()) return *bytes;
    }
  }
  return std::nullopt;
}

std::vector<WireModel> viewport_frame(const ConvertParams& params, const zaruziru::Viewport& viewport,
                                      const AnyEntity& entity, bool selected) {
  // The viewport that stands for the sheet itself has no frame to draw.
  if (is_sheet_viewport(*params.document, viewport, entity.handle())) return {};
  // A viewport that is off is still framed when its centre lies at least 0.5 from zero in x or y:
  // a centre of (5, 0) is drawn, and (0.3, 0.2) is not.
  if (viewport.status <= 0 && !(std::fabs(viewport.center.x) >= 0.5 || std::fabs(viewport.center.y) >= 0.5)) return {};
  TessellateRequest request{.params = params, .handle = entity.handle(), .entity = &entity, .selected = selected};
  // The viewport being looked through gets a dashed frame in yellow. For the others, status flag
  // 15 chooses orange over cyan. Selection turns the frame white in both cases.
  const bool active = params.viewport && *params.viewport == entity.handle();
  if (active) {
    request.pattern = {0.8f, -0.4f, 0, 0, 0, 0, 0, 0};
    request.pattern_length = 1.5f;
    request.color = selected ? Rgba{1.0f, 1.0f, 1.0f, 1.0f} : Rgba{1.0f, 0.9f, 0.2f, 1.0f};
  } else {
    const bool display_locked = viewport.status_flags[15];
    request.color = selected         ? Rgba{1.0f, 1.0f, 1.0f, 1.0f}
                    : display_locked ? Rgba{0.9f, 0.55f, 0.1f, 1.0f}
                                     : Rgba{0.0f, 0.75f, 0.75f, 1.0f};
  }
  request.line_weight_px = 1.5f;
  std::vector<WireModel> out = tessellate_entity(request);
  // The frame's extent seeds the boxes; they are computed after tessellation because wire_aabb
  // reads the finished points.
  const auto seed = entity_box_f32(entity);
  for (auto& wire : out) {
    // The frame draws in its own colour: the tessellation's selection colour does not apply to it.
    wire.color = request.color;
    wire_aabb(wire, seed);
  }
  return out;
}

std::vector<WireModel> drawing_view_item(const zaruziru::DrawingView& view, const std::string& name, bool selected) {
  const double x0 = std::min(view.first_corner.x, view.second_corner.x), x1 = std::max(view.first_corner.x, view.second_corner.x);
  const double y0 = std::min(view.first_corner.y, view.second_corner.y), y1 = std::max(view.first_corner.y, view.second_corner.y);
  // The corners may come in either order, since the minimum and maximum were taken first. The
  // negated test drops a view without width or height and also one with NaN coordinates.
  if (!(x0 < x1 && y0 < y1)) return {};
  WireModel wire;
  wire.name = name;
  wire.selected = selected;
  // Two triangles sharing a diagonal make the whole rectangle pickable although nothing is drawn
  // in it. The outline is added for a selected view alone, so an unselected one is present through
  // its pick area and key vertices.
  const auto pick = split_points_high_low(
      {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  wire.pick_tris = pick.high;
  wire.pick_tris_low = pick.low;
  wire.key_vertices = {{x0, y0, 0.0}, {x1, y1, 0.0}};
  if (selected) {
    const auto outline = split_points_high_low({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}});
    wire.points = outline.high;
    wire.points_low = outline.low;
  }
  wire.color = kSelectionColor;
  wire.aabb = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
  return one_wire_list(std::move(wire));
}

// Stamps the colour index on the whole list, but recomputes boxes just for wires with lines or
// fills. The given box is a starting extent that wire_aabb can enlarge.
void finish_items(std::vector<WireModel>& items, std::uint8_t aci, const std::array<float, 4>& box) {
  for (auto& wire : items) {
    wire.aci = aci;
    if (has_content(wire)) wire_aabb(wire, box);
  }
}

// An entity's style and the colour it is drawn in: faded on a locked layer, kept apart from the
// window's colour.
struct EntityColor {
  ResolvedStyle style;
  Rgba color;
};
EntityColor entity_color(const ConvertParams& params, const AnyEntity& entity) {
  const zaruziru::Document& document = *params.document;
  const ResolvedStyle style = resolve_entity_style(document, entity, params.viewport);
  return {style, fade_if_locked(document, entity, contrast_color(style.color, rgb3(params.background)), params.background)};
}

// The order of steps matters: content from the cache is clipped first, then the clip frame, the
// attributes and the insertion marker are added. What is added after the clip is not cut by it.
std::vector<WireModel> block_reference_items(const ConvertParams& params, const zaruziru::Insert& insert,
                                             bool selected, const std::string& name) {
  const zaruziru::Document& document = *params.document;
  const Rgb background = rgb3(params.background);
  const ResolvedStyle style = resolve_entity_style(document, insert, params.viewport);
  const Rgba color = contrast_color(style.color, background);
  ResolvedStyle layer = resolve_display_style(document, insert.common.layer, params.viewport);
  layer.color = contrast_color(layer.color, background);
  const std::uint8_t layer_aci = layer_color_index(document, insert.common.layer);

  WireModel marker;
  marker.name = name;
  // The marker draws nothing; it carries the insertion point as a snap point, rounded to float
  // precision. It is built here and added at the end, once it is known whether the reference shows
  // something.
  const auto& p = insert.insertion_point;
  marker.snap_pts.push_back(SnapPoint{{static_cast<double>(static_cast<float>(p.x)), static_cast<double>(static_cast<float>(p.y)),
                                       static_cast<double>(static_cast<float>(p.z))},
                                      SnapPointKind::Insertion});
  marker.color = color;
  marker.selected = selected;

  // The caller's cache is used through a plain pointer: the caller keeps it.
  const BlockCache* cache = params.block_cache.get();
  // Declared outside the branch so that a cache built here stays alive while the plain pointer to
  // it is in use.
  std::shared_ptr<const BlockCache> own_cache;
  // A missing cache, or one without this block, is replaced by a cache for this one block built
  // with the caller's settings. The conversion below then runs the same way in both cases.
  if (!cache || !cache->find(insert.block_name)) {
    BlockConversionSettings settings;
    settings.document = &document;
    settings.scale = params.scale;
    settings.viewport = params.viewport;
    settings.background = params.background;
    settings.annotation_factor = params.annotation_factor;
    settings.draw_order = params.draw_order;
    settings.text_strokes = params.text_strokes;
    own_cache = build_block_cache_for_block(document, std::string(insert.block_name), settings);
    cache = own_cache.get();
  }
  const zaruziru::BlockRecord* record = block_record_by_name(document, insert.block_name);
  InsertStyle insert_style;
  insert_style.color = color;
  insert_style.aci = style.aci;
  insert_style.pattern_length = style.pattern_length;
  insert_style.pattern = style.pattern;
  insert_style.line_weight_px = style.line_weight_px;
  insert_style.layer_style = layer;
  insert_style.layer_aci = layer_aci;
  insert_style.layer_show = layer_show(document, insert.common.layer);
  insert_style.selected = selected;
  insert_style.view_clip = params.view_clip;
  insert_style.cull_small = params.cull_small;
  insert_style.pixel_size = params.pixel_size;
  // The block name may match no record, so the pointer is tested before its flags are read.
  insert_style.is_xref = record && (record->is_xref || record->is_xref_overlay);
  insert_style.background = params.background;
  insert_style.annotation_scale = params.annotation_factor;
  insert_style.point_budget = params.point_budget;
  insert_style.instance_budget = params.instance_budget;

  // A conversion that fails counts as empty content, and the clip, attribute and marker steps
  // still run.
  std::vector<WireModel> items =
      convert_insert_via_block_cache(*cache, document, insert, insert.handle(), insert_style).value_or(std::vector<WireModel>{});
  if (const auto* filter = spatial_filter(document, insert)) {
    const ClipPolygon polygon = spatial_filter_boundary(document, insert, *filter, insert_transform(document, insert));
    clip_block_content(items, polygon);
    // The frame needs the header setting to be non-zero and at least three vertices to enclose an
    // area. Its name carries a suffix that keeps it apart from the reference's other wires.
    if (document.header.xclip_frame != 0 && polygon.size() >= 3) {
      items.push_back(clip_boundary_polygon(polygon, name + "_xclipframe", color, selected, style.line_weight_px));
    }
  }
  convert_insert_attributes(items, document, insert, insert.handle(), insert_style, params);
  // A reference on a layer that is off is there only through what it shows on other layers: one that
  // shows nothing has no insertion point to snap to or fit.
  if (insert_style.layer_show == LayerShow::Shown || !items.empty()) items.push_back(std::move(marker));
  return items;
}

// Works in three stages: it tessellates and boxes the entity, lets a complex linetype replace
// those wires, and otherwise adds the symbols of a DGN line style. A complex linetype that lays
// out something returns at once, so the symbol stage is not reached.
std::vector<WireModel> general_route(const ConvertParams& params, const AnyEntity& entity, const ResolvedStyle& style,
                                     const Rgba& color, bool selected, std::string_view linetype) {
  const zaruziru::Document& document = *params.document;
  const TessellateRequest request{.params = params,
                                  .handle = entity.handle(),
                                  .entity = &entity,
                                  .selected = selected,
                                  .color = color,
                                  .pattern_length = style.pattern_length,
                                  .pattern = style.pattern,
                                  .line_weight_px = style.line_weight_px,
                                  .annotation_factor = params.annotation_factor};
  std::vector<WireModel> items = tessellate_entity(request);
  const auto box = entity_box_f32(entity);
  // The box of a text counts its characters at an average width; a text drawn as glyph fills (a
  // TrueType face) takes the box of its fills instead, which also holds for a text fitted or aligned
  // between two points, and a text that draws nothing (an empty value, spaces) has no box. A hatch's
  // wire holds the box of its boundary as drawn.
  const bool text = entity.get_if<zaruziru::Text>() || entity.get_if<zaruziru::AttributeEntity>() ||
                    entity.get_if<zaruziru::AttributeDefinition>() || entity.get_if<zaruziru::MText>();
  const bool hatch = entity.kind() == EntityKind::Hatch;
  for (auto& wire : items) {
    wire.aci = style.aci;
    // A wire that carries text vertices keeps the box it came with.
    if (!wire.text_verts.empty()) continue;
    const bool drawn = !wire.points.empty() || !wire.fill_tris.empty();
    // The chosen box is a seed. An infinite one on a text that draws nothing stays infinite unless
    // there are pick areas, while drawn points can enlarge a finite one.
    wire_aabb(wire, hatch                            ? wire.aabb
                    : text && !wire.fill_tris.empty() ? fill_triangles_box(wire)
                    : text && !drawn                  ? kInfiniteBox
                                                      : box);
  }
  // Drawing scale times entity scale: 10 and 0.5 give 5. The floor of 0.0001 covers zero and
  // negative products, and it keeps the divisions by this scale further down from dividing by
  // zero.
  const float scale = std::max(static_cast<float>(document.header.ltscale) * static_cast<float>(entity.common.linetype_scale),
                               1e-4f);

  if (!items.empty()) {
    if (auto complex = complex_linetype_by_name(document, linetype)) {
      // The path comes from the first wire alone, yet a successful layout replaces the whole list.
      const WireModel& first = items.front();
      // The first point that is not a break becomes the origin. Taking it off in doubles before
      // narrowing keeps detail that floats would lose at large coordinates.
      Vector3 origin;
      for (std::size_t i = 0; i < first.points.size(); ++i) {
        if (!std::isnan(first.points[i][0])) {
          origin = joined_point(first.points, first.points_low, i);
          break;
        }
      }
      std::vector<Point3f> path;
      path.reserve(first.points.size());
      for (std::size_t i = 0; i < first.points.size(); ++i) {
        // Breaks are carried over, so that the layout does not run dashes across the space between
        // two separate runs.
        if (std::isnan(first.points[i][0])) {
          path.push_back({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::quiet_NaN()});
          continue;
        }
        const Vector3 q = joined_point(first.points, first.points_low, i) - origin;
        path.push_back({static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)});
      }
      float total = 0.0f;
      for (std::size_t i = 1; i < path.size(); ++i) {
        // Segments that touch a break add no length: (0,0) to (3,4), a break, then (10,0) to
        // (10,2) gives 5 + 2 = 7.
        if (std::isnan(path[i][0]) || std::isnan(path[i - 1][0])) continue;
        const float dx = path[i][0] - path[i - 1][0], dy = path[i][1] - path[i - 1][1], dz = path[i][2] - path[i - 1][2];
        total += std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      auto laid = layout_text_primitives(first.name, path, *complex, scale, color, selected, first.line_weight_px, 1, total);
      // An empty layout is not an error: the tessellated wires stay in use and the symbol stage
      // still gets its turn.
      if (!laid.empty()) {
        for (auto& wire : laid) {
          // The layout is relative to the origin taken off above, so the wires are moved back
          // before their boxes are computed. The infinite seed makes each box fit the drawn points
          // alone.
          translate_wire(wire, origin);
          wire_aabb(wire, kInfiniteBox);
        }
        return laid;
      }
    }
  }

  const auto symbols = dgn_symbol_refs(document, linetype);
  if (!symbols.empty()) {
    const auto path = dgn_path_points(entity);
    if (path.size() >= 2) {
      double width = 0.0;
      for (const auto& s : symbols) {
        // Keeps the largest reach among the symbols, which becomes the distance of the two
        // parallel lines from the path. The symbol scale is divided by the linetype scale, as it
        // is again where the blocks are placed.
        const double reach = symbol_block_reach(document, s.block, s.scale / scale);
        if (reach > width) width = reach;
      }
      // Symbols without a measurable reach leave the single line as it is, but are still placed at
      // the ends.
      if (width > 1e-6) {
        const auto lengths = dgn_stroke_lengths(document, linetype);
        // Takes the first eight stroke lengths at most, and turns tiny or non-finite ones into 0.
        // The total adds magnitudes: lengths 2 and -1 at scale 0.5 give 1 and -0.5, with a total
        // of 1.5.
        std::array<float, 8> dashes{};
        float total = 0.0f;
        for (std::size_t i = 0; i < lengths.size() && i < 8; ++i) {
          const auto v = static_cast<float>(lengths[i] * scale);
          dashes[i] = std::isfinite(v) && std::fabs(v) > 1e-6f ? v : 0.0f;
          total += std::fabs(dashes[i]);
        }
        std::vector<WireModel> offset_items;
        // The line is drawn twice, once on each side of the path. A side whose offset cannot be
        // built is skipped.
        for (double sign : {1.0, -1.0}) {
          auto copy = offset_entity_path(entity, sign * width);
          if (!copy) continue;
          TessellateRequest offset_request = request;
          // The request points into the local copy, which must live until its tessellation in this
          // pass is done.
          offset_request.entity = copy.get();
          for (auto& wire : tessellate_entity(offset_request)) {
            wire.aci = style.aci;
            wire_aabb(wire, kInfiniteBox);
            if (total > 1e-6f) {
              WireDash dash = *wire.dash;
              dash.pattern = dashes;
              dash.pattern_length = total;
              dash.from_start = true;
              wire.dash = dash;
            }
            offset_items.push_back(std::move(wire));
          }
        }
        // The pair of lines replaces the original only if an offset gave wires; otherwise the
        // single line stays.
        if (!offset_items.empty()) items = std::move(offset_items);
      }
      for (std::size_t i = 0; i < symbols.size(); ++i) {
        // The first symbol sits at the start of the path, and later ones at its end.
        const Vector3 anchor = i == 0 ? path.front() : path.back();
        TessellateRequest symbol_request = request;
        for (auto& wire : place_symbol_block(document, symbols[i].block, symbols[i].scale / scale, anchor, symbol_request)) {
          // The placed block's wires take the entity's name so that they belong to it like the
          // rest of its wires.
          wire.name = handle_name(entity.handle());
          wire.aci = style.aci;
          wire_aabb(wire, kInfiniteBox);
          if (entity.kind() == EntityKind::Wipeout) wire.depth_override = 0.5f;
          items.push_back(std::move(wire));
        }
      }
    }
  }
  return items;
}

}  // namespace

// Narrows the box to floats and reads four zeros as no extent. The result is then infinite, which
// keeps the entity from being culled at the origin by a box that says nothing.
std::array<float, 4> entity_box_f32(const AnyEntity& entity) {
  const zaruziru::BoundingBox3 b = entity.bounding_box();
  const std::array<float, 4> box{static_cast<float>(b.min.x), static_cast<float>(b.min.y), static_cast<float>(b.max.x),
                                 static_cast<float>(b.max.y)};
  if (box[0] == 0.0f && box[1] == 0.0f && box[2] == 0.0f && box[3] == 0.0f) return kInfiniteBox;
  return box;
}

// Adds the high and low parts in doubles before narrowing, and counts a missing low part as zero.
// Vertices that are not finite are skipped; if none are left, the result is the infinite box.
std::array<float, 4> fill_triangles_box(const WireModel& wire) {
  std::array<float, 4> box = kInfiniteBox;
  bool empty = true;
  for (std::size_t i = 0; i < wire.fill_tris.size(); ++i) {
    const Point3f l = i < wire.fill_tris_low.size() ? wire.fill_tris_low[i] : Point3f{0.0f, 0.0f, 0.0f};
    const double xd = static_cast<double>(wire.fill_tris[i][0]) + l[0];
    const double yd = static_cast<double>(wire.fill_tris[i][1]) + l[1];
    if (!std::isfinite(xd) || !std::isfinite(yd)) continue;
    const auto x = static_cast<float>(xd), y = static_cast<float>(yd);
    box = empty ? std::array<float, 4>{x, y, x, y}
                : std::array<float, 4>{std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    empty = false;
  }
  return box;
}

// Grows the seed by the wire's points and pick areas: a seed of 0, 0, 10, 10 and a point (12, 5)
// give 0, 0, 12, 10. The box does not shrink below a finite seed, while an infinite seed is
// replaced by the first finite point. Fill triangles are not read, which is why filled text passes
// the box of its fills as the seed.
void wire_aabb(WireModel& wire, const std::array<float, 4>& seed) {
  bool empty = is_infinite_box(seed);
  std::array<float, 4> box = seed;
  auto include = [&](const auto& high, const auto& low) {
    for (std::size_t i = 0; i < high.size(); ++i) {
      const Point3f h = high[i];
      const Point3f l = i < low.size() ? low[i] : Point3f{0.0f, 0.0f, 0.0f};
      const double xd = static_cast<double>(h[0]) + l[0], yd = static_cast<double>(h[1]) + l[1];
      // Run breaks are NaN points and must not reach the comparisons, where they would spoil the
      // box.
      if (!std::isfinite(xd) || !std::isfinite(yd)) continue;
      const auto x = static_cast<float>(xd), y = static_cast<float>(yd);
      if (empty) {
        box = {x, y, x, y};
        empty = false;
      } else {
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
  };
  include(wire.points, wire.points_low);
  include(wire.pick_tris, wire.pick_tris_low);
  wire.aabb = empty ? kInfiniteBox : box;
}

// A flat line between two points, with its middle as the key vertex: (0,0) and (4,2) give (2,1).
// The box is taken as given, not computed from the ends.
WireModel segment_wire(const std::string& name, std::array<float, 2> a, std::array<float, 2> b, const Rgba& color,
                       bool selected, std::uint8_t aci, const std::array<float, 4>& box) {
  WireModel wire;
  wire.name = name;
  wire.points = {{a[0], a[1], 0.0f}, {b[0], b[1], 0.0f}};
  wire.key_vertices = {{static_cast<double>((a[0] + b[0]) / 2.0f), static_cast<double>((a[1] + b[1]) / 2.0f), 0.0}};
  wire.color = selected ? kSelectionColor : color;
  wire.selected = selected;
  wire.aabb = box;
  wire.aci = aci;
  return wire;
}

// Draws the twelve edges of a box as separate runs: 24 points and 11 breaks. Corners 0 to 3 go
// round the lower level, and corner n + 4 lies above corner n. The two heights may come in either
// order, and equal heights put both levels in one plane.
WireModel box_wire(const std::string& name, const Rgba& color, bool selected, std::uint8_t aci,
                   const std::array<float, 4>& box, double z0, double z1) {
  const float lo = static_cast<float>(std::min(z0, z1)), hi = static_cast<float>(std::max(z0, z1));
  const std::array<Point3f, 8> c{Point3f{box[0], box[1], lo}, {box[2], box[1], lo}, {box[2], box[3], lo}, {box[0], box[3], lo},
                                 {box[0], box[1], hi},        {box[2], box[1], hi}, {box[2], box[3], hi}, {box[0], box[3], hi}};
  static constexpr std::array<std::array<int, 2>, 12> kEdges{
      {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  WireModel wire;
  wire.name = name;
  for (const auto& e : kEdges) {
    if (!wire.points.empty()) {
      constexpr float nan = std::numeric_limits<float>::quiet_NaN();
      wire.points.push_back({nan, nan, nan});
    }
    wire.points.push_back(c[static_cast<std::size_t>(e[0])]);
    wire.points.push_back(c[static_cast<std::size_t>(e[1])]);
  }
  wire.color = selected ? kSelectionColor : color;
  wire.selected = selected;
  wire.aabb = box;
  wire.aci = aci;
  return wire;
}

// The low byte says how to read the rest: 0 inherits the entity's colour, 1 takes a colour index
// from the second byte, and other values take red, green and blue from the upper three bytes. The
// code 0x0000FF02 is pure red. The inherited colour goes back as it came, while the others are
// first adjusted against the background; a direct colour reports index 0.
std::pair<Rgba, std::uint8_t> proxy_color(std::uint32_t code, const Rgba& resolved, std::uint8_t style_aci,
                                          const Rgb& background) {
  const std::uint32_t kind = code & 255u;
  if (kind == 0) return {resolved, style_aci};
  if (kind == 1) {
    const auto number = static_cast<std::uint8_t>((code >> 8) & 255u);
    Rgba c{1.0f, 1.0f, 1.0f, 1.0f};
    // Index 0 is not looked up; it starts as white and then goes through the contrast step.
    if (number != 0) {
      const auto d = decode_color(zaruziru::Color::index(number));
      c = {d.rgb[0], d.rgb[1], d.rgb[2], 1.0f};
    }
    return {contrast_color(c, background), number};
  }
  const Rgba c{static_cast<float>((code >> 8) & 255u) / 255.0f, static_cast<float>((code >> 16) & 255u) / 255.0f,
               static_cast<float>((code >> 24) & 255u) / 255.0f, 1.0f};
  return {contrast_color(c, background), 0};
}

// This route and the ones below dereference get_if without a test, so kind_route must send each of
// them just the kind it names.
std::vector<WireModel> viewport_route(const WholeEntity& whole) {
  return viewport_frame(whole.params, *whole.entity.get_if<zaruziru::Viewport>(), whole.entity, whole.selected);
}

std::vector<WireModel> dimension_route(const WholeEntity& whole) {
  const zaruziru::Document& document = *whole.params.document;
  const AnyEntity& entity = whole.entity;
  const auto& dimension = *entity.get_if<zaruziru::Dimension>();
  const zaruziru::Handle handle = entity.handle();
  const std::string_view block = trim_text(dimension.base().block_name);
  // The stored block is tried first. An annotative dimension skips it and goes to
  // convert_dimension, which takes the annotation factor into account.
  if (!block.empty() && !is_annotative(document, entity)) {
    const zaruziru::BlockRecord* record = block_record_by_name(document, block);
    if (record && !record->entity_handles.empty()) {
      if (may_walk_owner_block(whole.caller, block)) {
        // A temporary reference at the origin leaves the block's content where it was stored. It
        // takes over the dimension's common data, so content that inherits colour or layer gets
        // them from the dimension.
        zaruziru::Insert insert(block, zaruziru::Vector3{});
        insert.common = entity.common;
        auto items = walk_owner_block(whole.params, insert, entity, whole.selected, false);
        // A block that draws nothing does not end the route; the dimension is then built from its
        // own values.
        if (!items.empty()) return items;
      } else {
        note(document, handle, entities::GeometryNote::OwnerBlockRefused);
      }
    }
  }
  const auto [style, color] = entity_color(whole.caller, entity);
  auto items = entities::convert_dimension(whole.params, handle, dimension, whole.selected, color, style.line_weight_px,
                                           whole.params.annotation_factor);
  finish_items(items, style.aci, entity_box_f32(entity));
  return items;
}

// Passes a null style when the document has none. The converter's wires are returned as they are,
// without finish_items.
std::vector<WireModel> section_line_route(const WholeEntity& whole) {
  const zaruziru::Document& document = *whole.params.document;
  const auto [style, color] = entity_color(whole.caller, whole.entity);
  return convert_section_line(document, *whole.entity.get_if<zaruziru::SectionLine>(),
                              document.section_line_style ? &*document.section_line_style : nullptr,
                              whole.entity.handle(), color, whole.selected, style.line_weight_px);
}

std::vector<WireModel> drawing_view_route(const WholeEntity& whole) {
  return drawing_view_item(*whole.entity.get_if<zaruziru::DrawingView>(), whole.name, whole.selected);
}

std::vector<WireModel> multileader_route(const WholeEntity& whole) {
  const ConvertParams& caller = whole.caller;
  const auto [style, color] = entity_color(caller, whole.entity);
  // The converter does its own culling of small parts, so it is given the pixel size as well. The
  // index and boxes are set afterwards for the whole list.
  auto items = convert_multileader_content(*whole.entity.get_if<zaruziru::MultiLeader>(), *caller.document,
                                           whole.entity.handle(), whole.selected, color, style.line_weight_px,
                                           whole.params.annotation_factor, caller.cull_small, caller.pixel_size,
                                           caller.background);
  finish_items(items, style.aci, entity_box_f32(whole.entity));
  return items;
}

// Tries three sources in turn: the table's stored block, the table's own wires with its laid out
// cells, and general tessellation. A source that gives no wires passes on to the next.
std::vector<WireModel> table_route(const WholeEntity& whole) {
  const ConvertParams& params = whole.caller;
  const zaruziru::Document& document = *params.document;
  const AnyEntity& entity = whole.entity;
  const auto& table = *entity.get_if<zaruziru::TableEntity>();
  const zaruziru::Handle handle = entity.handle();
  const bool selected = whole.selected;
  const zaruziru::BlockRecord* record =
      table.owner_block_handle ? block_record_by_handle(document, *table.owner_block_handle) : nullptr;
  if (record && !record->entity_handles.empty()) {
    if (may_walk_owner_block(params, record->name)) {
      // Without a usable reference, or with a block that draws nothing, control drops to the
      // layout below.
      if (auto insert = table_block_insert(document, table)) {
        auto items = walk_owner_block(whole.params, *insert, entity, selected, true);
        if (!items.empty()) return items;
      }
    } else {
      note(document, handle, entities::GeometryNote::OwnerBlockRefused);
    }
  }
  const auto [style, color] = entity_color(params, entity);
  auto items = entities::convert_table(table, document, selected, color, style.line_weight_px, 1.0f);
  // The layout is made at factor 1, so the cell entities are converted at factor 1 too and with
  // the scale chosen by name. The caller's factor would otherwise change their size against the
  // grid.
  ConvertParams cell_params = params;
  cell_params.annotation_factor = 1.0f;
  cell_params.scale = ScaleSelection::by_name();
  for (const auto& cell : entities::table_layout(table, document, 1.0f)) {
    // Cells are entities in their own right and go through the full entry; finish_items then gives
    // their wires the table's colour index and extent.
    for (auto& wire : convert_entity(cell_params, cell)) items.push_back(std::move(wire));
  }
  if (!items.empty()) {
    finish_items(items, style.aci, entity_box_f32(entity));
    return items;
  }
  return general_route(whole.params, entity, style, color, selected,
                       resolve_linetype_name(document, entity, params.viewport));
}

std::vector<WireModel> block_reference_route(const WholeEntity& whole) {
  return block_reference_items(whole.params, *whole.entity.get_if<zaruziru::Insert>(), whole.selected, whole.name);
}

std::vector<WireModel> convert_entity(const ConvertParams& params, const AnyEntity& source) {
  // Geometry that cannot be drawn (a radius of 0, coordinates out of range) stays in the document
  // for a save, but gives no picture: it would spoil the boxes and extents of all the rest.
  if (!io::entity_geometry_is_drawable(source)) return {};
  const zaruziru::Document& document = *params.document;
  // Comes before the culling and the box, because an annotative entity may have another size and
  // place at the chosen scale.
  DrawnEntity drawn = entity_at_annotation_scale(document, source, params.scale);
  if (params.block_cache && drawn->kind() == EntityKind::MText) {
    // A further column of an older file's static MTEXT wraps at its column's width.
    if (const auto width = params.block_cache->linked_column_width(document, drawn->handle())) {
      // Clones only if the scale step has not already made a copy, so the document's text is left
      // unchanged. The entity pointer is then set to the copy, since it may still refer to the
      // source.
      if (!drawn.copy) drawn.copy = drawn->clone();
      drawn.copy->get_if<zaruziru::MText>()->rectangle_width = *width;
      drawn.entity = drawn.copy.get();
    }
  }
  const AnyEntity& entity = *drawn;
  const zaruziru::Handle handle = entity.handle();
  const bool selected = params.is_selected(handle);
  const std::string name = handle_name(handle);
  const EntityKind kind = entity.kind();
  const KindRoute& route = kind_route(kind);
  // Annotation kinds convert with their own scale factor; the others use the caller's inputs as they
  // are (a copy for every entity would also share the block cache's count across all threads).
  std::optional<ConvertParams> scaled;
  if (route.annotation_scaled) {
    const float factor = annotation_scale_factor(document, entity, params.annotation_factor, params.scale);
    if (!(factor == params.annotation_factor)) {
      scaled.emplace(params);
      scaled->annotation_factor = factor;
    }
  }
  const ConvertParams& local = scaled ? *scaled : params;

  // Runs before style and geometry work, so an entity outside the view costs little more than its
  // box. An unknown extent passes without a test.
  if (route.view_culled && (params.view_clip || params.cull_small)) {
    const auto box = entity_box_f32(entity);
    if (!is_infinite_box(box)) {
      if (params.view_clip) {
        const auto& v = *params.view_clip;
        // Drops boxes that lie strictly outside. With a view of 0, 0, 10, 10, a box that starts at
        // x 10 touches the edge and is kept, while one that starts at x 11 is dropped.
        if (v[2] < box[0] || v[3] < box[1] || box[2] < v[0] || box[3] < v[1]) return {};
      }
      if (params.cull_small && route.small_cull != SmallCull::Kept && params.pixel_size > 0.0f) {
        const float size = std::max(std::fabs(box[2] - box[0]), std::fabs(box[3] - box[1])) / params.pixel_size;
        if (size < 5.0f) {
          const auto [style, color] = entity_color(params, entity);
          // Kinds marked Box keep their height as a wire box; the others shrink to the diagonal of
          // their flat box.
          if (route.small_cull == SmallCull::Box) {
            const auto b3 = entity.bounding_box();
            return {box_wire(name, color, selected, style.aci, box, b3.min.z, b3.max.z)};
          }
          return {segment_wire(name, {box[0], box[1]}, {box[2], box[3]}, color, selected, style.aci, box)};
        }
      }
    }
  }

  // A route of this kind has the last word: an empty result is returned as it is and does not fall
  // back to the steps below.
  if (const auto whole = route.whole) return whole(WholeEntity{params, local, entity, name, selected});

  const auto [style, color] = entity_color(params, entity);
  const std::string_view linetype = resolve_linetype_name(document, entity, params.viewport);

  // A stored picture goes before tessellation, but one that yields no wires is ignored and the
  // entity is tessellated after all.
  if (auto bytes = proxy_bytes(entity)) {
    auto items = proxy_items(local, entity, *bytes, style, color, selected);
    if (!items.empty()) {
      // A body keeps its own wire too, which holds its snap point.
      if (is_modeler_body(kind))
        for (auto& wire : general_route(local, entity, style, color, selected, linetype)) items.push_back(std::move(wire));
      return items;
    }
  }

  return general_route(local, entity, style, color, selected, linetype);
}

}  // namespace vorn::convert
