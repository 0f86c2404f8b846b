// The ENTITIES section reader and the name table that it shares with block definitions.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "document/document.hpp"
#include "document/unicode_text.hpp"
#include "io/dxf/reader/section_reader/entities/entity_dispatch.hpp"
#include "io/dxf/reader/section_readers.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

using enum RowPlaces;

// Exact, case-sensitive record names. A kind whose reader is not written yet points at
// read_unsupported_record, which keeps the record as an UnknownEntity.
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
    {"TEXT", read_unsupported_record},
    {"MTEXT", read_unsupported_record},
    {"SHAPE", read_unsupported_record},
    {"DIMENSION", read_unsupported_record},
    {"ARC_DIMENSION", read_unsupported_record},
    {"LARGE_RADIAL_DIMENSION", read_unsupported_record},
    {"HATCH", read_unsupported_record},
    {"MPOLYGON", read_unsupported_record},
    {"SOLID", read_unsupported_record},
    {"TRACE", read_unsupported_record},
    {"3DFACE", read_unsupported_record},
    {"MESH", read_unsupported_record},
    {"MLINE", read_unsupported_record},
    {"INSERT", read_insert_record},
    {"ACDBVIEWREPBLOCKREFERENCE", read_insert_record},
    {"ATTDEF", read_attdef_record},
    {"ATTRIB", read_attrib_record},
    {"VIEWPORT", read_unsupported_record},
    {"LEADER", read_unsupported_record},
    {"TOLERANCE", read_unsupported_record},
    {"MLEADER", read_unsupported_record},
    {"MULTILEADER", read_unsupported_record},
    {"3DSOLID", read_unsupported_record},
    {"REGION", read_unsupported_record},
    {"BODY", read_unsupported_record},
    {"SURFACE", read_unsupported_record, EntitiesOnly},
    {"PLANESURFACE", read_unsupported_record, EntitiesOnly},
    {"EXTRUDEDSURFACE", read_unsupported_record, EntitiesOnly},
    {"REVOLVEDSURFACE", read_unsupported_record, EntitiesOnly},
    {"SWEPTSURFACE", read_unsupported_record, EntitiesOnly},
    {"LOFTEDSURFACE", read_unsupported_record, EntitiesOnly},
    {"NURBSURFACE", read_unsupported_record, EntitiesOnly},
    {"ACAD_TABLE", read_unsupported_record},
    {"TABLE", read_unsupported_record},
    {"IMAGE", read_unsupported_record},
    {"WIPEOUT", read_unsupported_record},
    {"PDFUNDERLAY", read_unsupported_record},
    {"DWFUNDERLAY", read_unsupported_record},
    {"DGNUNDERLAY", read_unsupported_record},
    {"OLE2FRAME", read_unsupported_record},
    {"LIGHT", read_unsupported_record, EntitiesOnly},
    {"LOAD", read_unsupported_record},
    {"JUMP", read_unsupported_record},
    {"RTEXT", read_unsupported_record},
    {"CAMERA", read_unsupported_record},
    {"FORMAT", read_unsupported_record},
    {"Format", read_unsupported_record},
    {"REPEAT", read_unsupported_record},
    {"ENDREP", read_unsupported_record},
    {"OLEFRAME", read_unsupported_record},
    {"POINTCLOUD", read_unsupported_record},
    {"POINTCLOUDEX", read_unsupported_record},
    {"ACDBPOINTCLOUD", read_unsupported_record},
    {"ACDBPOINTCLOUDEX", read_unsupported_record},
    {"SECTIONOBJECT", read_unsupported_record},
    {"ARCALIGNEDTEXT", read_unsupported_record},
    {"POSITIONMARKER", read_unsupported_record},
    {"GEOPOSITIONMARKER", read_unsupported_record},
    {"NAVISWORKSMODEL", read_unsupported_record},
    {"COORDINATION_MODEL", read_unsupported_record},
    {"ACAD_PROXY_ENTITY", read_unsupported_record},
    {"LAYOUTPRINTCONFIG", read_unsupported_record},
    {"XYGRIPENTITY", read_unsupported_record},
    {"FLIPGRIPENTITY", read_unsupported_record},
    {"POLARGRIPENTITY", read_unsupported_record},
    {"LINEARGRIPENTITY", read_unsupported_record},
    {"ROTATIONGRIPENTITY", read_unsupported_record},
    {"VISIBILITYGRIPENTITY", read_unsupported_record},
    {"XYPARAMETERENTITY", read_unsupported_record},
    {"FLIPPARAMETERENTITY", read_unsupported_record},
    {"POINTPARAMETERENTITY", read_unsupported_record},
    {"LINEARPARAMETERENTITY", read_unsupported_record},
    {"ROTATIONPARAMETERENTITY", read_unsupported_record},
    {"ALIGNMENTPARAMETERENTITY", read_unsupported_record},
    {"BASEPOINTPARAMETERENTITY", read_unsupported_record},
    {"VISIBILITYPARAMETERENTITY", read_unsupported_record},
    {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", read_unsupported_record},
    {"SECTIONLINE", read_unsupported_record, BlocksOnly},
    {"DRAWINGVIEW", read_unsupported_record, BlocksOnly},
};

// Also the length of the name index below, which therefore follows the table when a row is added.
constexpr std::size_t kRowCount = std::size(kRows);

