/*
 * Turns an annotation context record into a DwgObjectContextData. The upper-cased class name is
 * looked up in a table whose row picks the layout; a version and a default flag are read first,
 * then the layout's reader fills the payload. Values come from r.data and handles from
 * r.read_handle(), each in strict sequence, so the order of the calls is the record layout.
 * Readers that take only the BitReader cannot touch the handles, which leaves the scale handle to
 * the caller. A class without a row is refused before anything is read.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/context_data_objects.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// Limits the pattern lines of a hatch and, separately, the dashes of each line.
constexpr std::size_t kMaxPatternCount = 10'000;
// Angle, base point and offset make five doubles, followed by the dash count. With the two-bit
// shortest form of both codes that is 12 bits, the least a line without dashes can take.
constexpr std::uint32_t kMinPatternLineBits = 5 * kMinBdBits + kMinBsBits;
constexpr std::int32_t kColumnsWithHeights = 2;

// One value per layout rather than per class: six dimension classes share Dimension.
enum class ContextClass : std::uint8_t {
  Tolerance, Text, MText, BlockReference, Leader, Dimension, MLeader, AnnotScale, MTextAttribute, HatchScale, HatchView,
  Generic
};

// The dimension kind counts only in rows whose context is Dimension; the others keep the default,
// which is not read for them.
struct ContextClassRow {
  std::string_view name;
  ContextClass context;
  DwgContextDimensionKind dimension = DwgContextDimensionKind::Aligned;
};

// Names must be in upper case because find_class compares them exactly. A new name must also pass
// is_object_context_data_name, or the dispatch does not bring its records here.
constexpr ContextClassRow kContextClasses[] = {
    {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", ContextClass::Tolerance},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", ContextClass::Text},
    {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", ContextClass::MText},
    {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", ContextClass::BlockReference},
    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", ContextClass::Leader},
    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", ContextClass::Dimension, DwgContextDimensionKind::Aligned},
    {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", ContextClass::Dimension, DwgContextDimensionKind::Angular},
    {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", ContextClass::Dimension, DwgContextDimensionKind::Diametric},
    {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", ContextClass::Dimension, DwgContextDimensionKind::Radial},
    {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", ContextClass::Dimension, DwgContextDimensionKind::RadialLarge},
    {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", ContextClass::Dimension, DwgContextDimensionKind::Ordinate},
    {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", ContextClass::MLeader},
    {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", ContextClass::AnnotScale},
    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", ContextClass::MTextAttribute},
    {"ACDB_HATCHSCALECONTEXTDATA_CLASS", ContextClass::HatchScale},
    {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", ContextClass::HatchView},
    {"ACDB_OBJECTCONTEXTDATA_CLASS", ContextClass::Generic},
};

// The result points into the constant table, so it stays valid; null means the class has no row.
const ContextClassRow* find_class(std::string_view upper_name) {
  for (const ContextClassRow& row : kContextClasses)
    if (row.name == upper_name) return &row;
  return nullptr;
}

// No flag in the record announces the second point, so the kind taken from the class name has to
// decide.
bool has_second_dimension_point(DwgContextDimensionKind kind) {
  return kind == DwgContextDimensionKind::Diametric || kind == DwgContextDimensionKind::RadialLarge ||
         kind == DwgContextDimensionKind::Ordinate;
}

// The column part: the type, and when it is not 0 the columns; heights only for type 2 without
// auto height.
std::optional<DwgContextColumns> read_columns(DwgObjectReader& r) {
  const std::int32_t type = r.data.read_bit_long_signed();
  // Type 0 ends the part after this single value, so nothing more may be read for it.
  if (type == 0) return std::nullopt;
  DwgContextColumns c;
  c.type = type;
  c.count = r.data.read_bit_long_signed();
  c.width = r.data.read_bit_double();
  c.gutter = r.data.read_bit_double();
  c.auto_height = r.data.read_bit();
  c.flow_reversed = r.data.read_bit();
  // Type 2 with count 3 and auto height off collects the range 0 to 3. With type 1, or auto height
  // on, the count may still be 3 while the heights stay empty, so loops should run over the
  // heights.
  if (type == kColumnsWithHeights && !c.auto_height) c.heights = collect_range_values(r, 0, c.count);
  return c;
}

// The frame of a multi-line text context, in a record of its own as in the text embedded in an
// attribute's context: the x direction before the insertion point.
DwgContextMText read_mtext_frame(DwgObjectReader& r) {
  DwgContextMText m;
  m.attachment = r.data.read_bit_long_signed();
  m.x_direction = r.data.read_point3();
  m.insertion_point = r.data.read_point3();
  m.defined_width = r.data.read_bit_double();
  m.defined_height = r.data.read_bit_double();
  m.extents_width = r.data.read_bit_double();
  m.extents_height = r.data.read_bit_double();
  m.columns = read_columns(r);
  return m;
}

// Both points are raw doubles, not bit-coded ones as in the multi-line frame.
DwgContextText read_text_context(BitReader& data) {
  DwgContextText t;
  t.horizontal_mode = data.read_bit_short_signed();
  t.rotation = data.read_bit_double();
  t.insertion_point = data.read_raw_point2();
  t.alignment_point = data.read_raw_point2();
  return t;
}

DwgContextBlockReference read_block_reference(BitReader& data) {
  DwgContextBlockReference b;
  b.rotation = data.read_bit_double();
  b.insertion_point = data.read_point3();
  b.scale = data.read_point3();
  return b;
}

DwgContextLeader read_leader(DwgObjectReader& r) {
  DwgContextLeader l;
  // The loop runs to the count data_count returns for the stored one, given the least size of a
  // vertex.
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMin3BdBits);
  l.vertices.reserve(n);
  for (std::size_t i = 0; i < n; ++i) l.vertices.push_back(r.data.read_point3());
  l.x_direction = r.data.read_point3();
  l.flag = r.data.read_bit();
  l.first_offset = r.data.read_point3();
  l.second_offset = r.data.read_point3();
  return l;
}

DwgContextDimension read_dimension(BitReader& data, DwgContextDimensionKind kind) {
  DwgContextDimension d;
  d.kind = kind;
  d.text_location = data.read_raw_point2();
  d.first_flag = data.read_bit();
  d.value = data.read_bit_double();
  // One bit is read per array element, so the array lengths in the struct are part of the record
  // layout.
  for (bool& f : d.flags) f = data.read_bit();
  d.byte = data.read_raw_char();
  for (bool& f : d.last_flags) f = data.read_bit();
  d.first_point = data.read_point3();
  if (has_second_dimension_point(kind)) d.second_point = data.read_point3();
  return d;
}

// Reads only the data values. The handles must wait until the caller has taken the scale handle.
DwgContextEmbeddedText read_embedded_text(DwgObjectReader& r, CadVersion version) {
  DwgContextEmbeddedText e;
  // The count of the handles read after the scale handle.
  e.handle_count = std::clamp<std::int32_t>(r.data.read_bit_long_signed(), 0, static_cast<std::int32_t>(kMaxListCount));
  e.first_flag = r.data.read_bit();
  // Records before AC1027 lack this bit; reading it there would shift every later value by one
  // bit.
  if (version >= CadVersion::AC1027) e.second_flag = r.data.read_bit();
  e.value = r.data.read_bit_short_signed();
  e.third_flag = r.data.read_bit();
  e.frame = read_mtext_frame(r);
  return e;
}

// Call after read_embedded_text and after the scale handle: it relies on the count and first flag
// stored in e. With a count of 2 and the flag clear it takes five handles: first, two listed,
// optional, last. With the flag set it takes four.
void read_embedded_text_handles(DwgObjectReader& r, DwgContextEmbeddedText& e) {
  e.first_handle = r.read_handle();
  const std::size_t n = handle_count(r, e.handle_count);
  e.handles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) e.handles.push_back(r.read_handle());
  if (!e.first_flag) e.optional_handle = r.read_handle();
  e.last_handle = r.read_handle();
}

DwgContextMTextAttribute read_mtext_attribute(DwgObjectReader& r, CadVersion version) {
  DwgContextMTextAttribute a;
  a.horizontal_mode = r.data.read_bit_short_signed();
  a.rotation = r.data.read_bit_double();
  a.insertion_point = r.data.read_raw_point2();
  a.alignment_point = r.data.read_raw_point2();
  // When the bit is clear, embedded stays empty and the caller reads no handles beyond the scale.
  if (r.data.read_bit()) a.embedded = read_embedded_text(r, version);
  return a;
}

std::vector<DwgContextPatternLine> read_pattern_lines(DwgObjectReader& r) {
  const std::size_t n = data_count(r, r.data.read_bit_short_signed(), kMinPatternLineBits, kMaxPatternCount);
  std::vector<DwgContextPatternLine> lines(n);
  for (DwgContextPatternLine& line : lines) {
    line.angle = r.data.read_bit_double();
    line.base_point = r.data.read_point2();
    line.offset = r.data.read_point2();
    // Each line carries its own dash count, so a line must be read to its end before the next one
    // starts.
    const std::size_t dashes = data_count(r, r.data.read_bit_short_signed(), kMinBdBits, kMaxPatternCount);
    line.dashes.reserve(dashes);
    for (std::size_t i = 0; i < dashes; ++i) line.dashes.push_back(r.data.read_bit_double());
  }
  return lines;
}

// Also the leading part of a hatch view, so a change here alters both layouts.
DwgContextHatchScale read_hatch_scale(DwgObjectReader& r) {
  DwgContextHatchScale h;
  h.pattern_lines = read_pattern_lines(r);
  for (double& v : h.values) v = r.data.read_bit_double();
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinBlBits);
  h.integers.reserve(n);
  for (std::size_t i = 0; i < n; ++i) h.integers.push_back(r.data.read_bit_long_signed());
  h.flag = r.data.read_bit();
  return h;
}

DwgContextHatchView read_hatch_view(DwgObjectReader& r) {
  DwgContextHatchView h;
  h.hatch = read_hatch_scale(r);
  for (double& v : h.view_values) v = r.data.read_bit_double();
  h.view_flag = r.data.read_bit();
  return h;
}

}  // namespace

// Wider than the table: a name such as "ACDB_XOBJECTCONTEXTDATA_CLASS" passes but has no row. The
// two hatch names are listed because they lack the word OBJECT.
bool is_object_context_data_name(std::string_view class_name) {
  const std::string name = ascii_upper(class_name);
  return name.find("OBJECTCONTEXTDATA") != std::string::npos || name == "ACDB_HATCHVIEWCONTEXTDATA_CLASS" ||
         name == "ACDB_HATCHSCALECONTEXTDATA_CLASS";
}

std::optional<DwgObjectContextData> read_object_context_data(DwgObjectReader& r, std::string_view class_name,
                                                              std::uint8_t family, CadVersion version) {
  const ContextClassRow* row = find_class(ascii_upper(class_name));
  // Nothing has been read yet, so the caller can still take the record's first handle as the
  // scale.
  if (!row) return std::nullopt;
  DwgObjectContextData c;
  c.class_version = r.data.read_bit_short_signed();
  c.is_default = r.data.read_bit();
  // The scale is the first handle of every layout; the data-stream values before it come first.
  switch (row->context) {
    case ContextClass::AnnotScale:
    case ContextClass::Generic:
      c.scale = r.read_handle();
      // These two classes hold nothing beyond the common head and the scale.
      c.payload = DwgContextAnnotScale{};
      break;
    case ContextClass::Tolerance: {
      DwgContextTolerance t;
      t.location = r.data.read_point3();
      t.horizontal_direction = r.data.read_point3();
      c.scale = r.read_handle();
      c.payload = t;
      break;
    }
    case ContextClass::Text:
      c.payload = read_text_context(r.data);
      c.scale = r.read_handle();
      break;
    case ContextClass::MText:
      c.payload = read_mtext_frame(r);
      c.scale = r.read_handle();
      break;
    case ContextClass::BlockReference:
      c.payload = read_block_reference(r.data);
      c.scale = r.read_handle();
      break;
    case ContextClass::Leader:
      c.payload = read_leader(r);
      c.scale = r.read_handle();
      break;
    case ContextClass::Dimension: {
      DwgContextDimension d = read_dimension(r.data, row->dimension);
      c.scale = r.read_handle();
      // Must follow the scale; swapping the two calls would exchange the handles.
      d.second_handle = r.read_handle();
      c.payload = std::move(d);
      break;
    }
    case ContextClass::MLeader:
      // Unlike the other layouts with a payload to read, the scale is taken first here, because
      // read_mleader_context gets the whole reader and any handle it takes comes after the scale.
      c.scale = r.read_handle();
      c.payload = read_mleader_context(r, family, true);
      break;
    case ContextClass::MTextAttribute: {
      DwgContextMTextAttribute a = read_mtext_attribute(r, version);
      c.scale = r.read_handle();
      // Completes the embedded text in place, before a is moved into the payload.
      if (a.embedded) read_embedded_text_handles(r, *a.embedded);
      c.payload = std::move(a);
      break;
    }
    case ContextClass::HatchScale:
      c.payload = read_hatch_scale(r);
      c.scale = r.read_handle();
      break;
    case ContextClass::HatchView: {
      DwgContextHatchView h = read_hatch_view(r);
      c.scale = r.read_handle();
      h.second_handle = r.read_handle();
      c.payload = std::move(h);
      break;
    }
  }
  return c;
}

}  // namespace zaruziru
