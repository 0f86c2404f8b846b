#include "scene/convert/insert_conversion.hpp"

#include <bit>
#include <cmath>
#include <limits>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::convert {

using zaruziru::Matrix4;
using zaruziru::Vector3;

namespace {


bool is_annotative_reference(const zaruziru::Insert& insert) {
  return insert.common.extra().extended_data.find("AcAnnotativeData") != nullptr;
}

Rect grid_box(const CachedBlock& block, const Matrix4& transform, const zaruziru::Insert& insert) {
  // The cells of a grid are the first cell moved by whole steps in block coordinates, so the corner
  // cells bound all of them.
  const auto [rows, columns] = grid_size(insert);
  Rect box{kFloatInfinity, kFloatInfinity, -kFloatInfinity, -kFloatInfinity};
  const std::array<std::uint32_t, 2> row_ends{0, rows == 0 ? 0 : rows - 1};
  const std::array<std::uint32_t, 2> column_ends{0, columns == 0 ? 0 : columns - 1};
  for (std::uint32_t r : row_ends) {
    for (std::uint32_t c : column_ends) {
      const Vector3 offset{static_cast<double>(c) * insert.column_spacing, static_cast<double>(r) * insert.row_spacing, 0.0};
      const Matrix4 cell = Matrix4::multiply(transform, Matrix4::translation(offset));
      const Rect& e = block.bounds;
      for (const auto& [x, y] : {std::pair{e[0], e[1]}, {e[2], e[1]}, {e[2], e[3]}, {e[0], e[3]}}) {
        const Vector3 p = cell.transform_point({x, y, 0.0});
        box = {std::min(box[0], static_cast<float>(p.x)), std::min(box[1], static_cast<float>(p.y)),
               std::max(box[2], static_cast<float>(p.x)), std::max(box[3], static_cast<float>(p.y))};
      }
    }
  }
  return box;
}

bool culled(const Rect& box, const InsertStyle& style) {
  if (style.view_clip) {
    const auto& v = *style.view_clip;
    if (box[2] < v[0] || box[3] < v[1] || v[2] < box[0] || v[3] < box[1]) return true;
  }
  if (style.cull_small && style.pixel_size > 0.0f) {
    if (std::max(box[2] - box[0], box[3] - box[1]) / style.pixel_size < 2.0f) return true;
  }
  return false;
}

InstanceKey instance_key(const zaruziru::Insert& insert, const InsertStyle& s, const Matrix4& m) {
  InstanceKey key;
  key.block_name = std::string(insert.block_name);
  std::size_t i = 0;
  auto put = [&](float v) { key.style[i++] = std::bit_cast<std::uint32_t>(v); };
  for (float v : s.color) put(v);
  put(s.pattern_length);
  for (float v : s.pattern) put(v);
  put(s.line_weight_px);
  for (float v : s.layer_style.color) put(v);
  put(s.layer_style.pattern_length);
  for (float v : s.layer_style.pattern) put(v);
  put(s.layer_style.line_weight_px);
  put(s.pattern_scale);
  for (float v : s.background) put(v);
  put(s.annotation_scale);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) key.linear[static_cast<std::size_t>(r * 3 + c)] = m.m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }
  key.flags = {static_cast<std::uint8_t>(s.selected), static_cast<std::uint8_t>(s.is_xref), s.aci, s.layer_aci,
               static_cast<std::uint8_t>(s.layer_show)};
  key.hash = instance_key_hash(key);
  return key;
}

// The box outline drawn for a reference whose content is too large to instantiate.
WireModel budget_box(const Rect& box, const std::string& name, const InsertStyle& style) {
  WireModel wire;
  wire.name = name;
  wire.selected = style.selected;
  wire.color = style.selected ? kSelectionColor : style.color;
  wire.aci = style.aci;
  if (!(box[0] <= box[2] && box[1] <= box[3])) return wire;
  for (const auto& [x, y] : {std::pair{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}, {box[0], box[1]}}) {
    wire.points.push_back({x, y, 0.0f});
  }
  wire.aabb = box;
  return wire;
}

