/*
 * Decodes a mixed set of object records, from spatial indexes and section settings to data tables
 * and paths, each into its own struct. The public functions advance the one DwgObjectReader they
 * are given, and the order of their reads is the record layout. Lists share one pattern: a
 * declared count is read, turned into a usable count by data_count, text_count or handle_count
 * according to what an element holds, and only then used to reserve or size the vector. The nested
 * records, such as section settings holding type settings holding geometry settings, are read
 * depth first by the helpers at the top.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/index_section_objects.hpp"

#include <algorithm>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;
using record_lists::text_count;

constexpr std::size_t kMaxTrailingBytes = 100'000;
// Passed to data_count as the largest number of type settings that one section settings record may
// hold.
constexpr std::size_t kMaxSectionTypeSettings = 4;
// Two corner points of three bit doubles each. The entry's handle is left out, since handles may
// lie outside the data stream.
constexpr std::uint32_t kMinPartialViewingEntryBits = 6 * kMinBdBits;
constexpr std::uint32_t kMinSectionTypeSettingBits = 3 * kMinBlBits;
// Follows read_geometry_setting: three longs, the colour's short, the linetype scale, three
// shorts, then three hatch doubles. Texts and the line weight are not counted, as a minimum must
// hold for the families that store no line weight too.
constexpr std::uint32_t kMinGeometrySettingBits = 3 * kMinBlBits + kMinBsBits + kMinBdBits + 3 * kMinBsBits + 3 * kMinBdBits;
// Only the column's type is counted: the name is a text, and a table without rows gives the column
// no cells.
constexpr std::uint32_t kMinDataTableColumnBits = kMinBlBits;
constexpr std::uint32_t kMinDataTableCellBits = kMinBlBits + kMinBdBits;
// Column types with cells of their own form.
constexpr std::int32_t kIntegerColumn = 1;
constexpr std::int32_t kRealColumn = 2;
constexpr std::int32_t kTextColumn = 3;
constexpr std::int32_t kObjectColumn = 6;

// The count is 64 bits wide, so that callers can pass a short or a long without a cast. The result
// can be shorter than the declared count, because the loop runs to what handle_count returns.
std::vector<Handle> read_section_handles(DwgObjectReader& r, std::int64_t count) {
  const std::size_t n = handle_count(r, count);
  std::vector<Handle> handles;
  handles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) handles.push_back(r.read_handle());
  return handles;
}

std::vector<std::int32_t> read_longs(DwgObjectReader& r, std::int32_t count) {
  const std::size_t n = data_count(r, count, kMinBlBits);
  std::vector<std::int32_t> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) values.push_back(r.data.read_bit_long_signed());
  return values;
}

// The family decides a single field here, the line weight. Reading it for an older family would
// consume bits of the face transparency and shift the rest of the setting.
DwgSectionGeometrySetting read_geometry_setting(DwgObjectReader& r, std::uint8_t family) {
  DwgSectionGeometrySetting g;
  for (std::int32_t& v : g.values) v = r.data.read_bit_long_signed();
  g.color = r.read_cmc_color();
  g.layer = r.read_text();
  g.linetype = r.read_text();
  g.linetype_scale = r.data.read_bit_double();
  g.plot_style = r.read_text();
  if (since(family, R2000)) g.line_weight = r.data.read_bit_long_signed();
  g.face_transparency = r.data.read_bit_short_signed();
  g.edge_transparency = r.data.read_bit_short_signed();
  g.hatch_pattern_type = r.data.read_bit_short_signed();
  g.hatch_pattern_name = r.read_text();
  g.hatch_angle = r.data.read_bit_double();
  g.hatch_scale = r.data.read_bit_double();
  g.hatch_spacing = r.data.read_bit_double();
  return g;
}

DwgSectionTypeSetting read_type_setting(DwgObjectReader& r, std::uint8_t family) {
  DwgSectionTypeSetting t;
  t.section_type = r.data.read_bit_long_signed();
  t.generation_options = r.data.read_bit_long_signed();
  // The count is an argument, so it is read before the helper starts on the handles. The
  // destination block must follow this call, because both take their handles from the reader in
  // sequence.
  t.sources = read_section_handles(r, r.data.read_bit_long_signed());
  t.destination_block = r.read_handle();
  t.destination_file = r.read_text();
  // This second list has its own count, stored after the destination file and not next to the
  // count of the sources.
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinGeometrySettingBits);
  t.geometry_settings.reserve(n);
  for (std::size_t i = 0; i < n; ++i) t.geometry_settings.push_back(read_geometry_setting(r, family));
  return t;
}

// The cells of one column, each as the column's type stores it.
std::vector<DwgDataTableValue> read_data_table_cells(DwgObjectReader& r, std::int32_t type, std::int32_t rows) {
  // The first switch picks the limit that suits how the column stores its cells, the second reads
  // them. A column type given its own form must be added to both; otherwise it is counted by one
  // rule and read by another.
  std::size_t n = 0;
  switch (type) {
    case kIntegerColumn:
    case kRealColumn: n = data_count(r, rows, kMinBlBits); break;
    case kTextColumn: n = text_count(r, rows); break;
    case kObjectColumn: n = handle_count(r, rows); break;
    default: n = data_count(r, rows, kMinDataTableCellBits); break;
  }
  std::vector<DwgDataTableValue> cells;
  cells.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (type) {
      // The type of the value read selects the alternative of the variant: a 32-bit integer here,
      // then double, string and Handle below. Consumers can therefore tell the cells apart without
      // the column's type.
      case kIntegerColumn: cells.emplace_back(r.data.read_bit_long_signed()); break;
      case kRealColumn: cells.emplace_back(r.data.read_bit_double()); break;
      case kTextColumn: cells.emplace_back(r.read_text()); break;
      case kObjectColumn: cells.emplace_back(r.read_handle()); break;
      // Other column types store a type, a number and a text in each cell, so cells of one such
      // column can differ in type.
      default: {
        DwgDataTableCell cell;
        cell.type = r.data.read_bit_long_signed();
        cell.number = r.data.read_bit_double();
        cell.text = r.read_text();
        cells.emplace_back(std::move(cell));
      }
    }
  }
  return cells;
}

}  // namespace

DwgSpatialIndex read_spatial_index(DwgObjectReader& r) {
  DwgSpatialIndex s;
  s.timestamp = read_julian_timestamp(r);
  s.extents_min = r.data.read_point3();
  s.extents_max = r.data.read_point3();
  // The indexed objects are kept in the data stream even where the record has a handle stream.
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinHandleBits);
  s.objects.reserve(n);
  // The record's own handle is passed as the base for references that are stored relative to it.
  // r.read_handle() is not used here, as it may take the handle from the other stream.
  for (std::size_t i = 0; i < n; ++i) s.objects.push_back(r.data.read_handle_reference(r.record_handle).handle);
  // A negative length counts as 0 and a long one is capped: 250,000 declared bytes lead to a
  // request for 100,000. Nothing is read after them, so the remainder does not disturb another
  // field.
  const std::int32_t trailing = r.data.read_bit_long_signed();
  // Bytes after the objects, of no known meaning: passed over.
  (void)read_byte_vec(r, std::min(trailing > 0 ? static_cast<std::size_t>(trailing) : 0, kMaxTrailingBytes));
  return s;
}

DwgLayerFilter read_layer_filter(DwgObjectReader& r) {
  DwgLayerFilter f;
  // The layer names are texts, so text_count judges the number and not data_count with a bit size.
  const std::size_t n = text_count(r, r.data.read_bit_long_signed());
  f.layer_names.reserve(n);
  for (std::size_t i = 0; i < n; ++i) f.layer_names.push_back(r.read_text());
  return f;
}

DwgPartialViewingIndex read_partial_viewing_index(DwgObjectReader& r) {
  DwgPartialViewingIndex p;
  p.entry_count = r.data.read_bit_long_signed();
  // The flag bit exists only when there are entries. With a count of 0 or -1 the function stops
  // here, keeps the count as read and leaves has_entries false.
  if (p.entry_count <= 0) return p;
  p.has_entries = r.data.read_bit();
  // entry_count keeps the declared number while the list takes the usable one, so code that walks
  // the entries must go by entries.size().
  const std::size_t n = data_count(r, p.entry_count, kMinPartialViewingEntryBits);
  p.entries.resize(n);
  for (DwgPartialViewingEntry& e : p.entries) {
    e.extents_min = r.data.read_point3();
    e.extents_max = r.data.read_point3();
    e.handle = r.read_handle();
  }
  return p;
}

DwgVbaProject read_vba_project(DwgObjectReader& r) {
  // The project is kept whole, however long: what the record holds of it is read, so that a save
  // writes it back unchanged.
  const std::int32_t size = r.data.read_bit_long_signed();
  // The sign is tested before the cast, because -1 turned into std::size_t would become an
  // enormous length. A negative size gives a request for 0 bytes.
  const std::vector<std::uint8_t> bytes = read_byte_vec(r, size > 0 ? static_cast<std::size_t>(size) : 0);
  return {CompoundFile::parse(bytes)};
}

DwgSectionManager read_section_manager(DwgObjectReader& r) {
  DwgSectionManager m;
  m.live = r.data.read_bit();
  // This count is a bit short, unlike the bit long in front of most lists here; reading the wider
  // form would misplace what follows.
  m.sections = read_section_handles(r, r.data.read_bit_short_signed());
  return m;
}

DwgSectionSettings read_section_settings(DwgObjectReader& r, std::uint8_t family) {
  DwgSectionSettings s;
  s.current_type = r.data.read_bit_long_signed();
  // The cap of kMaxSectionTypeSettings applies on top of the minimum size, as each type setting
  // can itself hold two lists.
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinSectionTypeSettingBits, kMaxSectionTypeSettings);
  s.type_settings.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.type_settings.push_back(read_type_setting(r, family));
  return s;
}

DwgDataTable read_data_table(DwgObjectReader& r) {
  DwgDataTable t;
  t.flags = r.data.read_bit_short_signed();
  // The column count is held back until the row count and the name have been read, since both lie
  // between it and the first column.
  const std::int32_t columns = r.data.read_bit_long_signed();
  t.row_count = r.data.read_bit_long_signed();
  t.name = r.read_text();
  const std::size_t n = data_count(r, columns, kMinDataTableColumnBits);
  t.columns.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgDataTableColumn c;
    c.type = r.data.read_bit_long_signed();
    c.name = r.read_text();
    // Each column applies the table's row count afresh through its own limit. A column can thus
    // end up with fewer cells than row_count, and columns of one table can differ in length.
    c.cells = read_data_table_cells(r, c.type, t.row_count);
    t.columns.push_back(std::move(c));
  }
  return t;
}

DwgDataLink read_data_link(DwgObjectReader& r) {
  DwgDataLink d;
  d.data_adapter = r.read_text();
  d.description = r.read_text();
  d.tooltip = r.read_text();
  d.connection_string = r.read_text();
  d.option = r.data.read_bit_long_signed();
  d.update_option = r.data.read_bit_long_signed();
  d.flags = r.data.read_bit_long_signed();
  d.last_update = read_date_time(r);
  d.path_option = r.data.read_bit_short_signed();
  d.status = r.data.read_bit_long_signed();
  d.update_status = r.read_text();
  // Each item pairs a handle with a text, and the handle limit governs the number of items. The
  // owner's handle comes after those of the items, so it has to be read last.
  const std::size_t n = handle_count(r, r.data.read_bit_long_signed());
  d.custom_items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgDataLinkItem item;
    item.handle = r.read_handle();
    item.text = r.read_text();
    d.custom_items.push_back(std::move(item));
  }
  d.owner = r.read_handle();
  return d;
}

DwgPersSubentManager read_acdb_pers_subent_manager(DwgObjectReader& r) {
  DwgPersSubentManager m;
  m.class_version = r.data.read_bit_long_signed();
  m.reserved[0] = r.data.read_bit_long_signed();
  m.reserved[1] = r.data.read_bit_long_signed();
  // These two numbers are kept but do not size anything: the lists below bring counts of their
  // own.
  m.declared_steps = r.data.read_bit_long_signed();
  m.declared_subents = r.data.read_bit_long_signed();
  m.steps = read_longs(r, r.data.read_bit_long_signed());
  // Records whose data ends with the first list have no second one: its count is not there.
  if (r.data.position() < r.data_end) m.subents = read_longs(r, r.data.read_bit_long_signed());
  return m;
}

DwgContextDataManager read_context_data_manager(DwgObjectReader& r) {
  DwgContextDataManager m;
  m.manager = r.read_handle();
  const std::size_t n = handle_count(r, r.data.read_bit_long_signed());
  m.sub_managers.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgContextDataSubManager sub;
    sub.handle = r.read_handle();
    // The inner count is stored after the sub-manager's handle and is checked separately for each
    // one. A sub-manager with no entries is still kept, with an empty list.
    const std::size_t entries = handle_count(r, r.data.read_bit_long_signed());
    sub.entries.reserve(entries);
    for (std::size_t k = 0; k < entries; ++k) {
      DwgContextDataEntry e;
      e.handle = r.read_handle();
      e.name = r.read_text();
      sub.entries.push_back(std::move(e));
    }
    m.sub_managers.push_back(std::move(sub));
  }
  return m;
}

DwgTvDeviceProperties read_tv_device_properties(DwgObjectReader& r) {
  DwgTvDeviceProperties p;
  p.flags = r.data.read_bit_long_signed();
  p.max_regen_threads = r.data.read_bit_short_signed();
  p.palette = r.data.read_bit_long_signed();
  // The two highlight values and the geometry shader value are 64-bit reads, between fields of 32
  // bits; narrowing one would leave the stream out of step.
  p.highlight[0] = r.data.read_bit_long_long();
  p.highlight[1] = r.data.read_bit_long_long();
  p.geometry_shader = r.data.read_bit_long_long();
  p.blending = r.data.read_bit_long_signed();
  p.anti_aliasing = r.data.read_bit_double();
  p.reserved = r.data.read_bit_double();
  return p;
}

DwgMotionPath read_motion_path(DwgObjectReader& r) {
  DwgMotionPath m;
  m.class_version = r.data.read_bit_long_signed();
  // The three handles have the same type, so swapping two of these reads would compile and
  // silently exchange the paths or the view.
  m.camera_path = r.read_handle();
  m.target_path = r.read_handle();
  m.view = r.read_handle();
  m.frame_count = r.data.read_bit_short_signed();
  m.frames_per_second = r.data.read_bit_short_signed();
  m.corner_deceleration = r.data.read_bit();
  return m;
}

DwgCurvePath read_curve_path(DwgObjectReader& r) {
  DwgCurvePath c;
  c.class_version = r.data.read_bit_long_signed();
  c.curve = r.read_handle();
  return c;
}

DwgCsacDocumentOptions read_csac_document_options(DwgObjectReader& r) {
  // The length is a signed short, so at most 32,767 bytes are requested; zero or a negative length
  // asks for none.
  const std::int16_t size = r.data.read_bit_short_signed();
  return {read_byte_vec(r, size > 0 ? static_cast<std::size_t>(size) : 0)};
}

DwgPointPath read_point_path(DwgObjectReader& r) {
  DwgPointPath p;
  // The version is a bit short here, while the motion and curve paths store a bit long.
  p.class_version = r.data.read_bit_short_signed();
  p.point = r.data.read_point3();
  return p;
}

}  // namespace zaruziru
