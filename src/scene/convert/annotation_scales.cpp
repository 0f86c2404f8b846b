/*
 * Reads and writes the per-scale variants that annotative entities carry, and works out how large
 * such entities are drawn. The variants hang below an entity's extension dictionary, and a lookup
 * that meets a missing link on the way gives an empty result. find_annotation_context picks the
 * variant for a scale selection; entity_at_annotation_scale applies it to a clone, so the document
 * stays untouched, while store_entity_in_annotation_context writes an entity's values back into
 * its variant. The apply and store helpers mirror each other, so a field changed in one usually
 * needs the same change in the other. The last function finds or creates the document's root
 * dictionary.
 */
#include "scene/convert/annotation_scales.hpp"

#include <cmath>
#include <numbers>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

using zaruziru::AnyEntity;
using zaruziru::Document;
using zaruziru::EntityKind;
using zaruziru::Handle;
using zaruziru::ObjectContextData;

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// A dictionary entry by name: ASCII case folded, equal byte lengths.
std::optional<Handle> dictionary_entry(const zaruziru::Dictionary& dict, std::string_view name) {
  for (const auto& entry : dict.entries) {
    if (equals_ascii_ci(entry.name, name)) return entry.handle;
  }
  return std::nullopt;
}

// Accepts an empty optional so that the result of dictionary_entry can be passed straight in. No
// handle, a null handle, and a handle that yields no dictionary all come out as a null pointer,
// which keeps the chained lookups down to one test a step.
const zaruziru::Dictionary* dictionary_at(const Document& document, std::optional<Handle> handle) {
  if (!handle || handle->is_null()) return nullptr;
  return document.get_object_as<zaruziru::Dictionary>(*handle);
}

const zaruziru::Scale* scale_at(const Document& document, Handle handle) {
  return document.get_object_as<zaruziru::Scale>(handle);
}

// Drawing units for one paper unit: a 1:50 scale with paper 1 and drawing 50 gives 50. A paper
// value of practically zero cannot be divided by and counts as 1:1.
double scale_ratio(const zaruziru::Scale& scale) {
  if (std::fabs(scale.paper_units) < 1e-10) return 1.0;
  return scale.drawing_units / scale.paper_units;
}

// With a handle in the selection only the handle counts, so two scales of the same name stay
// apart. Without one, the context's scale is compared by name with the header's current scale, and
// a context whose scale object cannot be found does not match.
bool context_matches(const Document& document, const ObjectContextData& context, const ScaleSelection& selection) {
  if (selection.scale) return context.scale_handle == *selection.scale;
  const zaruziru::Scale* scale = scale_at(document, context.scale_handle);
  return scale && equals_ascii_ci(scale->name, document.header.cannoscale);
}

// Keeps a block's scale from being zero. A value of 0 or -1e-13 becomes +1e-12, while -2 stays -2,
// so mirrored blocks remain mirrored.
double clamp_scale(double v) { return std::fabs(v) < 1e-12 ? 1e-12 : v; }

void apply_mtext_context(const zaruziru::MTextContextData& c, zaruziru::MText& m) {
  // Codes 2 to 9 pass through; 1 and everything out of range become 1, the top left attachment.
  m.attachment_point = c.attachment >= 2 && c.attachment <= 9 ? static_cast<std::uint8_t>(c.attachment) : 1;
  m.insertion_point = c.location;
  m.rectangle_width = c.defined_width;
  // The context has no way to say "no height" except zero, whereas the entity uses an empty
  // optional. store_mtext_context makes the opposite translation.
  m.defined_height = c.defined_height > 0.0 ? std::optional<double>(c.defined_height) : std::nullopt;
  m.horizontal_width = c.extents_width;
  m.vertical_height = c.extents_height;
  // Rotation and direction describe the same thing in the entity, so both are set from the one
  // vector: a direction of (0, 1, 0) gives a rotation of pi / 2.
  m.rotation = std::atan2(c.direction.y, c.direction.x);
  m.x_direction = c.direction;
  if (c.columns) {
    m.columns.type = static_cast<std::int16_t>(c.columns->column_type);
    m.columns.count = c.columns->count;
    m.columns.width = c.columns->width;
    m.columns.gutter = c.columns->gutter;
    m.columns.auto_height = c.columns->auto_height;
    m.columns.flow_reversed = c.columns->flow_reversed;
    m.columns.heights = c.columns->heights;
  } else {
    // Type 0 stands for text without columns. Count and heights are cleared with it so that
    // nothing from the entity's previous layout is left to be read; width and gutter are not
    // touched.
    m.columns.type = 0;
    m.columns.count = 0;
    m.columns.heights.clear();
  }
}

