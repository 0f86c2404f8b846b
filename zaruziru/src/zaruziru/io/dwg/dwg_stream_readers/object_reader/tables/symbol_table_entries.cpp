/*
 * Decodes the symbol-table entries for applications, layers, linetypes, text styles and coordinate
 * systems, and the viewport entity headers. Each reader takes the entry head, then the values,
 * then the handles, in stored order, so a version test guards the reads themselves and not just
 * the assignments. Linetypes need a second pass, because their dash texts lie in a shared area
 * after the last dash.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/symbol_table_entries.hpp"

#include <algorithm>
#include <span>

#include "zaruziru/io/dwg/codec/line_weight_index.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/entry_head.hpp"

namespace zaruziru {

namespace {


// Bits of the LAYER flag word (AC1015 and later).
constexpr std::uint16_t kLayerFrozen = 0x1;
constexpr std::uint16_t kLayerOff = 0x2;
constexpr std::uint16_t kLayerFrozenInNewViewports = 0x4;
constexpr std::uint16_t kLayerLocked = 0x8;
constexpr std::uint16_t kLayerPlot = 0x10;
// The index fills bits 5 to 9, just above the plot bit. A flag word of 0xB1 gives frozen (0x1),
// plot (0x10) and index 5, since 0xB1 >> 5 is 5.
constexpr unsigned kLineWeightIndexShift = 5;
constexpr std::uint16_t kLineWeightIndexMask = 0x1F;

// A dash whose shape flags have this bit carries a text, cut from the record's text area.
constexpr std::uint16_t kDashHasText = 2;
// The text area: bytes of the drawing's code page up to AC1018, UTF-16 units from AC1021.
constexpr std::size_t kLegacyTextAreaBytes = 256;
// Also the size of the local buffer in read_linetype_entry; the older form uses only its first 256
// bytes.
constexpr std::size_t kUnicodeTextAreaBytes = 512;

// The text runs from the offset to the next zero byte or the end of the area. With offset 10 and a
// zero at 14 it is bytes 10 to 13. The area must not be empty, as the clamp subtracts one from its
// size. Escapes are resolved last, on text already converted from the code page.
std::string legacy_dash_text(std::span<const std::uint8_t> area, std::uint16_t offset, TextEncoding encoding) {
  const std::size_t start = std::min<std::size_t>(offset, area.size() - 1);
  const auto from = area.begin() + static_cast<std::ptrdiff_t>(start);
  const auto to = std::find(from, area.end(), std::uint8_t{0});
  return decode_code_page_escapes(decode_text_bytes(std::span<const std::uint8_t>(from, to), encoding));
}

// The offset counts bytes, not UTF-16 units, and the text ends at a pair of zero bytes, so the
// zero high byte of a plain letter does not stop it.
std::string unicode_dash_text(std::span<const std::uint8_t> area, std::uint16_t offset) {
  const std::size_t last = area.size() - 1;
  // Clamping to the last byte lets the loop look at end + 1 without leaving the area. In 512 bytes
  // an even start can bring end to 512 at most, an odd one to 511, so the slice below stays
  // inside.
  std::size_t end = std::min<std::size_t>(offset, last);
  const std::size_t start = end;
  while (end < last && (area[end] != 0 || area[end + 1] != 0)) end += 2;
  return utf16le_to_utf8(area.subspan(start, end - start));
}

}  // namespace

std::int16_t line_weight_from_index(unsigned index) { return line_weight_from_dwg_index(index).to_number(); }

DwgAppIdEntry read_appid_entry(DwgObjectReader& r, std::uint8_t family) {
  DwgAppIdEntry entry;
  entry.name = read_entry_head(r, family).name;
  entry.flag_byte = r.data.read_raw_char();
  entry.xref_block = r.read_handle();
  return entry;
}

DwgLayerEntry read_layer_entry(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgLayerEntry entry;
  DwgEntryHead head = read_entry_head(r, family);
  entry.name = std::move(head.name);
  entry.xref_dependent = head.xref_dependent;
  // The oldest family stores four separate bits and no plot flag or line weight, so those two
  // members keep their defaults.
  if (family == R13) {
    entry.frozen = r.data.read_bit();
    entry.off = r.data.read_bit();
    entry.frozen_in_new_viewports = r.data.read_bit();
    entry.locked = r.data.read_bit();
  } else {
    const std::uint16_t flags = r.data.read_bit_short();
    entry.frozen = (flags & kLayerFrozen) != 0;
    entry.off = (flags & kLayerOff) != 0;
    entry.frozen_in_new_viewports = (flags & kLayerFrozenInNewViewports) != 0;
    entry.locked = (flags & kLayerLocked) != 0;
    entry.plot = (flags & kLayerPlot) != 0;
    entry.line_weight = line_weight_from_index((flags >> kLineWeightIndexShift) & kLineWeightIndexMask);
  }
  entry.color = r.read_cmc_color();
  entry.xref_block = r.read_handle();
  // The linetype handle comes after the optional ones, so its place depends on the version: third
  // from AC1015, fourth from AC1021.
  if (since(family, R2000)) entry.plot_style = r.read_handle();
  if (since(family, R2007)) entry.material = r.read_handle();
  entry.linetype = r.read_handle();
  // Tests the version itself rather than the family, which decides the other steps here.
  if (version >= CadVersion::AC1027) entry.further_handle = r.read_handle();
  return entry;
}

DwgLinetypeEntry read_linetype_entry(DwgObjectReader& r, std::uint8_t family) {
  DwgLinetypeEntry entry;
  DwgEntryHead head = read_entry_head(r, family);
  entry.name = std::move(head.name);
  entry.xref_dependent = head.xref_dependent;
  entry.description = r.read_text();
  entry.pattern_length = r.data.read_bit_double();
  entry.alignment = r.data.read_raw_char();
  const std::uint8_t dash_count = r.data.read_raw_char();  // a byte: at most 255 dashes
  entry.dashes.resize(dash_count);
  bool any_text = false;
  for (DwgLinetypeDash& dash : entry.dashes) {
    dash.length = r.data.read_bit_double();
    // For a dash with a text this is the offset of that text in the area read below.
    dash.shape_code = r.data.read_bit_short();
    dash.x_offset = r.data.read_raw_double();
    dash.y_offset = r.data.read_raw_double();
    dash.scale = r.data.read_bit_double();
    dash.rotation = r.data.read_bit_double();
    dash.shape_flags = r.data.read_bit_short();
    any_text = any_text || (dash.shape_flags & kDashHasText) != 0;
  }

  const bool unicode = since(family, R2007);
  // Up to AC1018 the area is read even when no dash has a text, to keep the data position right.
  // From AC1021 it is read only if some dash needs it; otherwise 512 bytes of other data would be
  // consumed.
  if (!unicode || any_text) {
    std::array<std::uint8_t, kUnicodeTextAreaBytes> area{};
    const std::span<std::uint8_t> text_area(area.data(), unicode ? kUnicodeTextAreaBytes : kLegacyTextAreaBytes);
    r.data.read_bytes(text_area);
    for (DwgLinetypeDash& dash : entry.dashes) {
      if ((dash.shape_flags & kDashHasText) == 0) continue;
      dash.text = unicode ? unicode_dash_text(text_area, dash.shape_code)
                          : legacy_dash_text(text_area, dash.shape_code, r.data.text_encoding());
    }
  }

  entry.xref_block = r.read_handle();
  entry.shape_styles.reserve(entry.dashes.size());
  // One handle per dash, even for a dash without shape or text, so shape_styles[i] belongs to
  // dashes[i]; three dashes mean four handles with xref_block.
  for (std::size_t i = 0; i < entry.dashes.size(); ++i) entry.shape_styles.push_back(r.read_handle());
  return entry;
}

DwgTextStyleEntry read_text_style_entry(DwgObjectReader& r, std::uint8_t family) {
  DwgTextStyleEntry entry;
  DwgEntryHead head = read_entry_head(r, family);
  entry.name = std::move(head.name);
  entry.xref_dependent = head.xref_dependent;
  entry.shape_file = r.data.read_bit();
  entry.vertical = r.data.read_bit();
  entry.fixed_height = r.data.read_bit_double();
  entry.width_factor = r.data.read_bit_double();
  entry.oblique_angle = r.data.read_bit_double();
  entry.generation_flags = r.data.read_raw_char();
  entry.last_height = r.data.read_bit_double();
  entry.font_file = r.read_text();
  entry.big_font_file = r.read_text();
  entry.xref_block = r.read_handle();
  return entry;
}

DwgUcsEntry read_ucs_entry(DwgObjectReader& r, std::uint8_t family) {
  DwgUcsEntry entry;
  keep_entry_head(entry, read_entry_head(r, family));
  entry.origin = r.data.read_point3();
  entry.x_axis = r.data.read_point3();
  entry.y_axis = r.data.read_point3();
  if (since(family, R2000)) {
    entry.elevation = r.data.read_bit_double();
    entry.orthographic_view_type = r.data.read_bit_short_signed();
    entry.orthographic_type = r.data.read_bit_short_signed();
  }
  entry.xref_block = r.read_handle();
  // The same test as above, repeated because xref_block is read between the added values and the
  // added handles.
  if (since(family, R2000)) {
    entry.base_ucs = r.read_handle();
    entry.named_ucs = r.read_handle();
  }
  return entry;
}

DwgViewportEntityHeader read_viewport_entity_header(DwgObjectReader& r) {
  DwgViewportEntityHeader entry;
  // The shorter head of later families would leave two bits unread here, and flag_1 would be taken
  // from the wrong place.
  keep_entry_head(entry, read_full_entry_head(r));
  entry.flag_1 = r.data.read_bit();
  for (Handle& h : entry.handles) h = r.read_handle();
  return entry;
}

}  // namespace zaruziru
