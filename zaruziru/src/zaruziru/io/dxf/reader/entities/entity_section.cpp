// The ENTITIES section reader and the name table that it shares with block definitions.
#include "zaruziru/io/dxf/reader/entities/entity_section.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/record_runs.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

using enum RowPlaces;

// Exact, case-sensitive record names. A name without a row is left to the fallbacks of
// read_named_record (foreign classes, SEQEND, and an UnknownEntity for any other name).
constexpr EntityDispatchRow kRows[] = {
    {"LINE", read_line_record},
    {"3DLINE", read_line_record},
    {"ARC", read_arc_record},
    {"CIRCLE", read_circle_record},
    {"POINT", read_point_record},
    {"ELLIPSE", read_ellipse_record},
    {"SPLINE", read_spline_record},
    {"HELIX", read_helix_record},
    {"RAY", read_ray_record},
    {"XLINE", read_xline_record},
    {"LWPOLYLINE", read_lwpolyline_record},
    {"POLYLINE", read_polyline_record},
    {"TEXT", read_text_record},
    {"MTEXT", read_mtext_record},
    {"SHAPE", read_shape_record},
    {"DIMENSION", read_dimension_record},
    {"ARC_DIMENSION", read_arc_or_large_radial_dimension_record},
    {"LARGE_RADIAL_DIMENSION", read_arc_or_large_radial_dimension_record},
    {"HATCH", read_hatch_record},
    {"MPOLYGON", read_mpolygon_record},
    {"SOLID", read_solid_record},
    {"TRACE", read_trace_record},
    {"3DFACE", read_face3d_record},
    {"MESH", read_mesh_record},
    {"MLINE", read_mline_record},
    {"INSERT", read_insert_record},
    {"ACDBVIEWREPBLOCKREFERENCE", read_insert_record},
    {"ATTDEF", read_attdef_record},
    {"ATTRIB", read_attrib_record},
    {"VIEWPORT", read_viewport_record},
    {"LEADER", read_leader_record},
    {"TOLERANCE", read_tolerance_record},
    {"MLEADER", read_multileader_record},
    {"MULTILEADER", read_multileader_record},
    {"3DSOLID", read_solid3d_record},
    {"REGION", read_region_record},
    {"BODY", read_body_record},
    {"SURFACE", read_surface_record, EntitiesOnly},
    {"PLANESURFACE", read_surface_record, EntitiesOnly},
    {"EXTRUDEDSURFACE", read_surface_record, EntitiesOnly},
    {"REVOLVEDSURFACE", read_surface_record, EntitiesOnly},
    {"SWEPTSURFACE", read_surface_record, EntitiesOnly},
    {"LOFTEDSURFACE", read_surface_record, EntitiesOnly},
    {"NURBSURFACE", read_surface_record, EntitiesOnly},
    {"ACAD_TABLE", read_acad_table_record},
    {"TABLE", read_acad_table_record},
    {"IMAGE", read_image_record},
    {"WIPEOUT", read_wipeout_record},
    {"PDFUNDERLAY", read_underlay_record},
    {"DWFUNDERLAY", read_underlay_record},
    {"DGNUNDERLAY", read_underlay_record},
    {"OLE2FRAME", read_ole2frame_record},
    {"LIGHT", read_light_record, EntitiesOnly},
    {"LOAD", read_extended_entity_record},
    {"JUMP", read_extended_entity_record},
    {"RTEXT", read_extended_entity_record},
    {"CAMERA", read_extended_entity_record},
    {"FORMAT", read_extended_entity_record},
    {"Format", read_extended_entity_record},
    {"REPEAT", read_extended_entity_record},
    {"ENDREP", read_extended_entity_record},
    {"OLEFRAME", read_extended_entity_record},
    {"POINTCLOUD", read_extended_entity_record},
    {"POINTCLOUDEX", read_extended_entity_record},
    {"ACDBPOINTCLOUD", read_extended_entity_record},
    {"ACDBPOINTCLOUDEX", read_extended_entity_record},
    {"SECTIONOBJECT", read_extended_entity_record},
    {"ARCALIGNEDTEXT", read_extended_entity_record},
    {"POSITIONMARKER", read_extended_entity_record},
    {"GEOPOSITIONMARKER", read_extended_entity_record},
    {"NAVISWORKSMODEL", read_extended_entity_record},
    {"COORDINATION_MODEL", read_extended_entity_record},
    {"ACAD_PROXY_ENTITY", read_extended_entity_record},
    {"LAYOUTPRINTCONFIG", read_extended_entity_record},
    {"XYGRIPENTITY", read_extended_entity_record},
    {"FLIPGRIPENTITY", read_extended_entity_record},
    {"POLARGRIPENTITY", read_extended_entity_record},
    {"LINEARGRIPENTITY", read_extended_entity_record},
    {"ROTATIONGRIPENTITY", read_extended_entity_record},
    {"VISIBILITYGRIPENTITY", read_extended_entity_record},
    {"XYPARAMETERENTITY", read_extended_entity_record},
    {"FLIPPARAMETERENTITY", read_extended_entity_record},
    {"POINTPARAMETERENTITY", read_extended_entity_record},
    {"LINEARPARAMETERENTITY", read_extended_entity_record},
    {"ROTATIONPARAMETERENTITY", read_extended_entity_record},
    {"ALIGNMENTPARAMETERENTITY", read_extended_entity_record},
    {"BASEPOINTPARAMETERENTITY", read_extended_entity_record},
    {"VISIBILITYPARAMETERENTITY", read_extended_entity_record},
    {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", read_extended_entity_record},
    {"SECTIONLINE", read_section_line_record, BlocksOnly},
    {"DRAWINGVIEW", read_drawing_view_record, BlocksOnly},
};

constexpr std::size_t kRowCount = std::size(kRows);

// An open-addressed table from name to row, built at compile time: one hash and, as a rule, one
// comparison per record.
constexpr std::size_t kSlots = 256;
// Marks a slot without a row. Slots hold row numbers in one byte, so no row may ever have the
// number 255.
constexpr std::uint8_t kEmptySlot = 0xFF;

// FNV-1a over the bytes of the name, cut down to a slot number. The table build and the lookup
// must both use it, or names would be searched for where they were not put. The empty name leaves
// the start value 0x811C9DC5 unchanged and gives slot 0xC5, 197.
constexpr std::size_t name_hash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // The cast keeps a byte above 0x7F from being sign-extended where char is signed, which would
  // change the upper bits of the hash from platform to platform.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // The mask equals a modulo only because kSlots is a power of two; another table size needs a
  // real remainder here and in both probe loops.
  return h & (kSlots - 1);
}