// The point is held twice, once in the common base and once in the data of the specific kind,
// where radius and diameter dimensions call it center. Setting only one of them would leave code
// that reads the other with the old place.
void set_definition_point(zaruziru::Dimension& dimension, const zaruziru::Vector3& p) {
  dimension.base().definition_point = p;
  std::visit(
      [&](auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, zaruziru::RadiusDimension> || std::is_same_v<K, zaruziru::DiameterDimension>) {
          kind.center = p;
        } else {
          kind.definition_point_copy = p;
        }
      },
      dimension.data);
}

void apply_dimension_context(const Document& document, const zaruziru::DimensionContextData& c,
                             zaruziru::Dimension& dimension) {
  auto& base = dimension.base();
  // A dimension variant can have a drawn block of its own. The context knows it by handle but the
  // entity by name, hence the search; if no record has the handle, the entity keeps its block
  // name.
  for (const auto& record : document.block_records.entries()) {
    if (record.handle == c.block) {
      base.block_name = record.name;
      break;
    }
  }
  // The context's text location is two-dimensional, so z keeps the entity's value.
  base.text_middle_point.x = c.text_location.x;
  base.text_middle_point.y = c.text_location.y;
  base.text_rotation = c.real_140;
  base.user_text_position = c.flag_294;
  // The flag numbers run against the arrow numbers: 297 belongs to the first arrow and 296 to the
  // second. The store function uses the same pairing, and the two must stay alike.
  base.flip_arrow1 = c.flag_297;
  base.flip_arrow2 = c.flag_296;
  using Kind = zaruziru::DimensionContextKind;
  // The points are taken over only when the variant's sub-kind agrees with the dimension's real
  // kind. On a mismatch the points stay as they were, but the block, text and arrow values set
  // above remain applied.
  switch (c.sub_kind) {
    case Kind::Aligned:
      if (dimension.get_kind<zaruziru::AlignedDimension>() || dimension.get_kind<zaruziru::LinearDimension>()) {
        set_definition_point(dimension, c.first_point);
      }
      break;
    case Kind::Angular:
      if (dimension.get_kind<zaruziru::Angular2LineDimension>() || dimension.get_kind<zaruziru::Angular3PointDimension>()) {
        set_definition_point(dimension, c.first_point);
      }
      break;
    case Kind::Radial:
      if (dimension.get_kind<zaruziru::RadiusDimension>()) set_definition_point(dimension, c.first_point);
      break;
    case Kind::Diametric:
      if (auto* d = dimension.get_kind<zaruziru::DiameterDimension>()) {
        // For a diameter the first point is the far chord point and the second the definition
        // point; the store side fills them in this order too.
        d->chord_point = c.first_point;
        set_definition_point(dimension, c.second_point);
      }
      break;
    case Kind::RadialLarge:
      if (auto* d = dimension.get_kind<zaruziru::LargeRadialDimension>()) {
        d->jog_point = c.first_point;
        d->override_center = c.second_point;
      }
      break;
    case Kind::Ordinate:
      if (auto* d = dimension.get_kind<zaruziru::OrdinateDimension>()) {
        d->feature_location = c.first_point;
        d->leader_endpoint = c.second_point;
      }
      break;
  }
}

void apply_hatch_context(const zaruziru::HatchContextData& c, zaruziru::Hatch& hatch) {
  // The context keeps its pattern lines relative to point_10, so the offset is added to the fresh
  // copy: a base of (1, 2) with an offset of (100, 50) lands at (101, 52).
  hatch.pattern_lines = c.pattern_lines;
  hatch.pattern_scale = c.number_40;
  for (auto& line : hatch.pattern_lines) {
    line.base_point.x += c.point_10.x;
    line.base_point.y += c.point_10.y;
  }
  // The two lists need not be equally long. Only the common part is written, and further boundary
  // paths keep their flags.
  const std::size_t n = std::min(c.integers_90.size(), hatch.boundary_paths.size());
  for (std::size_t i = 0; i < n; ++i) hatch.boundary_paths[i].flags = static_cast<std::uint32_t>(c.integers_90[i]);
}

