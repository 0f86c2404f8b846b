/*
 * Maps entity kinds to their text names and, for surfaces and dynamic blocks, names back to kinds.
 * The tables are indexed by an enum value, a variant index or a stored kind number, so the order
 * of a table must match the type it serves. AnyEntity::entity_type and ExtendedEntity::class_name
 * look at the entity's data first where the name depends on it and use a table otherwise. Creating
 * a default entity relies on the same macro list of kinds as the kind names.
 */
#include <array>
#include <string_view>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/entity_visit.hpp"

namespace zaruziru {

namespace {

#define ZARUZIRU_KIND_NAME(K) std::string_view{#K},
// Built from the macro list, so a kind added there gets its name here by itself. The type names
// below are written by hand: one entry too many fails to compile, but a missing one leaves an
// empty name at the end.
constexpr std::array<std::string_view, kEntityKindCount> kKindNames = {ZARUZIRU_ENTITY_KINDS(ZARUZIRU_KIND_NAME)};
#undef ZARUZIRU_KIND_NAME

// DXF type names in kind order; the kinds that choose their name from their data are empty here.
constexpr std::array<std::string_view, kEntityKindCount> kTypeNames = {
    "POINT",        "LINE",        "CIRCLE",      "ARC",         "ELLIPSE",   "POLYLINE",        "POLYLINE",
    "POLYLINE",     "LWPOLYLINE",  "TEXT",        "MTEXT",       "SPLINE",    "HELIX",           "",
    "HATCH",        "SOLID",       "3DFACE",      "",            "BLOCK",     "ENDBLK",          "RAY",
    "XLINE",        "VIEWPORT",    "ATTDEF",      "ATTRIB",      "LEADER",    "MULTILEADER",     "MLINE",
    "MESH",         "IMAGE",       "3DSOLID",     "REGION",      "BODY",      "SURFACE",         "ACAD_TABLE",
    "TOLERANCE",    "POLYLINE",    "WIPEOUT",     "SHAPE",       "",          "SEQEND",          "OLE2FRAME",
    "POLYLINE",     "LIGHT",       "SECTIONLINE", "DRAWINGVIEW", "EXTENDED_ENTITY", "UNKNOWN",
};

// By the dimension kind's position in DimensionKindData.
constexpr std::array<std::string_view, std::variant_size_v<DimensionKindData>> kDimensionTypeNames = {
    "DIMENSION_ALIGNED",        "DIMENSION_LINEAR",   "DIMENSION_RADIUS", "DIMENSION_DIAMETER",
    "DIMENSION_ANGULAR_2LINE",  "DIMENSION_ANGULAR_3POINT", "DIMENSION_ORDINATE", "ARC_DIMENSION",
    "LARGE_RADIAL_DIMENSION",
};

// Indexed by underlay_type; the first entry is also the answer for values out of range.
constexpr std::array<std::string_view, 3> kUnderlayTypeNames = {"PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY"};

// Indexed by DynamicBlockKind. The generic name must stay last, because the lookups below use the
// last entry as fallback and leave it out of the search.
constexpr std::array<std::string_view, 16> kDynamicBlockNames = {
    "ALIGNMENTPARAMETERENTITY",  "BASEPOINTPARAMETERENTITY", "FLIPPARAMETERENTITY",
    "LINEARPARAMETERENTITY",     "POINTPARAMETERENTITY",     "ROTATIONPARAMETERENTITY",
    "VISIBILITYPARAMETERENTITY", "XYPARAMETERENTITY",        "BLOCKANGULARCONSTRAINTPARAMETERENTITY",
    "FLIPGRIPENTITY",            "LINEARGRIPENTITY",         "POLARGRIPENTITY",
    "ROTATIONGRIPENTITY",        "VISIBILITYGRIPENTITY",     "XYGRIPENTITY",
    "DYNAMICBLOCKENTITY",
};

// Surface record names by kind number.
constexpr std::array<std::string_view, 7> kSurfaceNames = {"SURFACE",       "PLANESURFACE",    "EXTRUDEDSURFACE",
                                                           "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE",
                                                           "NURBSURFACE"};

// In the order of the alternatives of SequenceStep, whose index selects the entry.
constexpr std::array<std::string_view, 4> kStepNames = {"REPEAT", "ENDREP", "LOAD", "JUMP"};

// Names of the extended-entity classes by position in ExtendedEntityData; the last three choose
// their name from their data.
constexpr std::array<std::string_view, std::variant_size_v<ExtendedEntityData>> kExtendedClassNames = {
    "CAMERA",     "SECTIONOBJECT", "ARCALIGNEDTEXT",    "RTEXT",  "POSITIONMARKER", "COORDINATION_MODEL",
    "ACDBPOINTCLOUD", "ACDBPOINTCLOUDEX", "ACAD_PROXY_ENTITY", "OLEFRAME", "LAYOUTPRINTCONFIG", "Format",
    "",           "",              "",
};

}  // namespace

std::string_view entity_kind_name(EntityKind kind) {
  // The cast to an unsigned type lets one comparison catch negative values as well as large ones;
  // both give an empty name.
  auto i = static_cast<std::size_t>(kind);
  return i < kKindNames.size() ? kKindNames[i] : std::string_view{};
}

std::string_view AnyEntity::entity_type() const {
  switch (kind_) {
    case EntityKind::Insert:
      // The switch has already tested the kind, so the casts in these cases need no check of their
      // own.
      return static_cast<const Insert&>(*this).is_multiple() ? "MINSERT" : "INSERT";
    case EntityKind::Dimension:
      return kDimensionTypeNames[static_cast<const Dimension&>(*this).data.index()];
    case EntityKind::Underlay: {
      auto type = static_cast<const Underlay&>(*this).underlay_type;
      return type < kUnderlayTypeNames.size() ? kUnderlayTypeNames[type] : kUnderlayTypeNames[0];
    }
    default:
      // The three kinds with an empty table entry are handled above, so none of them reaches this
      // line.
      return kTypeNames[static_cast<std::size_t>(kind_)];
  }
}

bool AnyEntity::is_invisible() const noexcept {
  // The common flag hides any kind; attributes and attribute definitions carry a second flag of
  // their own, and either one is enough.
  if (common.invisible) return true;
  if (const auto* a = get_if<AttributeEntity>()) return a->invisible;
  if (const auto* d = get_if<AttributeDefinition>()) return d->invisible;
  return false;
}

std::string_view dynamic_block_kind_name(DynamicBlockKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kDynamicBlockNames.size() ? kDynamicBlockNames[i] : kDynamicBlockNames.back();
}

// Compares without regard to ASCII case and stops before the last entry: "xygripentity" gives kind
// 14, while "DYNAMICBLOCKENTITY" gives no value.
std::optional<DynamicBlockKind> dynamic_block_kind_from_name(std::string_view name) {
  // The generic name is not a kind of its own in files.
  for (std::size_t i = 0; i + 1 < kDynamicBlockNames.size(); ++i)
    if (ascii_iequals(name, kDynamicBlockNames[i])) return static_cast<DynamicBlockKind>(i);
  return std::nullopt;
}

std::string_view ExtendedEntity::class_name() const {
  // These three data types have empty table entries, so they must be answered before the lookup by
  // index.
  if (const auto* step = std::get_if<SequenceStep>(&data)) return kStepNames[step->index()];
  if (const auto* dyn = std::get_if<DynamicBlockEntityData>(&data)) return dynamic_block_kind_name(dyn->kind);
  if (const auto* reg = std::get_if<RegisteredClassData>(&data)) return reg->payload.first_name;
  return kExtendedClassNames[data.index()];
}

std::uint8_t surface_kind_from_name(std::string_view name) {
  // Starts at 1 because 0 is both the plain surface and the answer for an unknown name.
  // "SweptSurface" gives 5, while "SURFACE" and an unknown word both give 0.
  for (std::size_t kind = 1; kind < kSurfaceNames.size(); ++kind)
    if (ascii_iequals(name, kSurfaceNames[kind])) return static_cast<std::uint8_t>(kind);
  return 0;
}

// Numbers past the table fall back to the plain surface name, matching the 0 that the reverse
// lookup gives for unknown names.
std::string_view surface_kind_name(std::uint8_t kind) {
  return kind < kSurfaceNames.size() ? kSurfaceNames[kind] : kSurfaceNames[0];
}

EntityPtr make_default_entity(EntityKind kind) {
  switch (kind) {
#define ZARUZIRU_MAKE_CASE(K) \
  case EntityKind::K:         \
    return std::make_shared<K>();
    // Expands to one case per kind in the list, each returning a new object that the caller shares
    // ownership of.
    ZARUZIRU_ENTITY_KINDS(ZARUZIRU_MAKE_CASE)
#undef ZARUZIRU_MAKE_CASE
  }
  // Reached only by a value outside the enumerators, so callers that cast a number to a kind must
  // expect null.
  return nullptr;
}

}  // namespace zaruziru