// The reference's content; what had to be left out goes to `notes`.
std::vector<WireModel> instantiate_all(const BlockCache& cache, const CachedBlock& block, const Matrix4& transform,
                                       const zaruziru::Insert& insert, const InsertStyle& style, const std::string& name,
                                       entities::GeometryNotes& notes) {
  InstanceStyle instance;
  instance.cull_small = style.cull_small;
  instance.world_per_pixel = style.pixel_size;
  instance.cache = &cache;
  instance.by_block.color = style.color;
  instance.by_block.aci = style.aci;
  instance.by_block.pattern = style.pattern;
  instance.by_block.pattern_length = style.pattern_length;
  instance.by_block.line_weight_px = style.line_weight_px;
  instance.layer_zero = style.layer_style;
  instance.layer_zero.aci = style.layer_aci;
  instance.zero_hidden = style.layer_show != LayerShow::Shown;
  instance.background = {style.background[0], style.background[1], style.background[2]};
  instance.fade = style.is_xref;
  instance.selected = style.selected;
  instance.linetype_scale = style.pattern_scale;
  instance.view = style.view_clip;
  InstanceBatches batches;
  batches.point_budget = style.point_budget;
  batches.instance_budget = style.instance_budget;
  std::vector<std::string> names;
  const auto [rows, columns] = grid_size(insert);
  for (std::uint32_t r = 0; r < rows && !batches.budget_reached; ++r) {
    for (std::uint32_t c = 0; c < columns && !batches.budget_reached; ++c) {
      Matrix4 cell = transform;
      if (r != 0 || c != 0) {
        const Vector3 offset{static_cast<double>(c) * insert.column_spacing, static_cast<double>(r) * insert.row_spacing, 0.0};
        cell = Matrix4::multiply(transform, Matrix4::translation(offset));
      }
      instantiate_block(block, cell, instance, batches, names, 0, 0.0f, 1.0f);
    }
  }
  const bool budget = batches.budget_reached;
  if (batches.nesting_cut) notes.add(entities::GeometryNote::NestingDepth);
  std::vector<WireModel> wires = collect_entries(batches, name, style.selected, instance.background);
  if (budget) {
    notes.add(entities::GeometryNote::BlockReferenceBudget);
    return {budget_box(grid_box(block, transform, insert), name, style)};
  }
  return wires;
}

// The reference's content about the centre of its block's bounds, and where that centre lies: moved
// by the reference's translation after it, the content of every reference of one key.
std::shared_ptr<const BlockInstance> centred_instance(const BlockCache& cache, const CachedBlock& block,
                                                      const Matrix4& m, const zaruziru::Insert& insert,
                                                      const InsertStyle& style, const std::string& name) {
  Vector3 centre = block.base_point;
  for (double* c : {&centre.x, &centre.y, &centre.z}) {
    if (!std::isfinite(*c)) *c = 0.0;
  }
  const Rect& e = block.bounds;
  const bool usable = !block.entries.empty() && std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]) &&
                      std::isfinite(e[3]) && !(e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) && e[0] <= e[2] &&
                      e[1] <= e[3];
  if (usable) {
    centre.x = (static_cast<double>(e[0]) + e[2]) * 0.5;
    centre.y = (static_cast<double>(e[1]) + e[3]) * 0.5;
  }
  Matrix4 local = m;
  const Vector3 shift = -local.transform_vector(centre);
  local.m[0][3] = shift.x;
  local.m[1][3] = shift.y;
  local.m[2][3] = shift.z;
  auto instance = std::make_shared<BlockInstance>();
  instance->wires = instantiate_all(cache, block, local, insert, style, name, instance->notes);
  instance->origin = shift;
  return instance;
}

}  // namespace

Matrix4 cached_insert_transform(const zaruziru::Insert& insert, const Vector3& base_point, float annotation_scale) {
  Matrix4 m = Matrix4::multiply(insert.block_transform(), Matrix4::translation(-base_point));
  if (std::fabs(annotation_scale - 1.0f) > 1e-6f && is_annotative_reference(insert)) {
    const Vector3& p = insert.insertion_point;
    const double s = annotation_scale;
    m = Matrix4::multiply(Matrix4::scale_about_point({s, s, s}, p), m);
  }
  return m;
}