// Written as a template because attribute definitions and attribute entities share these field
// names without a common type here. The points are two-dimensional in the context, so z is left
// alone.
template <class Attribute>
void apply_attribute_context(const zaruziru::MTextAttributeContextData& c, Attribute& a) {
  a.insertion_point.x = c.insertion_point.x;
  a.insertion_point.y = c.insertion_point.y;
  a.alignment_point.x = c.alignment_point.x;
  a.alignment_point.y = c.alignment_point.y;
  a.rotation = c.rotation;
  a.horizontal_alignment = c.horizontal_mode >= 0 && c.horizontal_mode < 6 ? static_cast<std::uint8_t>(c.horizontal_mode) : 0;
  // Multiline text is updated only where both sides already have it; a single-line attribute is
  // not turned into a multiline one.
  if (c.mtext && a.multiline_text.get()) apply_mtext_context(c.mtext->text, a.multiline_text.ensure());
}

}  // namespace

// Resolves the header's scale name to a handle once, so that later comparisons are by handle. When
// no scale object bears the name, the selection stays by name and context_matches compares names
// instead.
ScaleSelection ScaleSelection::current(const Document& document) {
  if (auto h = find_scale_by_name(document, document.header.cannoscale)) return by_handle(*h);
  return by_name();
}

// An empty or blank style name stands for the Standard style, so a wanted name of two spaces
// matches an entry called "STANDARD" but not one called "Notes".
bool style_name_matches(std::string_view entry, std::string_view wanted) {
  if (equals_ascii_ci(entry, wanted)) return true;
  return trim_text(wanted).empty() && equals_ascii_ci(entry, "standard");
}

const zaruziru::DimStyle* find_dim_style(const Document& document, std::string_view name) {
  for (const auto& style : document.dim_styles.entries()) {
    if (style_name_matches(style.name, name)) return &style;
  }
  return nullptr;
}

// Answers whether there are variants at all: a scales dictionary that exists but has no entries
// counts as no. The handle lookup below makes no such demand and does not check what the handle
// leads to.
bool annotation_scales_dictionary(const Document& document, std::optional<Handle> xdictionary) {
  const zaruziru::Dictionary* xdict = dictionary_at(document, xdictionary);
  if (!xdict || xdict->entries.empty()) return false;
  const zaruziru::Dictionary* manager = dictionary_at(document, dictionary_entry(*xdict, "AcDbContextDataManager"));
  if (!manager) return false;
  const zaruziru::Dictionary* scales = dictionary_at(document, dictionary_entry(*manager, "ACDB_ANNOTATIONSCALES"));
  return scales && !scales->entries.empty();
}

std::optional<Handle> annotation_scales_dictionary_handle(const Document& document, Handle entity_handle) {
  // The entity is looked up in the document by handle. A loose clone is therefore judged by the
  // stored entity that bears its handle, not by its own extension data.
  const AnyEntity* entity = document.get_entity(entity_handle);
  if (!entity) return std::nullopt;
  const zaruziru::Dictionary* xdict = dictionary_at(document, entity->common.extra().xdictionary_handle);
  if (!xdict) return std::nullopt;
  const zaruziru::Dictionary* manager = dictionary_at(document, dictionary_entry(*xdict, "AcDbContextDataManager"));
  if (!manager) return std::nullopt;
  return dictionary_entry(*manager, "ACDB_ANNOTATIONSCALES");
}

// Any one sign is enough, tried in turn: stored variants, the application data, and at last the
// record's own flag. A zero in "AcadAnnotative" does not end the search; the later signs can still
// answer yes.
bool is_annotative(const Document& document, const AnyEntity& entity) {
  if (annotation_scales_dictionary(document, entity.common.extra().xdictionary_handle)) return true;
  const auto& xdata = entity.common.extra().extended_data;
  if (const auto* record = xdata.find("AcadAnnotative")) {
    const std::int16_t* last = nullptr;
    // The record may hold several 16-bit integers and the last one is the switch, so 1, 1 reads as
    // on and 1, 0 as off.
    for (const auto& v : record->values) {
      if (v.kind == zaruziru::ExtendedDataKind::Integer16) last = v.as_int16();
    }
    if (last && *last != 0) return true;
  }
  if (xdata.find("AcAnnoPO") || xdata.find("AcAnnotativeData")) return true;
  switch (entity.kind()) {
    case EntityKind::MText: return entity.get_if<zaruziru::MText>()->annotative;
    case EntityKind::AttributeDefinition: return entity.get_if<zaruziru::AttributeDefinition>()->annotative;
    case EntityKind::AttributeEntity: return entity.get_if<zaruziru::AttributeEntity>()->annotative;
    case EntityKind::MultiLeader: return entity.get_if<zaruziru::MultiLeader>()->enable_annotation_scale;
    default: return false;
  }
}