// Row positions ordered by name, for a binary search per record.
constexpr auto kByName = [] {
  // Holds positions instead of rows, so kRows can stay in its written order while searches use the
  // sorted one.
  std::array<std::uint8_t, kRowCount> order{};
  for (std::size_t i = 0; i < kRowCount; ++i) order[i] = static_cast<std::uint8_t>(i);
  // Names compare byte by byte: digits come before capitals and capitals before small letters, so
  // "3DFACE" precedes "ARC", and "FORMAT" precedes "Format". The search must use this same order.
  std::sort(order.begin(), order.end(), [](std::uint8_t a, std::uint8_t b) { return kRows[a].name < kRows[b].name; });
  return order;
}();

// Positions are stored in one byte; position 256 would wrap to 0 and point at the wrong row.
static_assert(kRowCount < 256);
// Equal names are neighbours once sorted, so comparing each row with the one before it finds any
// duplicate. With two rows of one name, the search would reach just one of them.
static_assert(
    [] {
      for (std::size_t i = 1; i < kRowCount; ++i)
        if (kRows[kByName[i - 1]].name == kRows[kByName[i]].name) return false;
      return true;
    }(),
    "every record name has one row");

// Foreign classes recognised by their upper-cased name, in the ENTITIES section only.
constexpr std::string_view kForeignClassNames[] = {
    "WALL", "MCSDBOBJECT", "NOTEPOSITION", "SPDSLEVELMARK", "SPDSRELATIONMARK", "ACAD_PROXY_ENTITY_WRAPPER",
};

// Only the record's name is upper-cased, so entries of the list must be upper case themselves:
// "Wall" becomes "WALL" and matches.
bool is_foreign_class_name(std::string_view name) {
  std::string upper = unicode_upper(name);
  return std::find(std::begin(kForeignClassNames), std::end(kForeignClassNames), upper) !=
         std::end(kForeignClassNames);
}

// Compares before adding, because the sum itself could wrap. UINT64_MAX - b cannot go below zero.
std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

// Gives the rows in the order they are written, not in the order of the index.
std::span<const EntityDispatchRow> entity_dispatch_rows() { return kRows; }

// Returns null both for an unknown name and for a known one in the wrong place; the caller cannot
// tell the two apart.
EntityReaderFn find_entity_reader(std::string_view name, RecordPlace place) {
  auto it = std::lower_bound(kByName.begin(), kByName.end(), name,
                             [](std::uint8_t row, std::string_view n) { return kRows[row].name < n; });
  // lower_bound stops at the first name not less than the one sought, which may be a different
  // one: "ARCS" stops at a later name and is refused here.
  if (it == kByName.end() || kRows[*it].name != name) return nullptr;
  const EntityDispatchRow& row = kRows[*it];
  // "SURFACE" in a block definition ends here with null, just as "SECTIONLINE" does below in the
  // ENTITIES section. Rows with neither restriction pass both tests.
  if (row.places == EntitiesOnly && place != RecordPlace::EntitiesSection) return nullptr;
  if (row.places == BlocksOnly && place != RecordPlace::BlockDefinition) return nullptr;
  return row.reader;
}

// The order of the tests matters: a row of the table wins over the foreign class names, and what
// nothing else claims goes to read_unsupported_record, so an unfamiliar name is no error.
CadResult<EntityPtr> read_named_record(EntityReadContext& context) {
  if (EntityReaderFn reader = find_entity_reader(context.name, context.place)) return reader(context);
  if (context.place == RecordPlace::EntitiesSection && is_foreign_class_name(context.name))
    return read_class_group_record(context);
  // SEQEND has no row in the table. One that arrives here is skipped and gives a null entity,
  // where the fallback below would treat it as an unsupported record.
  if (context.name == "SEQEND") {
    auto skipped = skip_entity_record(context.stream());
    if (!skipped) return std::unexpected(std::move(skipped.error()));
    return EntityPtr{};
  }
  return read_unsupported_record(context);
}

}  // namespace entity_reading

// Reads records one after another until ENDSEC. An error from a record reader ends the section at
// once, but the entities added before it stay in the document.
CadResult<void> read_dxf_entities(DxfSectionReader& reader, Document& document) {
  using namespace entity_reading;
  DxfStreamReader& stream = reader.stream;
  for (;;) {
    // The head pair stays alive while its record is read: the context's name views its text.
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    // The end of the stream without ENDSEC is a success here; the caller meets the same end at its
    // own next read.
    if (!*next) return {};
    const DxfPair& head = **next;
    // Pairs that a record reader left unread are passed over up to the next group 0 pair.
    if (head.raw_code != 0) continue;
    if (head.value_text() == "ENDSEC") return {};

    // Taken before the record is read, because a reader is given the document and may add entities
    // to it besides the one it returns.
    const std::size_t before = document.entities.size();
    EntityReadContext context{reader, document, head.value_text(), RecordPlace::EntitiesSection};
    auto entity = read_named_record(context);
    if (!entity) return std::unexpected(std::move(entity.error()));
    // A null entity stands for a record that was dropped or skipped, so there is nothing to add.
    if (*entity) (void)document.add_entity(std::move(*entity));
    const std::size_t after = document.entities.size();
    // Counts entities gained, not records met: growth from 100 to 103 adds 3, and a dropped record
    // adds nothing. The test keeps the unsigned difference from wrapping if the list did not grow.
    if (after > before) reader.records = saturating_sum(reader.records, after - before);
  }
}

}  // namespace zaruziru
