/*
 * Decodes view representations with their sources, orientations, section definitions and selection
 * sets, and the detail and section view styles. Each record is read front to back in stored order,
 * with small helpers for the pieces that recur, such as handle pairs, number pairs and labels. A
 * stored list count first passes through data_count or handle_count, and the result sizes the
 * list. Both view styles begin with a common base part, whose length depends on the version.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/view_rep_objects.hpp"

#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;
using record_lists::read_matrix16;

// The five BL values are the two leading ones, the pair count, `value` and the curve type; the two
// flags are `flag` and `final_flag`. Pairs and geometry are left out because an entry may have
// neither.
constexpr std::uint32_t kMinSketchEntryBits = 5 * kMinBlBits + 2;  // the BL values and the two flags
// Just the handle count is included: the name and the handles are read through `r` and not
// directly from the data stream.
constexpr std::uint32_t kMinSectionPathBits = kMinBsBits;
// Stands for the two raw bytes of an entry, without its handle.
constexpr std::uint32_t kMinBlockPathEntryBits = 2 * kRcBits;
// A path's handle count is a BS and one handle more than it says is stored.
constexpr std::size_t kMaxSectionPathHandles = 32'768;

// The curve types that read_sketch_geometry can read. A type missing from this list is taken to
// store no geometry.
constexpr std::int32_t kCurveOf13Values = 11;
constexpr std::int32_t kCurveOf6Values = 19;
constexpr std::int32_t kOtherCurveOf6Values = 23;
constexpr std::int32_t kNurbsCurve = 42;

// `count` is the number as stored, and data_count turns it into the number of values to read,
// given the least size of a double. Callers should go by the size of the result and not by the
// stored count.
std::vector<double> read_doubles(DwgObjectReader& r, std::int32_t count) {
  const std::size_t n = data_count(r, count, kMinBdBits);
  std::vector<double> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) values.push_back(r.data.read_bit_double());
  return values;
}

std::array<std::int32_t, 2> read_two_longs(BitReader& data) {
  std::array<std::int32_t, 2> v{};
  v[0] = data.read_bit_long_signed();
  v[1] = data.read_bit_long_signed();
  return v;
}

std::array<Handle, 2> read_two_handles(DwgObjectReader& r) {
  std::array<Handle, 2> h;
  h[0] = r.read_handle();
  h[1] = r.read_handle();
  return h;
}

// Holds three lists: the knots, a second list of doubles and the control points. `counts` keeps
// the three numbers as stored, so a list's own size is the one to use for indexing.
DwgSketchNurbs read_sketch_nurbs(DwgObjectReader& r) {
  DwgSketchNurbs n;
  n.first_flag = r.data.read_bit();
  n.second_flag = r.data.read_bit();
  n.degree = r.data.read_bit_short_signed();
  n.value = r.data.read_bit_double();
  // Each count is followed by two values that are read whatever the count.
  n.counts[0] = r.data.read_bit_long_signed();
  n.knot_values = read_two_longs(r.data);
  n.knots = read_doubles(r, n.counts[0]);
  n.counts[1] = r.data.read_bit_long_signed();
  n.second_list_values = read_two_longs(r.data);
  n.second_list = read_doubles(r, n.counts[1]);
  n.counts[2] = r.data.read_bit_long_signed();
  n.control_point_values = read_two_longs(r.data);
  // A control point is three doubles, so its least size is that of three BD values.
  const std::size_t points = data_count(r, n.counts[2], kMin3BdBits);
  n.control_points.reserve(points);
  for (std::size_t i = 0; i < points; ++i) n.control_points.push_back(r.data.read_point3());
  return n;
}

// For arrays whose length follows from the curve type. No count is stored for them, so none is
// checked.
template <std::size_t N>
std::array<double, N> read_bd_array(BitReader& data) {
  std::array<double, N> values{};
  for (double& v : values) v = data.read_bit_double();
  return values;
}

// Types 19 and 23 both give an array of six doubles, so the geometry alone does not identify the
// curve; the entry's curve_type is needed as well.
DwgSketchGeometry read_sketch_geometry(DwgObjectReader& r, std::int32_t curve_type) {
  switch (curve_type) {
    case kCurveOf13Values: return read_bd_array<13>(r.data);
    case kCurveOf6Values:
    case kOtherCurveOf6Values: return read_bd_array<6>(r.data);
    case kNurbsCurve: return read_sketch_nurbs(r);
    // Takes nothing from the record, so the entry's final flag is then read right after the curve
    // type.
    default: return std::monostate{};
  }
}

DwgSketchEntry read_sketch_entry(DwgObjectReader& r) {
  DwgSketchEntry e;
  e.values = read_two_longs(r.data);
  const std::size_t pairs = handle_count(r, r.data.read_bit_long_signed());
  e.pairs.reserve(pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    DwgSketchPair p;
    p.handle = r.read_handle();
    // The flag comes from the data stream and the handle through `r`, so the pairs have to be read
    // one by one, keeping both in step.
    p.flag = r.data.read_bit();
    e.pairs.push_back(p);
  }
  e.value = r.data.read_bit_long_signed();
  e.flag = r.data.read_bit();
  e.curve_type = r.data.read_bit_long_signed();
  // The curve type must be known first, as it alone decides how many bits the geometry takes.
  e.geometry = read_sketch_geometry(r, e.curve_type);
  e.final_flag = r.data.read_bit();
  return e;
}

DwgSectionPath read_section_path(DwgObjectReader& r) {
  DwgSectionPath p;
  p.name = r.read_text();
  const std::int16_t stored = r.data.read_bit_short_signed();
  // Added in 64 bits, as the largest stored value, 32,767, gives 32,768 handles, which a 16-bit
  // number cannot hold. A stored 5 gives 6 handles, and a zero or negative value still gives one.
  const std::int64_t handles = std::int64_t{stored > 0 ? stored : 0} + 1;
  const std::size_t n = handle_count(r, handles, kMaxSectionPathHandles);
  p.handles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) p.handles.push_back(r.read_handle());
  return p;
}

DwgBlockPath read_block_path(DwgObjectReader& r) {
  DwgBlockPath p;
  p.name = r.read_text();
  p.value = r.data.read_bit_long_signed();
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinBlockPathEntryBits);
  // The entries are created first and then filled in place, in stored order.
  p.entries.resize(n);
  for (DwgBlockPathEntry& e : p.entries) {
    e.bytes[0] = r.data.read_raw_char();
    e.bytes[1] = r.data.read_raw_char();
    e.handle = r.read_handle();
  }
  return p;
}

// The label part that detail and section view styles have in common; both read it in the middle of
// their own fields.
DwgViewLabel read_view_label(DwgObjectReader& r) {
  DwgViewLabel l;
  l.text_style = r.read_handle();
  l.text_color = r.read_cmc_color();
  l.text_height = r.data.read_bit_double();
  l.attachment = r.data.read_bit_long_signed();
  l.offset = r.data.read_bit_double();
  l.alignment = r.data.read_bit_long_signed();
  l.pattern = r.read_text();
  return l;
}

}  // namespace

DwgGuid read_guid(DwgObjectReader& r) {
  DwgGuid g;
  g.first = r.data.read_bit_long();
  g.second = r.data.read_bit_short();
  g.third = r.data.read_bit_short();
  // The first byte read becomes the lowest one: bytes 01 02 followed by six 00 give 0x0201. Each
  // byte is widened to 64 bits before the shift, since shifts of up to 56 places would not fit an
  // int. The OR relies on `last` starting at 0.
  for (unsigned i = 0; i < 8; ++i) g.last |= std::uint64_t{r.data.read_raw_char()} << (8 * i);
  return g;
}

DwgViewRep read_view_rep(DwgObjectReader& r) {
  DwgViewRep v;
  // The length of the array is the number of values stored ahead of the name.
  for (std::int32_t& h : v.header) h = r.data.read_bit_long_signed();
  v.name = r.read_text();
  v.scale = r.data.read_bit_long_signed();
  v.status = r.data.read_bit_long_signed();
  v.description = r.read_text();
  v.source_id = r.data.read_bit_long_long();
  v.source_enabled = r.data.read_bit();
  v.source_version = r.data.read_bit_long_signed();
  v.model = r.data.read_bit_long_long();
  v.source_guid = read_guid(r);
  v.geometry_marker_byte = r.data.read_raw_char();
  v.transform = read_matrix16(r.data);
  v.transform_version = r.data.read_bit_long_signed();
  v.database = r.data.read_bit_long_long();
  v.geometry_version = r.data.read_bit_long_signed();
  v.geometry_marker = r.data.read_bit_long_signed();
  const std::size_t sketches = data_count(r, r.data.read_bit_long_signed(), kMinSketchEntryBits);
  v.sketches.reserve(sketches);
  // An entry has no stored length, so a misread entry also shifts the entries and fields that
  // follow.
  for (std::size_t i = 0; i < sketches; ++i) v.sketches.push_back(read_sketch_entry(r));
  v.related_objects = read_two_handles(r);
  v.source_manager = r.read_handle();
  v.owned_objects = read_two_handles(r);
  v.optional_objects = read_two_handles(r);
  // The placement is stored as raw doubles, unlike the bit-coded rotation after it.
  v.placement = r.data.read_raw_point2();
  v.placement_rotation = r.data.read_bit_double();
  v.orientation = r.read_handle();
  v.active = r.data.read_bit();
  v.projection = r.data.read_bit_short_signed();
  v.linked_objects = read_two_handles(r);
  const std::size_t paths = data_count(r, r.data.read_bit_long_signed(), kMinSectionPathBits);
  v.section_paths.reserve(paths);
  for (std::size_t i = 0; i < paths; ++i) v.section_paths.push_back(read_section_path(r));
  v.action_mode = r.data.read_bit_long_signed();
  // The handle is stored only with a nonzero mode. Reading it regardless would take the parent's
  // handle and move the later ones up by one.
  if (v.action_mode != 0) v.action = r.read_handle();
  v.has_parent = r.data.read_bit();
  // Read whatever has_parent says, in contrast to the action above.
  v.parent = r.read_handle();
  v.tail_version = r.data.read_bit_long_signed();
  v.tail_state = r.data.read_bit_long_signed();
  v.tail_id = r.data.read_bit_long_long();
  // Kept as a value and not used as a loop bound: whether the single block path is read depends on
  // block_path_enabled alone.
  v.block_path_count = r.data.read_bit_long_signed();
  v.block_path_version = r.data.read_bit_long_signed();
  v.block_path_id = r.data.read_bit_long_long();
  v.block_path_enabled = r.data.read_bit();
  if (v.block_path_enabled) v.block_path = read_block_path(r);
  v.style = r.read_handle();
  return v;
}

DwgViewRepModelSpaceSource read_view_rep_model_space_source(DwgObjectReader& r) {
  DwgViewRepModelSpaceSource s;
  s.enabled = r.data.read_bit();
  for (std::int32_t& v : s.values) v = r.data.read_bit_long_signed();
  s.transform = read_matrix16(r.data);
  s.source_version = r.data.read_bit_long_signed();
  s.status = r.data.read_bit_long_signed();
  // The model is kept in the data stream even where the record has a handle stream.
  s.model = r.data.read_handle_reference(r.record_handle).handle;
  s.guid = read_guid(r);
  // Unlike the model, these handles come through r.read_handle, and so from the handle stream
  // where the record has one.
  s.references = read_two_handles(r);
  s.tail_values = read_two_longs(r.data);
  s.orientation = r.read_handle();
  return s;
}

ViewRepSourceMgr read_view_rep_source_manager(DwgObjectReader& r) {
  ViewRepSourceMgr m;
  m.has_source = r.data.read_bit();
  // Read even when has_source is false, so the handle is taken from the record in both cases.
  m.source = r.read_handle();
  m.status = r.data.read_bit_long_signed();
  return m;
}

ViewRepStandard read_view_rep_standard(DwgObjectReader& r) {
  ViewRepStandard s;
  for (std::int32_t& v : s.values) v = r.data.read_bit_long_signed();
  return s;
}

ViewRepOrientation read_view_rep_orientation(DwgObjectReader& r) {
  ViewRepOrientation o;
  o.camera = r.data.read_point3();
  o.target = r.data.read_point3();
  o.normal = r.data.read_point3();
  return o;
}

ViewRepSectionDefinition read_view_rep_section_definition(DwgObjectReader& r) {
  ViewRepSectionDefinition d;
  d.version = r.data.read_bit_long_signed();
  d.depth = r.data.read_bit_double();
  d.flags = read_two_longs(r.data);
  return d;
}

ViewRepModelSpaceViewSelSet read_model_space_view_selection_set(DwgObjectReader& r) {
  ViewRepModelSpaceViewSelSet s;
  s.version = r.data.read_bit_long_signed();
  // Uses handle_count and not data_count because the entries are bare handles, with no bits of
  // their own in the data stream.
  const std::size_t n = handle_count(r, r.data.read_bit_long_signed());
  s.entities.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.entities.push_back(r.read_handle());
  return s;
}

// The part that both view styles start with. The version has to be the record's own: from AC1032 a
// name and a number are added at the end of this part, and missing them would shift the style's
// fields behind it.
ModelDocViewStyle read_model_doc_view_style(DwgObjectReader& r, CadVersion version) {
  ModelDocViewStyle s;
  s.base_version = r.data.read_bit_short_signed();
  s.description = r.read_text();
  s.modified = r.data.read_bit();
  if (version >= CadVersion::AC1032) {
    s.display_name = r.read_text();
    s.base_flags = r.data.read_bit_long_signed();
  }
  return s;
}

// Resembles the section view style, but the excluded characters and the identifier offset stand at
// other places in the record, so the two readers cannot be merged field by field.
DwgDetailViewStyle read_detail_view_style(DwgObjectReader& r, CadVersion version) {
  DwgDetailViewStyle s;
  s.base = read_model_doc_view_style(r, version);
  s.class_version = r.data.read_bit_short_signed();
  s.flags = r.data.read_bit_long_signed();
  s.identifier_text_style = r.read_handle();
  s.identifier_color = r.read_cmc_color();
  s.identifier_height = r.data.read_bit_double();
  s.identifier_excluded_characters = r.read_text();
  s.identifier_offset = r.data.read_bit_double();
  // A raw byte, as is model_edge at the end; the section view style stores its identifier position
  // as a BL instead.
  s.identifier_placement = r.data.read_raw_char();
  s.arrow_symbol_block = r.read_handle();
  s.arrow_symbol_color = r.read_cmc_color();
  s.arrow_symbol_size = r.data.read_bit_double();
  s.boundary_linetype = r.read_handle();
  s.boundary_line_weight = r.data.read_bit_long_signed();
  s.boundary_line_color = r.read_cmc_color();
  s.view_label = read_view_label(r);
  s.connection_linetype = r.read_handle();
  s.connection_line_weight = r.data.read_bit_long_signed();
  s.connection_line_color = r.read_cmc_color();
  s.border_linetype = r.read_handle();
  s.border_line_weight = r.data.read_bit_long_signed();
  s.border_line_color = r.read_cmc_color();
  s.model_edge = r.data.read_raw_char();
  return s;
}

DwgSectionViewStyle read_section_view_style(DwgObjectReader& r, CadVersion version) {
  DwgSectionViewStyle s;
  s.base = read_model_doc_view_style(r, version);
  s.class_version = r.data.read_bit_short_signed();
  s.flags = r.data.read_bit_long_signed();
  s.identifier_text_style = r.read_handle();
  s.identifier_color = r.read_cmc_color();
  s.identifier_height = r.data.read_bit_double();
  // A section line has separate start and end symbols, where the detail style stores one; the
  // colour and size after them are stored once.
  s.arrow_start_symbol_block = r.read_handle();
  s.arrow_end_symbol_block = r.read_handle();
  s.arrow_symbol_color = r.read_cmc_color();
  s.arrow_symbol_size = r.data.read_bit_double();
  s.identifier_excluded_characters = r.read_text();
  s.arrow_symbol_extension_length = r.data.read_bit_double();
  s.cutting_plane_linetype = r.read_handle();
  s.cutting_plane_line_weight = r.data.read_bit_long_signed();
  s.cutting_plane_line_color = r.read_cmc_color();
  s.bend_linetype = r.read_handle();
  s.bend_line_weight = r.data.read_bit_long_signed();
  s.bend_line_color = r.read_cmc_color();
  s.bend_line_lengths[0] = r.data.read_bit_double();
  s.bend_line_lengths[1] = r.data.read_bit_double();
  s.view_label = read_view_label(r);
  s.hatch_color = r.read_cmc_color();
  s.hatch_background_color = r.read_cmc_color();
  s.hatch_pattern_name = r.read_text();
  s.hatch_scale = r.data.read_bit_double();
  s.hatch_transparency = r.data.read_bit_long_signed();
  s.reserved_flags[0] = r.data.read_bit();
  s.reserved_flags[1] = r.data.read_bit();
  s.identifier_position = r.data.read_bit_long_signed();
  s.identifier_offset = r.data.read_bit_double();
  s.arrow_position = r.data.read_bit_long_signed();
  s.end_line_overshoot = r.data.read_bit_double();
  // The last field and the one list of the style: a BL count, then that many doubles. A count of 0
  // leaves the list empty.
  s.hatch_angles = read_doubles(r, r.data.read_bit_long_signed());
  return s;
}

}  // namespace zaruziru