// Asks the style the entity refers to, not the entity. Text and dimension styles are found by
// name, and the first matching entry decides; multileader and table styles are found by handle,
// and a missing handle or object means no.
bool style_is_annotative(const Document& document, const AnyEntity& entity) {
  auto text_style_annotative = [&](std::string_view name) {
    for (const auto& style : document.text_styles.entries()) {
      if (style_name_matches(style.name, name)) return style.annotative;
    }
    return false;
  };
  auto dim_style_annotative = [&](std::string_view name) {
    const zaruziru::DimStyle* style = find_dim_style(document, name);
    return style && style->annotative;
  };
  switch (entity.kind()) {
    case EntityKind::Text: return text_style_annotative(entity.get_if<zaruziru::Text>()->style);
    case EntityKind::MText: return text_style_annotative(entity.get_if<zaruziru::MText>()->style);
    case EntityKind::AttributeDefinition:
      return text_style_annotative(entity.get_if<zaruziru::AttributeDefinition>()->style);
    case EntityKind::AttributeEntity: return text_style_annotative(entity.get_if<zaruziru::AttributeEntity>()->style);
    case EntityKind::Dimension: return dim_style_annotative(entity.get_if<zaruziru::Dimension>()->base().style);
    case EntityKind::Leader: return dim_style_annotative(entity.get_if<zaruziru::Leader>()->dimension_style);
    case EntityKind::Tolerance: return dim_style_annotative(entity.get_if<zaruziru::Tolerance>()->dimension_style);
    case EntityKind::MultiLeader: {
      const auto& h = entity.get_if<zaruziru::MultiLeader>()->leader_style;
      const auto* style = h ? document.get_object_as<zaruziru::MultiLeaderStyle>(*h) : nullptr;
      return style && style->annotative;
    }
    case EntityKind::TableEntity: {
      const auto& h = entity.get_if<zaruziru::TableEntity>()->table_style_handle;
      const auto* style = h ? document.get_object_as<zaruziru::TableStyle>(*h) : nullptr;
      return style && style->annotative;
    }
    default: return false;
  }
}

std::optional<Handle> find_scale_by_name(const Document& document, std::string_view name) {
  for (const auto& [handle, object] : document.objects) {
    const auto* scale = object->get_if<zaruziru::Scale>();
    // Scales with second_flag set are passed over. If several others share the name, the first one
    // met in the iteration is returned.
    if (scale && !scale->second_flag && equals_ascii_ci(scale->name, name)) return handle;
  }
  return std::nullopt;
}

// Entries that lead to no context, or to a context without a scale object, are dropped, so the
// list can be shorter than the dictionary or empty although the dictionary has entries.
std::vector<AnnotationContextRef> annotation_contexts(const Document& document, Handle entity) {
  std::vector<AnnotationContextRef> out;
  const zaruziru::Dictionary* scales = dictionary_at(document, annotation_scales_dictionary_handle(document, entity));
  if (!scales) return out;
  for (const auto& entry : scales->entries) {
    const auto* context = document.get_object_as<ObjectContextData>(entry.handle);
    if (!context) continue;
    const zaruziru::Scale* scale = scale_at(document, context->scale_handle);
    if (!scale) continue;
    out.push_back({scale->name, context->scale_handle});
  }
  return out;
}

const ObjectContextData* find_annotation_context(const Document& document, Handle entity,
                                                 const ScaleSelection& selection) {
  const zaruziru::Dictionary* scales = dictionary_at(document, annotation_scales_dictionary_handle(document, entity));
  if (!scales || scales->entries.empty()) return nullptr;
  // Three choices in order: a match ends the loop at once, otherwise the last context marked
  // default, otherwise the first one. With variants for 1:1 (default), 1:50 and 1:100 and a
  // selection of 1:20, the 1:1 variant is returned. Null means that no entry gave a context, not
  // that the scale was missing.
  const ObjectContextData* first = nullptr;
  const ObjectContextData* last_default = nullptr;
  for (const auto& entry : scales->entries) {
    const auto* context = document.get_object_as<ObjectContextData>(entry.handle);
    if (!context) continue;
    if (!first) first = context;
    if (context->is_default) last_default = context;
    if (context_matches(document, *context, selection)) return context;
  }
  return last_default ? last_default : first;
}