std::optional<std::vector<WireModel>> convert_insert_via_block_cache(const BlockCache& cache,
                                                                     const zaruziru::Document& document,
                                                                     const zaruziru::Insert& insert,
                                                                     zaruziru::Handle handle, const InsertStyle& style) {
  const CachedBlock* block = cache.find(insert.block_name);
  if (!block) return std::nullopt;
  Matrix4 m = cached_insert_transform(insert, block->base_point, style.annotation_scale);
  const std::string name = handle_name(handle);
  const auto [rows, columns] = grid_size(insert);
  if (rows == 0 || columns == 0) return std::vector<WireModel>{};
  const bool memo = !style.view_clip && !style.cull_small && rows == 1 && columns == 1 &&
                    cache.shareable_names.contains(std::string(insert.block_name));
  if (!memo) {
    if ((style.view_clip || style.cull_small) && culled(grid_box(*block, m, insert), style)) return std::vector<WireModel>{};
    entities::GeometryNotes notes;
    std::vector<WireModel> wires = instantiate_all(cache, *block, m, insert, style, name, notes);
    report_geometry_notes(document, handle, notes);
    return wires;
  }

  const Vector3 translation{m.m[0][3], m.m[1][3], m.m[2][3]};
  const InstanceKey key = instance_key(insert, style, m);
  // An instance is kept from the second reference of its key on: references that each turn their
  // block their own way (one key a reference) would otherwise keep every reference's content twice.
  // The instance made for the first one is the one kept later, so what is drawn does not depend on
  // which reference comes first (nor on two keys of one hash, whose second just keeps its instance).
  // The cache keeps each cell, and its instance once made, unchanged while it lives: the copies below
  // are made outside both locks, so references to one block on many threads do not wait in turn.
  std::shared_ptr<InstanceCell> cell;
  {
    const std::size_t spread = static_cast<std::size_t>((std::uint64_t{key.hash} * 0x9E3779B97F4A7C15ULL) >> 32);
    BlockCache::InstanceShard& shard = cache.instance_shards[spread % cache.instance_shards.size()];
    const std::lock_guard lock(shard.mutex);
    if (auto it = shard.cells.find(key); it != shard.cells.end()) {
      cell = it->second;
    } else if (!shard.met_once.insert(key.hash).second) {
      cell = std::make_shared<InstanceCell>();
      shard.cells.emplace(key, cell);
    }
  }
  std::shared_ptr<const BlockInstance> shared;
  if (!cell) {
    shared = centred_instance(cache, *block, m, insert, style, name);
  } else {
    const std::lock_guard lock(cell->mutex);
    if (!cell->instance) cell->instance = centred_instance(cache, *block, m, insert, style, name);
    shared = cell->instance;
  }
  const BlockInstance& instance = *shared;
  // Every reference drawn with the instance meets what its making met, whichever reference made it.
  report_geometry_notes(document, handle, instance.notes);
  const Vector3 offset = translation - instance.origin;
  std::vector<WireModel> out;
  out.reserve(instance.wires.size());
  for (const auto& wire : instance.wires) out.push_back(translated_wire_copy(wire, name, offset));
  return out;
}

bool attribute_shown(const zaruziru::Document& document, const zaruziru::AttributeEntity& attribute) {
  const auto mode = document.header.attmode;
  return mode != 0 && !(mode == 1 && (attribute.common.invisible || attribute.invisible));
}