// Allows at most 127 rows. More than half of the slots stay empty, which keeps probe chains short
// and guarantees that the search for an unknown name meets an empty slot and stops.
static_assert(kRowCount < kSlots / 2 && kRowCount < kEmptySlot);

// Places each row at the slot of its name's hash or, when that is taken, at the next free one,
// wrapping from 255 to 0. Two names that both hash to 255 thus end in slots 255 and 0, if those
// are free. Nothing is removed later, so a chain has no gaps and an empty slot proves that a name
// is absent.
constexpr auto kSlotRows = [] {
  std::array<std::uint8_t, kSlots> slots{};
  for (auto& s : slots) s = kEmptySlot;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    std::size_t i = name_hash(kRows[row].name);
    while (slots[i] != kEmptySlot) i = (i + 1) & (kSlots - 1);
    slots[i] = static_cast<std::uint8_t>(row);
  }
  return slots;
}();

// The lookup stops at the first equal name, so a second row of that name could never be reached,
// not even one meant for the other place. Names differing only in case, such as FORMAT and Format,
// count as different.
static_assert(
    [] {
      for (std::size_t a = 0; a < kRowCount; ++a)
        for (std::size_t b = a + 1; b < kRowCount; ++b)
          if (kRows[a].name == kRows[b].name) return false;
      return true;
    }(),
    "every record name has one row");

}  // namespace

// The span views a constant array with static storage, so callers may keep it.
std::span<const EntityDispatchRow> entity_dispatch_rows() { return kRows; }

// Foreign classes recognised by their upper-cased name, in the ENTITIES section only.
constexpr std::string_view kForeignClassNames[] = {
    "WALL", "MCSDBOBJECT", "NOTEPOSITION", "SPDSLEVELMARK", "SPDSRELATIONMARK", "ACAD_PROXY_ENTITY_WRAPPER",
};

// Only the name given is upper-cased, so entries of kForeignClassNames must be written in upper
// case to match. "Wall" and "WALL" both find the first entry.
bool is_foreign_class_name(std::string_view name) {
  std::string upper = unicode_upper(name);
  return std::find(std::begin(kForeignClassNames), std::end(kForeignClassNames), upper) !=
         std::end(kForeignClassNames);
}