// An entity is hidden only when it has usable variants and none is for the selected scale; one
// without variants shows at every scale. find_annotation_context would still return a substitute
// for a hidden entity, so its answer cannot replace this test.
bool is_hidden_at_annotation_scale(const Document& document, const AnyEntity& entity, const ScaleSelection& selection,
                                   bool show_all) {
  if (show_all) return false;
  const auto& xdict = entity.common.extra().xdictionary_handle;
  if (!xdict || xdict->is_null()) return false;
  const auto contexts = annotation_contexts(document, entity.handle());
  if (contexts.empty()) return false;
  for (const auto& c : contexts) {
    if (selection.scale ? c.scale == *selection.scale : equals_ascii_ci(c.scale_name, document.header.cannoscale)) {
      return false;
    }
  }
  return true;
}

// Changes the given entity in place. The variant's type decides the branch, and an entity of a
// kind that does not fit the branch is left as it was.
void apply_annotation_context(const Document& document, const ObjectContextData& context, AnyEntity& entity) {
  using namespace zaruziru;
  std::visit(
      [&](const auto& data) {
        using D = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<D, BlockReferenceContextData>) {
          if (auto* insert = entity.get_if<Insert>()) {
            // Block and text variants hold degrees while the entities use radians: 90 becomes
            // about 1.5708. Storing divides by the same constant.
            insert->rotation = data.rotation * kRadiansPerDegree;
            insert->insertion_point = data.insertion_point;
            insert->x_scale = clamp_scale(data.scale.x);
            insert->y_scale = clamp_scale(data.scale.y);
            insert->z_scale = clamp_scale(data.scale.z);
          }
        } else if constexpr (std::is_same_v<D, TextContextData>) {
          if (auto* text = entity.get_if<Text>()) {
            text->insertion_point.x = data.insertion_point.x;
            text->insertion_point.y = data.insertion_point.y;
            text->rotation = data.rotation * kRadiansPerDegree;
            text->horizontal_alignment =
                data.horizontal_mode >= 0 && data.horizontal_mode < 6 ? static_cast<std::uint8_t>(data.horizontal_mode) : 0;
            // The alignment point is optional in the entity but always present in the context. It
            // is created at zero first, so that z has a value when only x and y are written.
            if (!text->alignment_point) text->alignment_point = Vector3{};
            text->alignment_point->x = data.alignment_point.x;
            text->alignment_point->y = data.alignment_point.y;
          }
        } else if constexpr (std::is_same_v<D, MTextContextData>) {
          if (auto* mtext = entity.get_if<MText>()) apply_mtext_context(data, *mtext);
        } else if constexpr (std::is_same_v<D, DimensionContextData>) {
          if (auto* dimension = entity.get_if<Dimension>()) apply_dimension_context(document, data, *dimension);
        } else if constexpr (std::is_same_v<D, MLeaderContext>) {
          if (auto* leader = entity.get_if<MultiLeader>()) leader->context = data;
        } else if constexpr (std::is_same_v<D, MTextAttributeContextData>) {
          if (auto* a = entity.get_if<AttributeDefinition>()) apply_attribute_context(data, *a);
          if (auto* a = entity.get_if<AttributeEntity>()) apply_attribute_context(data, *a);
        } else if constexpr (std::is_same_v<D, LeaderContextData>) {
          if (auto* leader = entity.get_if<Leader>()) {
            leader->vertices = data.vertices;
            // The stored vertices are relative to point_12, so the offset is added to the entity's
            // copy; storing subtracts it again.
            for (auto& v : leader->vertices) v += data.point_12;
            leader->horizontal_direction = data.x_direction;
            leader->annotation_offset = data.point_13;
          }
        } else if constexpr (std::is_same_v<D, FcfContextData>) {
          if (auto* tolerance = entity.get_if<Tolerance>()) {
            tolerance->insertion_point = data.location;
            tolerance->x_direction = data.x_direction;
          }
        } else if constexpr (std::is_same_v<D, HatchContextData>) {
          if (auto* hatch = entity.get_if<Hatch>()) apply_hatch_context(data, *hatch);
        } else if constexpr (std::is_same_v<D, HatchViewContextData>) {
          if (auto* hatch = entity.get_if<Hatch>()) {
            apply_hatch_context(data.hatch, *hatch);
            hatch->normal = data.view_point;
            // The angle is added, not set, so applying the same variant twice would turn the
            // pattern twice. The entity passed in must not have had it applied before.
            hatch->pattern_angle += data.angle;
          }
        }
      },
      context.data);
}

