/*
 * Turns the bits of a MULTILEADER record, or of a context that stands alone, into plain structs.
 * Control runs top down: read_multileader calls read_mleader_context, which reads the roots, each
 * root its lines, and each line its vertices and break groups, before the text or block content.
 * All helpers draw on the one reader passed to them, and each read moves its position, so the
 * order of the statements is the record layout and must not be changed. Enumerated values in the
 * context that fall outside their known set are replaced by a default, while most settings of the
 * leader itself are kept as read.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

// Least data bits one list item can take, handed to data_count beside the claimed count. A BL, BS
// or BD takes at least 2 bits and a 3BD at least 6, so a root needs 1 + 1 + 6 + 6 + 2 + 2 + 2 + 2
// = 22. Fields that only some versions add are left out, which keeps the figure a lower bound.
constexpr std::uint32_t kMinRootBits = 22;       // B, B, 3BD, 3BD, BL, BL, BD, BL
constexpr std::uint32_t kMinLineBits = 6;        // BL vertices, BL groups, BL index
constexpr std::uint32_t kMinBreakGroupBits = 4;  // BL, BL
constexpr std::uint32_t kMinBreakBits = 2 * kMin3BdBits;
constexpr std::uint32_t kMinArrowheadBits = 1;   // B (the handle is in the handle stream)
constexpr std::uint32_t kMinLabelBits = 4;       // BS, BD

// Attachment kinds run from 0 to 10; anything else is taken as 2.
std::int16_t attachment(std::int16_t v) { return v >= 0 && v <= 10 ? v : 2; }

// Only 0 and 2 pass through; 1 and any unknown value, such as 7, give 1. The parameter is
// unsigned, so a negative type cast by a caller arrives as a large number and also ends as 1.
std::uint8_t leader_type(std::uint16_t v) { return v == 0 || v == 2 ? static_cast<std::uint8_t>(v) : 1; }

// Only the low 16 bits count, taken as signed: 0xFFFFFFFF becomes -1 and 0xFFFFFFFE becomes -2.
// This lets the negative special weights survive a field that is read as an unsigned 32-bit value.
LineWeight line_weight(std::uint32_t v) { return LineWeight::from_number(static_cast<std::int16_t>(v & 0xFFFF)); }

// The caller reads the claimed count and passes it in, so the first bit read here belongs to the
// first break. Roots and lines share this function because both store a break as a start and an
// end point.
std::vector<DwgLeaderBreak> read_breaks(BitReader& data, std::int64_t claimed, DwgObjectReader& r) {
  const std::size_t n = data_count(r, claimed, kMinBreakBits);
  std::vector<DwgLeaderBreak> breaks(n);
  for (auto& b : breaks) {
    b.start = data.read_point3();
    b.end = data.read_point3();
  }
  return breaks;
}

DwgLeaderLine read_leader_line(DwgObjectReader& r, std::uint8_t family) {
  DwgLeaderLine line;
  const std::size_t vertices = data_count(r, r.data.read_bit_long_signed(), kMin3BdBits);
  line.vertices.reserve(vertices);
  for (std::size_t i = 0; i < vertices; ++i) line.vertices.push_back(r.data.read_point3());
  const std::size_t groups = data_count(r, r.data.read_bit_long_signed(), kMinBreakGroupBits);
  // Every group is read in full although only the first is stored. With two groups, skipping the
  // second would leave the reader in front of its segment index, and line_index would be taken
  // from the wrong bits.
  for (std::size_t i = 0; i < groups; ++i) {
    const std::int32_t segment = r.data.read_bit_long_signed();
    std::vector<DwgLeaderBreak> breaks = read_breaks(r.data, r.data.read_bit_long_signed(), r);
    if (i == 0) {
      line.segment_index = segment;
      line.breaks = std::move(breaks);
    }
  }
  line.line_index = r.data.read_bit_long_signed();
  // Below R2010 nothing is read here and the line keeps its struct defaults. read_multileader
  // later fills most of them from the leader's own settings; a standalone context has no such
  // step.
  if (since(family, R2010)) {
    line.leader_type = leader_type(r.data.read_bit_short());
    line.line_color = r.read_cmc_color();
    line.line_type = r.read_handle();
    line.line_weight = line_weight(r.data.read_bit_long());
    line.arrowhead_size = r.data.read_bit_double();
    line.arrowhead_block = r.read_handle();
    line.override_flags = r.data.read_bit_long_signed();
  }
  return line;
}

// The lines are nested inside the root, between the landing distance and the attachment direction,
// so the latter can only be read once every line has been consumed.
DwgLeaderRoot read_leader_root(DwgObjectReader& r, std::uint8_t family) {
  DwgLeaderRoot root;
  root.content_valid = r.data.read_bit();
  root.second_flag = r.data.read_bit();
  root.connection_point = r.data.read_point3();
  root.direction = r.data.read_point3();
  root.breaks = read_breaks(r.data, r.data.read_bit_long_signed(), r);
  root.leader_index = r.data.read_bit_long_signed();
  root.landing_distance = r.data.read_bit_double();
  const std::size_t lines = data_count(r, r.data.read_bit_long_signed(), kMinLineBits);
  root.lines.reserve(lines);
  for (std::size_t i = 0; i < lines; ++i) root.lines.push_back(read_leader_line(r, family));
  // Any value other than 1 counts as false, and so does a version below R2010, where the field is
  // absent and no bits are taken.
  if (since(family, R2010)) root.attachment_direction = r.data.read_bit_short() == 1;
  return root;
}

// Handles and strings are fetched through the reader itself and the other fields through its data
// member, but the statements still follow record order, since two handles or two strings swapped
// here would change places in the result.
DwgMLeaderText read_text_content(DwgObjectReader& r) {
  DwgMLeaderText t;
  t.label = r.read_text();
  t.normal = r.data.read_point3();
  t.text_style = r.read_handle();
  t.location = r.data.read_point3();
  t.direction = r.data.read_point3();
  t.rotation = r.data.read_bit_double();
  t.boundary_width = r.data.read_bit_double();
  t.boundary_height = r.data.read_bit_double();
  t.line_spacing_factor = r.data.read_bit_double();
  t.line_spacing_style = r.data.read_bit_short() == 2 ? 2 : 1;
  t.color = r.read_cmc_color();
  const std::uint16_t alignment = r.data.read_bit_short();
  // The value is tested while unsigned and then stored as signed; the cast cannot change it,
  // because only 1 and 3 reach it. The flow direction below works the same way with 5 and 3.
  t.alignment = alignment == 1 || alignment == 3 ? static_cast<std::int16_t>(alignment) : 2;
  const std::uint16_t flow = r.data.read_bit_short();
  t.flow_direction = flow == 5 || flow == 3 ? static_cast<std::int16_t>(flow) : 1;
  t.background_color = r.read_cmc_color();
  t.background_scale_factor = r.data.read_bit_double();
  t.background_transparency = r.data.read_bit_long_signed();
  t.background_fill = r.data.read_bit();
  t.background_mask_fill = r.data.read_bit();
  t.column_type = r.data.read_bit_short_signed();
  t.text_height_automatic = r.data.read_bit();
  t.column_width = r.data.read_bit_double();
  t.column_gutter = r.data.read_bit_double();
  t.column_flow_reversed = r.data.read_bit();
  // The column sizes sit in the middle of the content, so a wrong count here would also shift the
  // two flags that follow them.
  const std::size_t sizes = data_count(r, r.data.read_bit_long_signed(), kMinBdBits);
  t.column_sizes.reserve(sizes);
  for (std::size_t i = 0; i < sizes; ++i) t.column_sizes.push_back(r.data.read_bit_double());
  t.word_break = r.data.read_bit();
  t.further_flag = r.data.read_bit();
  return t;
}

DwgMLeaderBlock read_block_content(DwgObjectReader& r) {
  DwgMLeaderBlock b;
  b.block_record = r.read_handle();
  b.normal = r.data.read_point3();
  b.location = r.data.read_point3();
  b.scale = r.data.read_point3();
  b.rotation = r.data.read_bit_double();
  b.color = r.read_cmc_color();
  b.transform = record_lists::read_matrix16(r.data);
  return b;
}

// The root count of the compact form: five bits of a value, then 1 for two roots, or 0 and one
// more bit for none or one.
std::size_t read_compact_root_count(BitReader& data, DwgMLeaderContext& c) {
  // The five bits are gathered lowest first: bits 1, 0, 1, 0, 0 give 1 + 4 = 5. Each bit is read
  // whether set or not.
  c.compact_form = true;
  for (unsigned i = 0; i < 5; ++i)
    if (data.read_bit()) c.compact_value |= static_cast<std::uint8_t>(1u << i);
  // A prefix code: 1 means two roots after a single bit, 0 then 1 means one, and 0 then 0 means
  // none. The second bit exists only after a 0, so it must not be read ahead.
  if (data.read_bit()) return 2;
  return data.read_bit() ? 1 : 0;
}

}  // namespace

// Leaves the reader just behind the context, which read_multileader relies on to go on with the
// leader's own fields.
DwgMLeaderContext read_mleader_context(DwgObjectReader& r, std::uint8_t family, bool standalone) {
  DwgMLeaderContext c;
  const std::int32_t claimed_roots = r.data.read_bit_long_signed();
  // The claimed count picks the form: in a standalone context 3 is a plain count, while 0 or -1
  // announces the compact form. Inside a MULTILEADER the same 0 goes to data_count and no further
  // bits are taken. Roots of both forms are then read alike.
  const std::size_t roots = standalone && claimed_roots <= 0 ? read_compact_root_count(r.data, c)
                                                             : data_count(r, claimed_roots, kMinRootBits);
  c.roots.reserve(roots);
  for (std::size_t i = 0; i < roots; ++i) c.roots.push_back(read_leader_root(r, family));
  c.overall_scale = r.data.read_bit_double();
  c.content_base_point = r.data.read_point3();
  c.text_height = r.data.read_bit_double();
  c.arrowhead_size = r.data.read_bit_double();
  c.landing_gap = r.data.read_bit_double();
  c.text_left_attachment = attachment(r.data.read_bit_short_signed());
  c.text_right_attachment = attachment(r.data.read_bit_short_signed());
  const std::uint16_t alignment_type = r.data.read_bit_short();
  c.text_alignment_type = alignment_type <= 2 ? static_cast<std::int16_t>(alignment_type) : 0;
  c.attachment_type = r.data.read_bit_short() == 1;
  // The block bit is present only when the text bit is 0, so at most one of text and block is set.
  // With both bits 0 neither is, and the base point follows at once.
  if (r.data.read_bit()) {
    c.text = read_text_content(r);
  } else if (r.data.read_bit()) {
    c.block = read_block_content(r);
  }
  c.base_point = r.data.read_point3();
  c.base_direction = r.data.read_point3();
  c.base_vertical = r.data.read_point3();
  c.normal_reversed = r.data.read_bit();
  if (since(family, R2010)) {
    // Top comes before bottom here, whereas read_multileader reads bottom before top. The two
    // pairs must not be brought into the same order.
    c.text_top_attachment = attachment(r.data.read_bit_short_signed());
    c.text_bottom_attachment = attachment(r.data.read_bit_short_signed());
  }
  return c;
}

// Needs both version arguments: the family separates the layouts up to AC1024, but AC1024 and
// AC1027 share one family, so the last flag has to be tested against the version.
DwgMultiLeader read_multileader(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgMultiLeader m;
  // Below R2010 the field is absent and the struct's default of 2 stands.
  if (since(family, R2010)) m.class_version = r.data.read_bit_short_signed();
  m.context = read_mleader_context(r, family, false);
  m.leader_style = r.read_handle();
  m.property_override_flags = r.data.read_bit_long_signed();
  m.leader_type = r.data.read_bit_short_signed();
  m.leader_line_color = r.read_cmc_color();
  m.leader_line_type = r.read_handle();
  m.leader_line_weight = r.data.read_bit_long_signed();
  m.landing_enabled = r.data.read_bit();
  m.dogleg_enabled = r.data.read_bit();
  m.landing_distance = r.data.read_bit_double();
  m.arrowhead_block = r.read_handle();
  m.arrowhead_size = r.data.read_bit_double();
  m.content_type = r.data.read_bit_short_signed();
  m.text_style = r.read_handle();
  m.text_left_attachment = r.data.read_bit_short_signed();
  m.text_right_attachment = r.data.read_bit_short_signed();
  m.text_angle_type = r.data.read_bit_short_signed();
  m.text_alignment_type = r.data.read_bit_short_signed();
  m.text_color = r.read_cmc_color();
  m.text_frame = r.data.read_bit();
  m.block_content = r.read_handle();
  m.block_color = r.read_cmc_color();
  m.block_scale = r.data.read_point3();
  m.block_rotation = r.data.read_bit_double();
  m.block_connection_type = r.data.read_bit_short_signed();
  m.annotative_scale = r.data.read_bit();

  // This has to wait until the leader's settings are read, because the context with its lines
  // comes before them in the record. Override flags are not touched and stay 0.
  if (before(family, R2010)) {
    // Leader lines of these versions carry no properties of their own: they take the leader's.
    for (auto& root : m.context.roots) {
      for (auto& line : root.lines) {
        line.leader_type = leader_type(static_cast<std::uint16_t>(m.leader_type));
        line.line_color = m.leader_line_color;
        line.line_type = m.leader_line_type;
        line.line_weight = line_weight(static_cast<std::uint32_t>(m.leader_line_weight));
        line.arrowhead_block = m.arrowhead_block;
        line.arrowhead_size = m.arrowhead_size;
      }
    }
  }

  // The arrowhead list is there up to AC1021: the AC1021 multileaders of the test drawings end
  // exactly where their data does only with it.
  if (version <= CadVersion::AC1021) {
    // Only the default flag takes data bits, hence the minimum of one bit per entry.
    const std::size_t arrowheads = data_count(r, r.data.read_bit_long_signed(), kMinArrowheadBits);
    m.arrowheads.resize(arrowheads);
    for (std::size_t i = 0; i < arrowheads; ++i) {
      m.arrowheads[i].is_default = r.data.read_bit();
      m.arrowheads[i].arrowhead = r.read_handle();
      // The position is not stored in the record; it is the entry's index, so the third arrowhead
      // gets 2.
      m.arrowheads[i].position = static_cast<std::int32_t>(i);
    }
  }
  const std::size_t labels = data_count(r, r.data.read_bit_long_signed(), kMinLabelBits);
  m.block_labels.resize(labels);
  for (auto& label : m.block_labels) {
    label.attribute_definition = r.read_handle();
    label.text = r.read_text();
    label.ui_index = r.data.read_bit_short_signed();
    label.width = r.data.read_bit_double();
  }
  m.text_direction_negative = r.data.read_bit();
  m.ipe_alignment = r.data.read_bit_short_signed();
  m.justification = r.data.read_bit_short_signed();
  m.scale_factor = r.data.read_bit_double();
  if (since(family, R2010)) {
    m.attachment_direction = r.data.read_bit_short_signed();
    m.text_bottom_attachment = r.data.read_bit_short_signed();
    m.text_top_attachment = r.data.read_bit_short_signed();
  }
  // The last field read; for lower versions it stays false and no bit is taken.
  if (version >= CadVersion::AC1027) m.extended_to_text = r.data.read_bit();
  return m;
}

}  // namespace zaruziru