void convert_insert_attributes(std::vector<WireModel>& out, const zaruziru::Document& document,
                               const zaruziru::Insert& insert, zaruziru::Handle handle, const InsertStyle& style,
                               const ConvertParams& params) {
  if (insert.attributes.empty() || document.header.attmode == 0) return;
  const double s = is_annotative_reference(insert) ? static_cast<double>(style.annotation_scale) : 1.0;
  InheritedStyle inherited;
  inherited.by_block.color = style.color;
  inherited.by_block.pattern = style.pattern;
  inherited.by_block.pattern_length = style.pattern_length;
  inherited.by_block.line_weight_px = style.line_weight_px;
  inherited.by_block.aci = style.aci;
  inherited.layer_zero = style.layer_style;
  const std::string name = handle_name(handle);
  const Rgb background{style.background[0], style.background[1], style.background[2]};
  const std::size_t first = out.size();
  for (const auto& attribute : insert.attributes) {
    if (!attribute_shown(document, attribute)) continue;
    // An attribute on layer "0" takes the reference's layer, as the block's content does.
    if (!drawn_in(attribute, entity_layer_show(document, attribute, style.layer_show))) continue;
    zaruziru::AttributeEntity copy = attribute;
    if (std::fabs(s - 1.0) > 1e-6) {
      const Vector3& p = insert.insertion_point;
      copy.height *= s;
      copy.insertion_point = p + (copy.insertion_point - p) * s;
      copy.alignment_point = p + (copy.alignment_point - p) * s;
    }
    const ResolvedStyle resolved = resolve_inherited_style(document, copy, inherited, params.viewport);
    Rgba color = contrast_color(resolved.color, background);
    if (!style.selected && style.is_xref) {
      for (int i = 0; i < 3; ++i) color[static_cast<std::size_t>(i)] = 0.5f * color[static_cast<std::size_t>(i)] + 0.5f * background[static_cast<std::size_t>(i)];
    }
    const zaruziru::BoundingBox3 box = copy.bounding_box();
    // The attribute is already scaled above (only an annotative reference scales its attributes): it
    // is drawn at a factor of 1.
    TessellateRequest request{.params = params,
                              .handle = handle,
                              .entity = &copy,
                              .selected = style.selected,
                              .color = color,
                              .pattern_length = resolved.pattern_length * style.pattern_scale,
                              .pattern = resolved.pattern,
                              .line_weight_px = resolved.line_weight_px,
                              .annotation_factor = 1.0f};
    for (float& v : request.pattern) v *= style.pattern_scale;
    for (auto& wire : tessellate_entity(request)) {
      wire.name = name;
      wire.aci = resolved.aci;
      // An attribute that draws nothing (an empty value, spaces) has no box.
      const bool drawn = !wire.points.empty() || !wire.text_verts.empty() || !wire.fill_tris.empty();
      const bool zero = !drawn || (box.min.x == 0 && box.min.y == 0 && box.max.x == 0 && box.max.y == 0);
      wire.aabb = zero ? std::array<float, 4>{-kFloatInfinity, -kFloatInfinity, kFloatInfinity, kFloatInfinity}
                       : std::array<float, 4>{static_cast<float>(box.min.x), static_cast<float>(box.min.y),
                                              static_cast<float>(box.max.x), static_cast<float>(box.max.y)};
      out.push_back(std::move(wire));
    }
  }
  // The attributes stand in the first cell of a MINSERT grid and are shown in every cell, moved as
  // the cell's block content is.
  const auto [rows, columns] = grid_size(insert);
  const std::size_t cell_wires = out.size() - first;
  if (cell_wires == 0 || (rows <= 1 && columns <= 1)) return;
  const std::uint64_t cells = std::uint64_t{rows} * columns;
  if (cells > style.instance_budget || cells * cell_wires > style.instance_budget) return;
  // Only the direction of the placement counts here: the base point does not move the offsets.
  const Matrix4 placement = cached_insert_transform(insert, Vector3{}, style.annotation_scale);
  out.reserve(first + static_cast<std::size_t>(cells) * cell_wires);
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      if (row == 0 && column == 0) continue;
      const Vector3 offset = placement.transform_vector(
          {static_cast<double>(column) * insert.column_spacing, static_cast<double>(row) * insert.row_spacing, 0.0});
      for (std::size_t i = 0; i < cell_wires; ++i) out.push_back(translated_wire_copy(out[first + i], name, offset));
    }
  }
}

}  // namespace vorn::convert