// Without a variant the result points at the caller's entity and nothing is cloned. With one, it
// points into the clone that it owns itself, so the result has to outlive each use of its entity
// pointer.
DrawnEntity entity_at_annotation_scale(const Document& document, const AnyEntity& entity,
                                       const ScaleSelection& selection) {
  DrawnEntity out{&entity, nullptr};
  const ObjectContextData* context = find_annotation_context(document, entity.handle(), selection);
  if (!context) return out;
  out.copy = entity.clone();
  apply_annotation_context(document, *context, *out.copy);
  out.entity = out.copy.get();
  return out;
}

float annotation_scale_factor(const Document& document, const AnyEntity& entity, float factor,
                              const ScaleSelection& selection) {
  const EntityKind kind = entity.kind();
  const bool text_kind = kind == EntityKind::Text || kind == EntityKind::MText ||
                         kind == EntityKind::AttributeDefinition || kind == EntityKind::AttributeEntity;
  // Text, mtext and attributes need a sign of their own: an annotative text style alone does not
  // scale them. For the other kinds the style is enough.
  const bool annotative = is_annotative(document, entity) || (!text_kind && style_is_annotative(document, entity));
  if (!annotative) return 1.0f;
  if (kind == EntityKind::Dimension || kind == EntityKind::Leader || kind == EntityKind::TableEntity ||
      kind == EntityKind::Tolerance) {
    return factor;
  }
  if (kind == EntityKind::MultiLeader) {
    const ObjectContextData* context = find_annotation_context(document, entity.handle(), selection);
    const auto* data = context ? std::get_if<zaruziru::MLeaderContext>(&context->data) : nullptr;
    if (!data) return factor;
    const double s = entity.get_if<zaruziru::MultiLeader>()->scale;
    if (std::fabs(s) <= 1e-12) return factor;
    // A multileader records the scale its content was made for, so a variant with content scale 50
    // on an entity of scale 25 is drawn at 2. Without multileader data in the variant, or with a
    // scale near zero, the general factor is used.
    const double r = data->content_scale / s;
    return r > 0.0 && std::isfinite(r) ? static_cast<float>(r) : factor;
  }
  const zaruziru::Dictionary* scales =
      dictionary_at(document, annotation_scales_dictionary_handle(document, entity.handle()));
  // From here on the size is relative to the default variant, whose scale the entity's stored size
  // belongs to. Each missing piece, be it dictionary, default, selected variant or scale object,
  // leads back to the general factor.
  if (!scales) return factor;
  const ObjectContextData* default_context = nullptr;
  for (const auto& entry : scales->entries) {
    const auto* context = document.get_object_as<ObjectContextData>(entry.handle);
    if (context && context->is_default) {
      default_context = context;
      break;
    }
  }
  if (!default_context) return factor;
  const ObjectContextData* selected = find_annotation_context(document, entity.handle(), selection);
  if (!selected) return factor;
  const zaruziru::Scale* default_scale = scale_at(document, default_context->scale_handle);
  const zaruziru::Scale* selected_scale = scale_at(document, selected->scale_handle);
  if (!default_scale || !selected_scale) return factor;
  const double base = scale_ratio(*default_scale);
  if (std::fabs(base) <= 1e-12) return factor;
  // With a default of 1:50 and a selected 1:100 this is 100 / 50 = 2. If the selection fell back
  // to the default variant itself, the two ratios are equal and the result is 1.
  const double r = scale_ratio(*selected_scale) / base;
  // Zero, negative, infinite and not-a-number ratios would spoil the drawn size, so they give way
  // to the general factor.
  return r > 0.0 && std::isfinite(r) ? static_cast<float>(r) : factor;
}

