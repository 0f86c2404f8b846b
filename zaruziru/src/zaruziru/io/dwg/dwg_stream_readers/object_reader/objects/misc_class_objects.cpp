/*
 * Turns the record of a small non-graphical class into a MiscClassObject. The class name is
 * matched first, and only a recognised one lets the reader move; its kind then selects the
 * function that fills the variant. List counts pass through data_count or handle_count, along with
 * a cap and, for data items, a smallest item size, before memory is reserved for them. Data, texts
 * and handles are drawn from the one object reader, so the order of reads within a function must
 * stay as the record has it.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/misc_class_objects.hpp"

#include <array>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// Caps on the list lengths, passed along with the count read from the record.
constexpr std::size_t kMaxIdBufferHandles = 10'000;
constexpr std::size_t kMaxBreakReferences = 100'000;
constexpr std::size_t kMaxLayerIndexEntries = 20'000;
constexpr std::size_t kMaxCellStyles = 10'000;
constexpr std::size_t kMaxGeometryCells = 10'000;
constexpr std::size_t kMaxGeometryContents = 10'000;

// The fewest data bits of one list item.
constexpr std::uint32_t kMinBreakReferenceBits = 3 * kMinBsBits + 1 + 2 * kMinBlBits + 6 * kMinBdBits;
// Only the long is counted: an entry's name and handle need not take up room in the data stream.
constexpr std::uint32_t kMinLayerIndexEntryBits = kMinBlBits;
constexpr std::uint32_t kMinCellStyleBits = 2 * kMinBlBits + kMinBsBits;
// The two longs are value_93 and the count of contents; the cell's handle is left out.
constexpr std::uint32_t kMinGeometryCellBits = 2 * kMinBlBits + 2 * kMinBdBits;
// Two points give six doubles and value_43 to value_46 four more, hence ten, with value_95 as the
// long.
constexpr std::uint32_t kMinGeometryContentBits = 10 * kMinBdBits + kMinBlBits;

// Indexed by the number of a MiscClassKind, so the order must match the enum: IdBuffer is 6 and
// finds "IDBUFFER".
constexpr std::array<std::string_view, 13> kMiscDxfNames = {
    "BREAKPOINTREF", "BREAKDATA",   "CELLSTYLEMAP",     "ACDSRECORD", "ACDSSCHEMA",
    "DUMMY",         "IDBUFFER",    "INDEX",            "LAYER_INDEX", "LONG_TRANSACTION",
    "OBJECT_PTR",    "PARTIAL_VIEWING_FILTER", "TABLEGEOMETRY"};

// The class names this reader takes, each giving the form of the same name.
constexpr std::array<MiscClassKind, 11> kRecognised = {
    MiscClassKind::BreakPointRef, MiscClassKind::BreakData,       MiscClassKind::CellStyleMap,
    MiscClassKind::AcdsRecord,    MiscClassKind::AcdsSchema,      MiscClassKind::IdBuffer,
    MiscClassKind::Index,         MiscClassKind::LayerIndex,      MiscClassKind::LongTransaction,
    MiscClassKind::PartialViewingFilter, MiscClassKind::TableGeometry};

// Lengths of "INDEX" and "PARTIAL_VIEWING_FILTER"; adding a shorter or longer name to kRecognised
// means changing these too.
constexpr std::size_t kMiscShortestName = 5;
constexpr std::size_t kMiscLongestName = 22;

// Matches without regard to ASCII case, so "index" gives Index. "DUMMY" passes the length test but
// gives no value, as its kind is not in kRecognised.
std::optional<MiscClassKind> recognise(std::string_view class_name) {
  if (class_name.size() < kMiscShortestName || class_name.size() > kMiscLongestName) return std::nullopt;
  const std::string name = ascii_upper(class_name);
  for (MiscClassKind kind : kRecognised)
    if (name == misc_class_dxf_name(kind)) return kind;
  return std::nullopt;
}

DwgIdBuffer read_id_buffer(DwgObjectReader& r) {
  DwgIdBuffer b;
  b.value = r.data.read_raw_char();
  // The items are handles alone, so the count is checked by handle_count and not against a data
  // size.
  const std::size_t n = handle_count(r, r.data.read_bit_long_signed(), kMaxIdBufferHandles);
  b.objects.reserve(n);
  for (std::size_t i = 0; i < n; ++i) b.objects.push_back(r.read_handle());
  return b;
}

DwgLayerIndex read_layer_index(DwgObjectReader& r) {
  DwgLayerIndex index;
  index.timestamp = read_julian_timestamp(r);
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinLayerIndexEntryBits, kMaxLayerIndexEntries);
  index.entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgLayerIndexEntry e;
    e.value_90 = r.data.read_bit_long_signed();
    e.name = r.read_text();
    e.handle = r.read_handle();
    index.entries.push_back(std::move(e));
  }
  return index;
}

// The reads add up to kMinBreakReferenceBits: three shorts, one flag bit, two longs and two points
// of three doubles. A change to the fields must be made there as well.
DwgBreakPointReference read_break_point_reference(BitReader& data) {
  DwgBreakPointReference ref;
  ref.first_value = data.read_bit_short_signed();
  ref.flag = data.read_bit();
  ref.value_71 = data.read_bit_long_signed();
  ref.value_72 = data.read_bit_short_signed();
  ref.value_91 = data.read_bit_long_signed();
  ref.point_10 = data.read_point3();
  ref.point_11 = data.read_point3();
  ref.last_value = data.read_bit_short_signed();
  return ref;
}

DwgBreakData read_break_data(DwgObjectReader& r) {
  DwgBreakData b;
  b.value_70 = r.data.read_bit_short_signed();
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinBreakReferenceBits, kMaxBreakReferences);
  b.references.reserve(n);
  for (std::size_t i = 0; i < n; ++i) b.references.push_back(read_break_point_reference(r.data));
  // Both handles are read after the whole list of references, not before it.
  b.handle_330 = r.read_handle();
  b.second_handle = r.read_handle();
  return b;
}

DwgCellStyleMap read_cell_style_map(DwgObjectReader& r) {
  DwgCellStyleMap map;
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinCellStyleBits, kMaxCellStyles);
  map.styles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) map.styles.push_back(read_cell_style(r));
  return map;
}

DwgTableGeometryContent read_geometry_content(BitReader& data) {
  DwgTableGeometryContent c;
  c.point_10 = data.read_point3();
  c.point_11 = data.read_point3();
  c.value_43 = data.read_bit_double();
  c.value_44 = data.read_bit_double();
  c.value_45 = data.read_bit_double();
  c.value_46 = data.read_bit_double();
  c.value_95 = data.read_bit_long_signed();
  return c;
}

// Lists are nested: the record counts its cells, and a cell counts its own contents after its
// handle.
DwgTableGeometry read_table_geometry(DwgObjectReader& r) {
  DwgTableGeometry g;
  g.value_90 = r.data.read_bit_long_signed();
  g.value_91 = r.data.read_bit_long_signed();
  const std::size_t cells = data_count(r, r.data.read_bit_long_signed(), kMinGeometryCellBits, kMaxGeometryCells);
  g.cells.reserve(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    DwgTableGeometryCell cell;
    cell.value_93 = r.data.read_bit_long_signed();
    cell.value_40 = r.data.read_bit_double();
    cell.value_41 = r.data.read_bit_double();
    cell.handle_330 = r.read_handle();
    // The cap applies to one cell's contents, not to their sum over the table.
    const std::size_t contents =
        data_count(r, r.data.read_bit_long_signed(), kMinGeometryContentBits, kMaxGeometryContents);
    cell.contents.reserve(contents);
    for (std::size_t k = 0; k < contents; ++k) cell.contents.push_back(read_geometry_content(r.data));
    g.cells.push_back(std::move(cell));
  }
  return g;
}

}  // namespace

// The kind must be one of the thirteen enumerators, since its number indexes the table directly.
std::string_view misc_class_dxf_name(MiscClassKind kind) { return kMiscDxfNames[static_cast<std::size_t>(kind)]; }

std::optional<MiscClassObject> read_misc_class_object(DwgObjectReader& r, std::string_view class_name) {
  const std::optional<MiscClassKind> kind = recognise(class_name);
  if (!kind) return std::nullopt;
  MiscClassObject object;
  // Set even for forms without data, so that dxf_name() still tells which class was read.
  object.kind = *kind;
  switch (*kind) {
    case MiscClassKind::IdBuffer: object.data = read_id_buffer(r); break;
    // The timestamp is wrapped in its own struct, which gives INDEX a variant alternative apart
    // from LayerIndex.
    case MiscClassKind::Index: object.data = DwgIndexTimestamp{read_julian_timestamp(r)}; break;
    case MiscClassKind::LayerIndex: object.data = read_layer_index(r); break;
    case MiscClassKind::BreakData: object.data = read_break_data(r); break;
    case MiscClassKind::CellStyleMap: object.data = read_cell_style_map(r); break;
    case MiscClassKind::TableGeometry: object.data = read_table_geometry(r); break;
    // BreakPointRef ends here too: break point references are read only as items of a BREAKDATA
    // record.
    default: break;  // the forms that hold nothing read nothing
  }
  return object;
}

}  // namespace zaruziru