// Walks the probe chain from the name's hash slot until the name or an empty slot turns up. The
// hash only picks the start; the full name comparison decides, so an unknown name that shares a
// slot with a row is still rejected.
EntityReaderFn find_entity_reader(std::string_view name, RecordPlace place) {
  std::size_t i = name_hash(name);
  while (kSlotRows[i] != kEmptySlot && kRows[kSlotRows[i]].name != name) i = (i + 1) & (kSlots - 1);
  if (kSlotRows[i] == kEmptySlot) return nullptr;
  const EntityDispatchRow& row = kRows[kSlotRows[i]];
  // A row of the wrong place counts as no row, which sends the record to the fallbacks: LIGHT
  // inside a block definition becomes an UnknownEntity, and so does SECTIONLINE in the ENTITIES
  // section.
  if (row.places == EntitiesOnly && place != RecordPlace::EntitiesSection) return nullptr;
  if (row.places == BlocksOnly && place != RecordPlace::BlockDefinition) return nullptr;
  return row.reader;
}

// The order matters: an exact row wins over the foreign classes, and the catch-all comes last
// because it accepts any name. For example, "wall" has no row, so the ENTITIES section reads it as
// a foreign class, while a block definition goes on to read_unsupported_record.
CadResult<EntityPtr> read_named_record(EntityReadContext& context) {
  if (EntityReaderFn reader = find_entity_reader(context.name, context.place)) return reader(context);
  if (context.place == RecordPlace::EntitiesSection && is_foreign_class_name(context.name))
    return read_class_group_record(context);
  // Compared exactly, so "seqend" would become an UnknownEntity. The record's pairs must still be
  // consumed, so that the caller finds the next group 0 pair at the head of the stream.
  if (context.name == "SEQEND") {
    auto skipped = skip_record(context.stream());
    if (!skipped) return std::unexpected(std::move(skipped.error()));
    return EntityPtr{};
  }
  return read_unsupported_record(context);
}

}  // namespace entity_reading

namespace {

// Stores an entity read from the section and counts the records it adds.
void commit_entity(DxfSectionReader& reader, Document& document, EntityPtr entity) {
  // A null entity is a valid result, for example of SEQEND or of a dropped record; it is neither
  // stored nor counted.
  if (!entity) return;
  // The count is taken from the growth of the container, not assumed to be one, so it follows what
  // add_entity really did.
  const std::size_t before = document.entities.size();
  (void)document.add_entity(std::move(entity));
  const std::size_t after = document.entities.size();
  // The comparison also guards the unsigned subtraction, which would wrap to a huge number if the
  // container had not grown.
  if (after > before) reader.records = saturating_add(reader.records, after - before);
}

}  // namespace

CadResult<void> read_dxf_entities(DxfSectionReader& reader, Document& document) {
  using namespace entity_reading;
  // The first callback may run on worker threads, so it reads from the section it is handed and
  // only builds the entity. Storing and counting are left to the second, which works on the outer
  // reader.
  read_records_in_runs<EntityPtr>(
      reader,
      [&document](DxfSectionReader& section, std::string_view name) {
        EntityReadContext context{section, document, name, RecordPlace::EntitiesSection};
        return read_named_record(context);
      },
      [&](EntityPtr entity) { commit_entity(reader, document, std::move(entity)); },
      [&](const EntityPtr& entity) { document.entity_index.prefetch(entity->handle()); });

  // What the runs left: the rest of the section one record after another.
  DxfStreamReader& stream = reader.stream;
  // Each turn takes one group 0 pair and lets a reader consume that record. The reader pushes the
  // following group 0 pair back, so the next turn receives it as its head.
  for (;;) {
    // The head pair stays alive while its record is read: the context's name views its text.
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    // The stream ended without ENDSEC; this counts as a normal end of the section.
    if (!*next) return {};
    DxfPair& head = **next;
    // Pairs that stand before a record's group 0 pair belong to no entity and are passed over.
    if (head.raw_code != 0) continue;
    if (head.value_text() == "ENDSEC") return {};
    // Asked before the name is dispatched, since a head that ends the section must not be read as
    // an entity of that name.
    auto ends = ends_without_endsec(stream, head);
    if (!ends) return std::unexpected(std::move(ends.error()));
    if (*ends) return {};

    EntityReadContext context{reader, document, head.value_text(), RecordPlace::EntitiesSection};
    auto entity = read_named_record(context);
    // The error ends the section, but entities committed before it stay in the document.
    if (!entity) return std::unexpected(std::move(entity.error()));
    commit_entity(reader, document, std::move(*entity));
  }
}

}  // namespace zaruziru