namespace {

void store_mtext_context(const zaruziru::MText& m, zaruziru::MTextContextData& c) {
  c.attachment = m.attachment_point;
  c.location = m.insertion_point;
  // An mtext may have only a rotation, but the context needs a vector; a rotation of 0 yields (1,
  // 0, 0). An explicit direction takes precedence over the angle.
  c.direction = m.x_direction.value_or(zaruziru::Vector3{std::cos(m.rotation), std::sin(m.rotation), 0.0});
  c.defined_width = m.rectangle_width;
  c.defined_height = m.defined_height.value_or(0.0);
  c.extents_width = m.horizontal_width;
  c.extents_height = m.vertical_height;
  // Column type 0 is written as absent columns, which apply_mtext_context turns back into type 0.
  if (m.columns.type == 0) {
    c.columns.reset();
  } else {
    c.columns = zaruziru::ContextTextColumns{m.columns.type, m.columns.count, m.columns.width, m.columns.gutter,
                                             m.columns.auto_height, m.columns.flow_reversed, m.columns.heights};
  }
}

template <class Attribute>
void store_attribute_context(const Attribute& a, zaruziru::MTextAttributeContextData& c) {
  c.horizontal_mode = a.horizontal_alignment;
  c.rotation = a.rotation;
  c.insertion_point = {a.insertion_point.x, a.insertion_point.y};
  c.alignment_point = {a.alignment_point.x, a.alignment_point.y};
  // Mirrors the apply side: the multiline part is written only where the context and the attribute
  // both have one.
  if (c.mtext && a.multiline_text.get()) store_mtext_context(*a.multiline_text.get(), c.mtext->text);
}

void store_hatch_context(const zaruziru::Hatch& hatch, zaruziru::HatchContextData& c) {
  c.pattern_lines = hatch.pattern_lines;
  for (auto& line : c.pattern_lines) {
    // Takes the context's own offset out again, so (101, 52) with an offset of (100, 50) is stored
    // as (1, 2). point_10 itself is not changed, which is what lets the apply side restore the
    // same place.
    line.base_point.x -= c.point_10.x;
    line.base_point.y -= c.point_10.y;
  }
  c.number_40 = hatch.pattern_scale;
  // The context's list is never lengthened, so flags of paths beyond its end are not stored.
  const std::size_t n = std::min(c.integers_90.size(), hatch.boundary_paths.size());
  for (std::size_t i = 0; i < n; ++i) c.integers_90[i] = static_cast<std::int32_t>(hatch.boundary_paths[i].flags);
}

}  // namespace

bool store_entity_in_annotation_context(Document& document, Handle entity_handle, const ScaleSelection& selection) {
  using namespace zaruziru;
  // The lookup may settle for the default or first variant when none is made for the selected
  // scale, and the values are then written into that one.
  const ObjectContextData* found = find_annotation_context(document, entity_handle, selection);
  if (!found) return false;
  const Handle context_handle = found->handle;
  const AnyEntity* source = document.get_entity(entity_handle);
  if (!source) return false;
  // Everything needed from the document is gathered before the context is fetched for writing: the
  // handle is copied, the entity cloned and the block resolved, so the write does not rely on
  // pointers obtained earlier.
  const EntityPtr entity = source->clone();
  std::optional<Handle> block_handle;
  if (const auto* dimension = entity->get_if<Dimension>()) {
    for (const auto& record : document.block_records.entries()) {
      if (equals_ascii_ci(record.name, dimension->base().block_name)) {
        block_handle = record.handle;
        break;
      }
    }
  }
  auto* context = document.get_object_as_mut<ObjectContextData>(context_handle);
  if (!context) return false;
  std::visit(
      [&](auto& data) {
        using D = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<D, TextContextData>) {
          if (const auto* text = entity->get_if<Text>()) {
            data.horizontal_mode = text->horizontal_alignment;
            data.rotation = text->rotation / kRadiansPerDegree;
            data.insertion_point = {text->insertion_point.x, text->insertion_point.y};
            data.alignment_point =
                text->alignment_point ? Vector2{text->alignment_point->x, text->alignment_point->y} : Vector2{};
          }
        } else if constexpr (std::is_same_v<D, MTextContextData>) {
          if (const auto* mtext = entity->get_if<MText>()) store_mtext_context(*mtext, data);
        } else if constexpr (std::is_same_v<D, DimensionContextData>) {
          if (const auto* dimension = entity->get_if<Dimension>()) {
            const auto& base = dimension->base();
            // A block name that matches no record leaves the variant's block handle as it was.
            if (block_handle) data.block = *block_handle;
            data.text_location = {base.text_middle_point.x, base.text_middle_point.y};
            data.real_140 = base.text_rotation;
            data.flag_294 = base.user_text_position;
            data.flag_297 = base.flip_arrow1;
            data.flag_296 = base.flip_arrow2;
            // Chosen by the dimension's real kind, not by the context's sub-kind. Aligned, linear,
            // angular and radius dimensions reach the last branch and store just their definition
            // point; the order of the two points matches what apply_dimension_context reads.
            if (const auto* d = dimension->get_kind<DiameterDimension>()) {
              data.first_point = d->chord_point;
              data.second_point = base.definition_point;
            } else if (const auto* d = dimension->get_kind<LargeRadialDimension>()) {
              data.first_point = d->jog_point;
              data.second_point = d->override_center;
            } else if (const auto* d = dimension->get_kind<OrdinateDimension>()) {
              data.first_point = d->feature_location;
              data.second_point = d->leader_endpoint;
            } else {
              data.first_point = base.definition_point;
            }
          }
        } else if constexpr (std::is_same_v<D, BlockReferenceContextData>) {
          if (const auto* insert = entity->get_if<Insert>()) {
            data.rotation = insert->rotation / kRadiansPerDegree;
            data.insertion_point = insert->insertion_point;
            data.scale = {insert->x_scale, insert->y_scale, insert->z_scale};
          }
        } else if constexpr (std::is_same_v<D, MTextAttributeContextData>) {
          if (const auto* a = entity->get_if<AttributeDefinition>()) store_attribute_context(*a, data);
          if (const auto* a = entity->get_if<AttributeEntity>()) store_attribute_context(*a, data);
        } else if constexpr (std::is_same_v<D, LeaderContextData>) {
          if (const auto* leader = entity->get_if<Leader>()) {
            data.vertices = leader->vertices;
            for (auto& v : data.vertices) v -= data.point_12;
            data.x_direction = leader->horizontal_direction;
            data.point_13 = leader->annotation_offset;
          }
        } else if constexpr (std::is_same_v<D, MLeaderContext>) {
          if (const auto* leader = entity->get_if<MultiLeader>()) data = leader->context;
        } else if constexpr (std::is_same_v<D, FcfContextData>) {
          if (const auto* tolerance = entity->get_if<Tolerance>()) {
            data.location = tolerance->insertion_point;
            data.x_direction = tolerance->x_direction;
          }
        } else if constexpr (std::is_same_v<D, HatchContextData>) {
          if (const auto* hatch = entity->get_if<Hatch>()) store_hatch_context(*hatch, data);
        } else if constexpr (std::is_same_v<D, HatchViewContextData>) {
          if (const auto* hatch = entity->get_if<Hatch>()) {
            store_hatch_context(*hatch, data.hatch);
            data.view_point = hatch->normal;
          }
        }
      },
      context->data);
  // True says that a context was found and opened for writing. A variant whose type does not fit
  // the entity passes through the visit unchanged and still ends here.
  return true;
}

// Repairs the header as it goes: after the call its handle names an existing dictionary. The
// header's handle is accepted only if it leads to a dictionary.
Handle ensure_named_object_dictionary(Document& document) {
  const Handle current = document.header.named_objects_dictionary_handle;
  if (!current.is_null() && document.get_object_as<zaruziru::Dictionary>(current)) return current;
  const zaruziru::Dictionary* best = nullptr;
  for (const auto& [handle, object] : document.objects) {
    const auto* dict = object->get_if<zaruziru::Dictionary>();
    // The root dictionary has no owner, so only dictionaries with a null owner are candidates. The
    // one with the most entries is taken, and on a tie the first one met stays.
    if (!dict || !dict->owner_handle.is_null()) continue;
    if (!best || dict->entries.size() > best->entries.size()) best = dict;
  }
  if (best) {
    document.header.named_objects_dictionary_handle = best->handle;
    return best->handle;
  }
  const Handle h = document.allocate_handle();
  zaruziru::Dictionary dict;
  // The handle is set before the dictionary is moved into the document, and the header is pointed
  // at it only after the insertion.
  dict.handle = h;
  dict.cloning_flag = 1;
  dict.hard_owner = false;
  document.insert_object(std::move(dict));
  document.header.named_objects_dictionary_handle = h;
  return h;
}

}  // namespace vorn::convert
