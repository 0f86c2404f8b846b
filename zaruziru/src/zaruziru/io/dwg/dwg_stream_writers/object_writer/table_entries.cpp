// The records of the symbol-table entries: one per entry of the LAYER, STYLE, LTYPE, VIEW, UCS,
// VPORT, APPID and DIMSTYLE tables (and before AC1018 the viewport entity headers).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"

#include "zaruziru/io/dwg/little_endian.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// Goes into the xref field of a marked entry; an unmarked one has 0 there.
constexpr std::uint16_t kXrefResolvedIndex = 256;
// Dash texts live in an area of 256 bytes (code page) before AC1021 and 512 bytes (UTF-16) after.
constexpr std::size_t kLegacyTextArea = 256;
// Either area has room for 256 units, of one byte or of two, terminators included.
constexpr std::size_t kUnicodeTextArea = 512;

// Decides which of the caller's flags reach the file: Plain replaces them all, Layer keeps only
// the dependent flag, Full keeps the three as given.
enum class HeadForm { Plain, Layer, Full };

struct HeadFlags {
  bool referenced = false;
  bool xref_resolved = false;
  bool xref_dependent = false;
};

// Comes right after write_common_object_data and before the entry's own fields, since it appends
// the name and flags to the record in progress.
void write_entry_head(DwgObjectWriter& w, std::string_view name, Handle handle, HeadForm form, HeadFlags flags) {
  w.note_if_handle_taken(handle, "table entry", name);
  BitWriter& data = w.record().data;
  w.write_text(name, handle);
  // Other programs' files before AC1021 set the 64-flag of every LAYER, STYLE, LTYPE and APPID
  // entry (and of every block record); those kinds keep no flag of their own to write instead.
  if (form == HeadForm::Plain) flags = {.referenced = true};
  if (form == HeadForm::Layer) {
    flags.referenced = true;
    flags.xref_resolved = false;
  }
  // Before R2007 the flags take three fields; from it a single short remains. A Full entry that is
  // only referenced gives 1, 0, 0 in the old form and just 0 in the new one, where the referenced
  // flag has no place.
  if (before(w.family(), R2007)) {
    data.write_bit(flags.referenced);
    data.write_bit_short(flags.xref_resolved ? kXrefResolvedIndex : 0);
    data.write_bit(flags.xref_dependent);
  } else {
    // For a layer the resolved flag was cleared above, so the dependent flag alone decides. A Full
    // entry is marked by either flag, a Plain one by neither.
    const bool marked = form == HeadForm::Layer ? flags.xref_dependent : flags.xref_resolved || flags.xref_dependent;
    data.write_bit_short(marked ? kXrefResolvedIndex : 0);
  }
}

}  // namespace

// The items of the "AnnotativeData" block: 28 bytes before AC1021, 41 from it.
std::uint16_t layer_flag_word(const Layer& layer) {
  // Five switches fill bits 0 to 4 and the line weight index starts at bit 5. A frozen, locked,
  // plotting layer with index 5 gives 1 + 8 + 16 + 160 = 185. The index is widened to unsigned
  // before the shift.
  const unsigned flags = (layer.frozen ? 1u : 0u) | (layer.off ? 2u : 0u) | (layer.frozen_in_new_viewports ? 4u : 0u) |
                         (layer.locked ? 8u : 0u) | (layer.plot ? 16u : 0u) |
                         (unsigned{line_weight_to_dwg_index(layer.line_weight)} << 5);
  return static_cast<std::uint16_t>(flags);
}

// Builds the block's items as raw bytes. A code byte leads each item: 0 before the name, 70 before
// each 16-bit value; the pairs 2, 0 and 2, 1 enclose the two values. Only the name's form depends
// on the version, which accounts for the whole difference between 28 and 41 bytes.
std::vector<std::uint8_t> annotative_data_payload(bool unicode, std::int16_t flag, std::uint16_t code_page) {
  constexpr std::string_view kName = "AnnotativeData";
  std::vector<std::uint8_t> out;
  out.push_back(0);
  if (unicode) {
    // The length counts UTF-16 units, 14 here, not bytes. The name is plain ASCII, so each char
    // widens directly to one unit.
    append_u16le(out, static_cast<std::uint16_t>(kName.size()));
    for (char c : kName) append_u16le(out, static_cast<std::uint16_t>(c));
  } else {
    // The older form has a one-byte length and then the code page with its high byte first, unlike
    // the other 16-bit values here: page 30 is written as 0, 30.
    out.push_back(static_cast<std::uint8_t>(kName.size()));
    out.push_back(static_cast<std::uint8_t>(code_page >> 8));
    out.push_back(static_cast<std::uint8_t>(code_page & 0xFF));
    out.insert(out.end(), kName.begin(), kName.end());
  }
  out.insert(out.end(), {2, 0, 70});
  append_u16le(out, 1);
  out.push_back(70);
  append_u16le(out, static_cast<std::uint16_t>(flag));
  out.insert(out.end(), {2, 1});
  return out;
}

namespace {

// Text styles and dimension styles share this. The block is filed under its application's handle,
// so a drawing without the AcadAnnotative entry gets none, even for an annotative style.
std::optional<RawExtendedDataBlock> annotative_entry(const DwgObjectWriter& w, bool annotative) {
  if (!annotative) return std::nullopt;
  const AppId* app = w.document().app_ids.get("AcadAnnotative");
  if (!app) return std::nullopt;
  // The code page matters only to the form before AC1021; the payload builder ignores it when it
  // writes UTF-16.
  return RawExtendedDataBlock{app->handle,
                              annotative_data_payload(w.version() >= CadVersion::AC1021, 1,
                                                      code_page_number_to_write(w.document().header.dwgcodepage, w.document().header.dwg_code_page_number))};
}

// Gives the layer's transparency as an extended data block, or nothing when the application is not
// registered. A layer at 0 gets a block only if the document already stores one for it, and that
// block then carries the value 0.
std::optional<RawExtendedDataBlock> transparency_entry(const DwgObjectWriter& w, const Layer& layer) {
  const Document& d = w.document();
  const AppId* app = d.app_ids.get("AcCmTransparency");
  if (!app) return std::nullopt;
  bool stored = false;
  if (const auto it = d.object_eed.find(layer.handle); it != d.object_eed.end())
    stored = std::any_of(it->second.begin(), it->second.end(),
                         [&](const RawExtendedDataBlock& b) { return b.application == app->handle; });
  if (!stored && layer.transparency == 0) return std::nullopt;
  // The file holds the complement of the document's value, with a marker in the top byte. A
  // transparency of 127 gives 0x02000080, written after the code byte 71 as 80 00 00 02, lowest
  // byte first. Zero is written as plain 0 without the marker.
  const std::uint32_t value = layer.transparency == 0 ? 0 : 0x02000000u | (255u - layer.transparency);
  std::vector<std::uint8_t> bytes{71};
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return RawExtendedDataBlock{app->handle, std::move(bytes)};
}

// Layers name their linetype, while the file refers to it by handle. An unknown name gives a null
// handle, which still fills its place in the handle list.
Handle linetype_handle(const Document& d, std::string_view name) {
  const LineType* lt = d.linetypes.get(name);
  return lt ? lt->handle : Handle{};
}

// The optional block is a local handed on by pointer, so it has to live until the record is
// finished. Data and handles go to separate streams; each must keep its own order, but the two may
// be interleaved in the code.
void write_layer(DwgObjectWriter& w, const Layer& layer, Handle table) {
  const auto extra = transparency_entry(w, layer);
  w.write_common_object_data(dwg::object_kind::kLayer, layer.handle, table, {}, std::nullopt, extra ? &*extra : nullptr);
  write_entry_head(w, layer.name, layer.handle, HeadForm::Layer, {false, false, layer.xref_dependent});
  BitWriter& data = w.record().data;
  BitWriter& handles = w.record().handles;
  // R13 stores four separate bits, with no place for the plot switch or line weight; later
  // families store the packed word.
  if (w.family() == R13) {
    data.write_bit(layer.frozen);
    data.write_bit(layer.off);
    data.write_bit(layer.frozen_in_new_viewports);
    data.write_bit(layer.locked);
  } else {
    data.write_bit_short(static_cast<std::int16_t>(layer_flag_word(layer)));
  }
  data.write_cmc_color(layer.color);
  // Handles have no labels and are known by position, so a null one must still be written to keep
  // those after it in place.
  handles.write_handle(5, Handle{});
  if (since(w.family(), R2000)) handles.write_handle(5, layer.plot_style_handle);
  // A material that will not itself be written is replaced by a null handle, so that the file
  // holds no reference to a missing object.
  if (since(w.family(), R2007))
    handles.write_handle(5, w.object_is_writable(layer.material_handle) ? layer.material_handle : Handle{});
  handles.write_handle(5, linetype_handle(w.document(), layer.linetype));
  // This gate compares the exact version, not the family, and the handle it adds comes after the
  // linetype.
  if (w.version() >= CadVersion::AC1027)
    handles.write_handle(5, w.object_is_writable(layer.further_handle) ? layer.further_handle : Handle{});
  w.finish_record(layer.handle);
}

void write_text_style(DwgObjectWriter& w, const TextStyle& style, Handle table) {
  const auto extra = annotative_entry(w, style.annotative);
  w.write_common_object_data(dwg::object_kind::kStyle, style.handle, table, {}, std::nullopt, extra ? &*extra : nullptr);
  write_entry_head(w, style.name, style.handle, HeadForm::Plain, {});
  BitWriter& data = w.record().data;
  data.write_bit(style.is_shape_file);
  data.write_bit(style.is_vertical);
  data.write_bit_double(style.height);
  data.write_bit_double(style.width_factor);
  // The document keeps the style's angle in degrees; the file keeps radians.
  data.write_bit_double(style.oblique_angle * (std::numbers::pi / 180.0));
  // Bits 2 and 4 are dropped from the kept flags and rebuilt from the two booleans, which
  // therefore win over them. Kept flags of 6 with only backward set give 2; other bits pass
  // through.
  std::uint8_t generation = static_cast<std::uint8_t>(style.generation_flags & ~6);
  if (style.backward) generation |= 2;
  if (style.upside_down) generation |= 4;
  data.write_byte(generation);
  // A last height that is no height (0, negative or NaN) is written as the default 2.5.
  data.write_bit_double(style.last_height > 0.0 ? style.last_height : 2.5);
  w.write_text(style.font_file, style.handle);
  w.write_text(style.big_font_file, style.handle);
  w.record().handles.write_handle(5, Handle{});
  w.finish_record(style.handle);
}

// Writes the elements in one pass while collecting their texts in a side buffer. The buffer can go
// out only after the last element, since each element carries its text's offset and the offsets
// come from filling the buffer.
void write_linetype(DwgObjectWriter& w, const LineType& lt, Handle table) {
  w.write_common_object_data(dwg::object_kind::kLtype, lt.handle, table, {}, std::nullopt);
  write_entry_head(w, lt.name, lt.handle, HeadForm::Plain, {});
  BitWriter& data = w.record().data;
  w.write_text(lt.description, lt.handle);
  data.write_bit_double(lt.pattern_length);
  data.write_byte(static_cast<std::uint8_t>(lt.alignment));
  std::size_t count = lt.elements.size();
  // The count is a single byte, so 256 elements would wrap to 0. The capped count also drives both
  // loops below, which keeps elements and style handles equal in number.
  if (count > 255) {
    w.note(lt.handle, fmt::format("a linetype of {} elements keeps its first 255", count));
    count = 255;
  }
  data.write_byte(static_cast<std::uint8_t>(count));

  const bool unicode = since(w.family(), R2007);
  const std::size_t area_size = unicode ? kUnicodeTextArea : kLegacyTextArea;
  // The area has a fixed size and starts as zeros, so the part no text reaches is zero padding.
  std::vector<std::uint8_t> area(area_size, 0);
  // AC1012 and AC1014 files keep the first text at offset 1, later ones at 0.
  std::size_t used = w.family() == R13 ? 1 : 0;
  bool any_text = false;
  for (std::size_t i = 0; i < count; ++i) {
    const LineTypeElement& e = lt.elements[i];
    // This field has two uses: the shape number for a shape, and the byte offset into the text
    // area for a text. It stays 0 for a plain dash.
    std::uint16_t shape_code = e.shape() ? static_cast<std::uint16_t>(e.shape()->shape_number) : 0;
    std::uint16_t flags = static_cast<std::uint16_t>(e.type_flags());
    if (const LineTypeText* t = e.text()) {
      // A text element gives the record its area, whether or not its text fits. An empty text is
      // stored too (its terminator alone), so that its offset reads as empty rather than as the
      // text at offset 0.
      any_text = true;
      // The text goes into the area at the next free place; one that does not fit is left out.
      std::vector<std::uint8_t> bytes;
      if (unicode) {
        // Each unit goes out low byte first, and the terminator is a whole zero unit, so it takes
        // two bytes.
        for (char16_t unit : to_utf16(t->text)) append_u16le(bytes, unit);
        bytes.insert(bytes.end(), {0, 0});
      } else {
        bool whole = true;
        const std::string encoded = data.legacy_bytes(t->text, whole);
        bytes.assign(encoded.begin(), encoded.end());
        bytes.push_back(0);
      }
      // The size includes the terminator, and a text may end exactly at the area's end. A
      // three-letter text in a one-byte code page takes 4 bytes: the first starts at 0 and the
      // next at 4, or at 1 and 5 in the R13 family.
      if (used + bytes.size() <= area_size) {
        shape_code = static_cast<std::uint16_t>(used);
        std::copy(bytes.begin(), bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(used));
        used += bytes.size();
      } else {
        w.note(lt.handle, "a linetype text beyond the text area was left out");
        // Clearing bit 2 stops the element from claiming a text while its dash, offsets and scale
        // are still written. The fill position has not moved, so a later, shorter text can still
        // be stored.
        flags = static_cast<std::uint16_t>(flags & ~2u);
      }
    }
    data.write_bit_double(e.dash_length);
    data.write_bit_short(static_cast<std::int16_t>(shape_code));
    data.write_raw_double(e.offset_x);
    data.write_raw_double(e.offset_y);
    data.write_bit_double(e.scale);
    data.write_bit_double(e.rotation);
    data.write_bit_short(static_cast<std::int16_t>(flags));
  }
  // Before R2007 the area is part of every linetype record, even one without texts. From R2007 it
  // appears only when some element has a text, and writing it otherwise would add 512 bytes that
  // no element's flags announce.
  if (!unicode || any_text) data.write_bytes(area);
  BitWriter& handles = w.record().handles;
  handles.write_handle(5, Handle{});
  // One handle per written element, null ones included, so that the position alone pairs a style
  // with its element.
  for (std::size_t i = 0; i < count; ++i) handles.write_handle(5, lt.elements[i].style_handle);
  w.finish_record(lt.handle);
}

// The run of fields that VIEW and VPORT records share. Both callers place it directly after the
// entry head and append their own fields, so a change here alters both kinds of record.
void write_view_geometry(DwgObjectWriter& w, double height, double width, Vector2 center, const Vector3& target,
                         const Vector3& direction, double twist, double lens, double front, double back,
                         std::array<bool, 4> modes, std::uint8_t render_mode, bool default_lighting,
                         std::int16_t lighting_type, double brightness, double contrast, const Color& ambient) {
  BitWriter& data = w.record().data;
  data.write_bit_double(height);
  data.write_bit_double(width);
  data.write_raw_point2(center.x, center.y);
  data.write_3bit_double(target);
  data.write_3bit_double(direction);
  data.write_bit_double(twist);
  data.write_bit_double(lens);
  data.write_bit_double(front);
  data.write_bit_double(back);
  for (bool m : modes) data.write_bit(m);
  // Later families only add fields at the end of the run: the render mode from R2000, then the
  // lighting group from R2007.
  if (since(w.family(), R2000)) data.write_byte(render_mode);
  if (since(w.family(), R2007)) {
    data.write_bit(default_lighting);
    data.write_byte(static_cast<std::uint8_t>(lighting_type));
    data.write_bit_double(brightness);
    data.write_bit_double(contrast);
    data.write_cmc_color(ambient);
  }
}

// A view's UCS is optional, and its bit governs two streams: the axes in the data and the two UCS
// handles further down. Both tests must stay the same, or a reader would take the wrong number of
// handles.
void write_view(DwgObjectWriter& w, const View& v, Handle table) {
  w.write_common_object_data(dwg::object_kind::kView, v.handle, table, {}, std::nullopt);
  write_entry_head(w, v.name, v.handle, HeadForm::Full, {v.referenced, v.xref_resolved, v.xref_dependent});
  write_view_geometry(w, v.height, v.width, v.center, v.target, v.direction, v.twist, v.lens_length, v.front_clip,
                      v.back_clip, {v.perspective, v.front_clipping, v.back_clipping, v.front_clip_not_at_eye},
                      v.render_mode, v.default_lighting, v.default_lighting_type, v.brightness, v.contrast,
                      v.ambient_color);
  BitWriter& data = w.record().data;
  BitWriter& handles = w.record().handles;
  data.write_bit(v.paper_space);
  if (since(w.family(), R2000)) {
    data.write_bit(v.has_ucs);
    if (v.has_ucs) {
      data.write_3bit_double(v.ucs_origin);
      data.write_3bit_double(v.ucs_x_axis);
      data.write_3bit_double(v.ucs_y_axis);
      data.write_bit_double(v.ucs_elevation);
      data.write_bit_short(v.ucs_ortho_type);
    }
  }
  if (since(w.family(), R2007)) data.write_bit(v.camera_plottable);
  handles.write_handle(5, v.xref_block_handle);
  // These three handles use three different reference codes, 4, 5 and 3, so they cannot share one
  // loop.
  if (since(w.family(), R2007)) {
    handles.write_handle(4, v.background_handle);
    handles.write_handle(5, v.visual_style_handle);
    handles.write_handle(3, v.sun_handle);
  }
  // The base UCS comes before the named one here; write_vport has them the other way round.
  if (since(w.family(), R2000) && v.has_ucs) {
    handles.write_handle(5, v.base_ucs_handle);
    handles.write_handle(5, v.named_ucs_handle);
  }
  // Needs the same family as the group above but stands after the UCS handles, so the two blocks
  // cannot be merged.
  if (since(w.family(), R2007)) handles.write_handle(4, v.live_section_handle);
  w.finish_record(v.handle);
}

// The origin and both axes are in every version. From R2000 the data gains the elevation and two
// short values, and the handle stream two more handles after the xref block.
void write_ucs(DwgObjectWriter& w, const Ucs& u, Handle table) {
  w.write_common_object_data(dwg::object_kind::kUcs, u.handle, table, {}, std::nullopt);
  write_entry_head(w, u.name, u.handle, HeadForm::Full, {u.referenced, u.xref_resolved, u.xref_dependent});
  BitWriter& data = w.record().data;
  BitWriter& handles = w.record().handles;
  data.write_3bit_double(u.origin);
  data.write_3bit_double(u.x_axis);
  data.write_3bit_double(u.y_axis);
  if (since(w.family(), R2000)) {
    data.write_bit_double(u.elevation);
    data.write_bit_short(u.ortho_type);
    data.write_bit_short(u.ortho_origin_type);
  }
  handles.write_handle(5, u.xref_block_handle);
  if (since(w.family(), R2000)) {
    handles.write_handle(5, u.base_ucs_handle);
    handles.write_handle(5, u.second_ucs_handle);
  }
  w.finish_record(u.handle);
}

// The "*Active" viewport as saved: when its view shows none of the model-space extents, it is
// zoomed to them, so that the drawing opens on its content. Only the saved copy changes.
VPort active_view_as_saved(const VPort& stored, const std::optional<BoundingBox3>& extents) {
  // The name must match exactly, case included. Every other viewport, and any drawing without
  // extents, is saved unchanged.
  if (stored.name != "*Active" || !extents) return stored;
  const double x0 = extents->min.x, y0 = extents->min.y, x1 = extents->max.x, y1 = extents->max.y;
  // A ratio of 0, a negative one or NaN counts as 1, which keeps the division by it further down
  // meaningful.
  const double a = stored.aspect_ratio > 0.0 ? stored.aspect_ratio : 1.0;
  // Half the view's height, taken without its sign so that the overlap test gets a proper range.
  const double h = std::abs(stored.height) / 2.0;
  const double s = std::sin(stored.twist);
  const double c = std::cos(stored.twist);
  // The centre is in the view's twisted plane; this turns it back by the twist and adds the target
  // to get a drawing point. With a twist of 90 degrees, a centre of (10, 0) and the target at the
  // origin, the point is (0, -10).
  const double wx = c * stored.center.x + s * stored.center.y + stored.target.x;
  const double wy = c * stored.center.y - s * stored.center.x + stored.target.y;
  // Tests whether two upright boxes overlap, and touching edges count. With extents from x 0 to
  // 100, a view centred at 150 with half width 40 starts at 110 and shows nothing. A NaN in the
  // view makes a comparison false, so such a view is zoomed too.
  if (x0 <= wx + a * h && x1 >= wx - a * h && y0 <= wy + h && y1 >= wy - h) return stored;
  VPort v = stored;
  // The height must hold the extents both ways, so their width is divided by the aspect ratio
  // first. Extents of 200 by 50 at ratio 2 need max(50, 100) = 100, and the margin of a tenth
  // makes it 110, which is 220 wide.
  const double widest = std::max(y1 - y0, (x1 - x0) / a);
  double height = (std::isnan(widest) ? y1 - y0 : widest) * 1.1;
  // Extents of a single point give 0 here. The negated test also catches NaN, which a plain
  // comparison with 0 would let through.
  if (!(height > 0.0)) height = 10.0;
  v.height = height;
  // With the target at the origin, the centre alone has to carry the whole position.
  v.target = Vector3{};
  const double mx = (x0 + x1) / 2.0;
  const double my = (y0 + y1) / 2.0;
  // Turns the middle of the extents into the view's plane, the reverse of the rotation above: at
  // 90 degrees the point (0, -10) gives the centre (10, 0).
  v.center = Vector2{c * mx - s * my, s * mx + c * my};
  return v;
}

// Everything is written from the adjusted copy, so the document's viewport stays as it was.
void write_vport(DwgObjectWriter& w, const VPort& stored, Handle table) {
  const VPort v = active_view_as_saved(stored, w.model_extents());
  w.write_common_object_data(dwg::object_kind::kVport, v.handle, table, {}, std::nullopt);
  write_entry_head(w, v.name, v.handle, HeadForm::Full, {v.referenced, v.xref_resolved, v.xref_dependent});
  // Picks the four modes out of the packed word. Bit 8 is skipped because the VPORT record keeps
  // it further on, after the two corners. A view mode of 25 sets the first and fourth modes here
  // and the bit for 8 later.
  const std::array<bool, 4> modes{(v.view_mode & 1) != 0, (v.view_mode & 2) != 0, (v.view_mode & 4) != 0,
                                  (v.view_mode & 16) != 0};
  // The document keeps height and aspect ratio, while the record wants a width, so the width
  // follows any height set by the zoom.
  write_view_geometry(w, v.height, v.height * v.aspect_ratio, v.center, v.target, v.direction, v.twist,
                      v.lens_length, v.front_clip, v.back_clip, modes, v.render_mode, v.default_lighting,
                      v.default_lighting_type, v.brightness, v.contrast, v.ambient_color);
  BitWriter& data = w.record().data;
  BitWriter& handles = w.record().handles;
  data.write_raw_point2(v.lower_left.x, v.lower_left.y);
  data.write_raw_point2(v.upper_right.x, v.upper_right.y);
  data.write_bit((v.view_mode & 8) != 0);  // UCS follow
  data.write_bit_short(v.circle_sides);
  data.write_bit(v.fast_zoom);
  data.write_bit(v.ucs_icon_on);
  data.write_bit(v.ucs_icon_at_origin);
  data.write_bit(v.grid_on);
  data.write_raw_point2(v.grid_spacing.x, v.grid_spacing.y);
  data.write_bit(v.snap_on);
  data.write_bit(v.snap_style);
  data.write_bit_short(v.snap_isopair);
  data.write_bit_double(v.snap_rotation);
  data.write_raw_point2(v.snap_base.x, v.snap_base.y);
  data.write_raw_point2(v.snap_spacing.x, v.snap_spacing.y);
  // Unlike a view, a viewport writes its UCS fields unconditionally from R2000; ucs_per_viewport
  // is stored as data and leaves nothing out.
  if (since(w.family(), R2000)) {
    data.write_bit(v.unnamed_flag);
    data.write_bit(v.ucs_per_viewport);
    data.write_3bit_double(v.ucs_origin);
    data.write_3bit_double(v.ucs_x_axis);
    data.write_3bit_double(v.ucs_y_axis);
    data.write_bit_double(v.elevation);
    data.write_bit_short(v.ortho_type);
  }
  if (since(w.family(), R2007)) {
    data.write_bit_short(v.grid_flags);
    data.write_bit_short(v.grid_major);
  }
  handles.write_handle(5, v.xref_block_handle);
  if (since(w.family(), R2007)) {
    handles.write_handle(4, v.background_handle);
    handles.write_handle(5, v.visual_style_handle);
    handles.write_handle(3, v.sun_handle);
  }
  // Both handles are present whatever the flags say, with the named UCS first, the reverse of the
  // order in write_view.
  if (since(w.family(), R2000)) {
    handles.write_handle(5, v.named_ucs_handle);
    handles.write_handle(5, v.base_ucs_handle);
  }
  w.finish_record(v.handle);
}

// APPID names keep only the characters a DWG application name may hold: no control characters (C0,
// DEL and C1) and none of " * , / : ; < = > ? \ ` |. Letters beyond ASCII stay.
std::string filtered_app_name(std::string_view name) {
  // Works on UTF-8 bytes and drops what it refuses without putting anything in its place, so "A*B"
  // becomes "AB". A name made only of refused characters comes out empty.
  constexpr std::string_view kRefused = "\"*,/:;<=>?\\`|";
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The byte is compared as unsigned: where char is signed, every byte from 0x80 up would be
    // negative, fall below 0x20, and take all letters beyond ASCII with it.
    if (c < 0x20 || c == 0x7F || kRefused.find(static_cast<char>(c)) != std::string_view::npos) continue;
    // U+0080 to U+009F: C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      // Skips the second byte of the pair as well; left alone, it would stay in the name as a
      // broken UTF-8 sequence.
      ++i;
      continue;
    }
    // Other characters led by C2 arrive here byte by byte. The degree sign, C2 B0, fails both
    // tests on each byte and is kept whole.
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The filter acts only on the name being written; the entry in the document keeps its own. After
// the head, the record has just a zero byte and a null handle.
void write_app_id(DwgObjectWriter& w, const AppId& app, Handle table) {
  w.write_common_object_data(dwg::object_kind::kAppid, app.handle, table, {}, std::nullopt);
  write_entry_head(w, filtered_app_name(app.name), app.handle, HeadForm::Plain, {});
  w.record().data.write_byte(0);
  w.record().handles.write_handle(5, Handle{});
  w.finish_record(app.handle);
}

// The index names a slot in true_colors: 0 to 2 for dimclrd, dimclre and dimclrt, 3 for the text
// fill. A true colour there wins, and the index colour is used only when the slot is empty.
// Callers must pass a slot and a number that belong together.
Color dimension_color(const DimStyle& s, std::size_t i, std::int16_t number) {
  if (s.true_colors[i]) return *s.true_colors[i];
  return Color::from_aci(number);
}

// The R13 family and the later ones order the same settings differently, so each has its own
// branch. The closing bit and the handles after it are common to both. Fields have no tags in the
// file: moving one line changes the meaning of every value after it.
void write_dim_style(DwgObjectWriter& w, const DimStyle& s, Handle table) {
  const auto extra = annotative_entry(w, s.annotative);
  w.write_common_object_data(dwg::object_kind::kDimstyle, s.handle, table, {}, std::nullopt, extra ? &*extra : nullptr);
  write_entry_head(w, s.name, s.handle, HeadForm::Full, {s.referenced, s.xref_resolved, s.xref_dependent});
  BitWriter& d = w.record().data;
  BitWriter& handles = w.record().handles;
  // Keeps the low 8 bits. R13 stores many of these settings in whole bytes where later families
  // use bit shorts, so the helper serves that branch alone.
  const auto byte = [&](std::int16_t v) { d.write_byte(static_cast<std::uint8_t>(v)); };
  if (w.family() == R13) {
    for (bool b : {s.dimtol, s.dimlim, s.dimtih, s.dimtoh, s.dimse1, s.dimse2, s.dimalt, s.dimtofl, s.dimsah, s.dimtix,
                   s.dimsoxd})
      d.write_bit(b);
    byte(s.dimaltd);
    byte(s.dimzin);
    d.write_bit(s.dimsd1);
    d.write_bit(s.dimsd2);
    byte(s.dimtolj);
    byte(s.dimjust);
    byte(s.dimfit);
    d.write_bit(s.dimupt);
    byte(s.dimtzin);
    byte(s.dimaltz);
    byte(s.dimalttz);
    byte(s.dimtad);
    for (std::int16_t v : {s.dimunit, s.dimaunit, s.dimdec, s.dimtdec, s.dimaltu, s.dimalttd}) d.write_bit_short(v);
    for (double v : {s.dimscale, s.dimasz, s.dimexo, s.dimdli, s.dimexe, s.dimrnd, s.dimdle, s.dimtp, s.dimtm, s.dimtxt,
                     s.dimcen, s.dimtsz, s.dimaltf, s.dimlfac, s.dimtvp, s.dimtfac, s.dimgap})
      d.write_bit_double(v);
    // R13 names the arrow blocks as text in the data. Later families refer to them by handle,
    // which is why the handle section skips them for R13.
    for (const std::string* t : {&s.dimpost, &s.dimapost, &s.dimblk_name, &s.dimblk1_name, &s.dimblk2_name})
      w.write_text(*t, s.handle);
    d.write_cmc_color(dimension_color(s, 0, s.dimclrd));
    d.write_cmc_color(dimension_color(s, 1, s.dimclre));
    d.write_cmc_color(dimension_color(s, 2, s.dimclrt));
  } else {
    w.write_text(s.dimpost, s.handle);
    w.write_text(s.dimapost, s.handle);
    for (double v : {s.dimscale, s.dimasz, s.dimexo, s.dimdli, s.dimexe, s.dimrnd, s.dimdle, s.dimtp, s.dimtm})
      d.write_bit_double(v);
    // The additions of R2007 and R2010 sit at several points among the older fields, not at the
    // end, so each needs its own test in place.
    if (since(w.family(), R2007)) {
      d.write_bit_double(s.dimfxl);
      // Readers take a jog angle only from 5 to 90 degrees.
      constexpr double kLowestJog = 0.0872665;
      constexpr double kHighestJog = 1.5708;
      // The test is negated so that NaN goes to the lower limit too. An angle of 0 is written as
      // 0.0872665, one of 2.0 as 1.5708, and 0.7854 passes unchanged.
      d.write_bit_double(!(s.dimjogang >= kLowestJog) ? kLowestJog : std::min(s.dimjogang, kHighestJog));
      d.write_bit_short(s.dimtfill);
      d.write_cmc_color(dimension_color(s, 3, s.dimtfillclr));
    }
    for (bool b : {s.dimtol, s.dimlim, s.dimtih, s.dimtoh, s.dimse1, s.dimse2}) d.write_bit(b);
    d.write_bit_short(s.dimtad);
    d.write_bit_short(s.dimzin);
    d.write_bit_short(s.dimazin);
    if (since(w.family(), R2007)) d.write_bit_short(s.dimarcsym);
    for (double v : {s.dimtxt, s.dimcen, s.dimtsz, s.dimaltf, s.dimlfac, s.dimtvp, s.dimtfac, s.dimgap, s.dimaltrnd})
      d.write_bit_double(v);
    d.write_bit(s.dimalt);
    d.write_bit_short(s.dimaltd);
    d.write_bit(s.dimtofl);
    d.write_bit(s.dimsah);
    d.write_bit(s.dimtix);
    d.write_bit(s.dimsoxd);
    d.write_cmc_color(dimension_color(s, 0, s.dimclrd));
    d.write_cmc_color(dimension_color(s, 1, s.dimclre));
    d.write_cmc_color(dimension_color(s, 2, s.dimclrt));
    for (std::int16_t v : {s.dimadec, s.dimdec, s.dimtdec, s.dimaltu, s.dimalttd, s.dimaunit, s.dimfrac, s.dimlunit,
                           s.dimdsep, s.dimtmove, s.dimjust})
      d.write_bit_short(v);
    d.write_bit(s.dimsd1);
    d.write_bit(s.dimsd2);
    for (std::int16_t v : {s.dimtolj, s.dimtzin, s.dimaltz, s.dimalttz}) d.write_bit_short(v);
    d.write_bit(s.dimupt);
    d.write_bit_short(s.dimatfit);
    if (since(w.family(), R2007)) d.write_bit(s.dimfxlon);
    // The second unit of the alternate and the primary dimension comes in pairs, a number and then
    // its text, in the middle of the record and ahead of the two line weights.
    if (since(w.family(), R2010)) {
      d.write_bit(s.dimtxtdirection);
      d.write_bit_double(s.dimaltmzf);
      w.write_text(s.dimaltmzs, s.handle);
      d.write_bit_double(s.dimmzf);
      w.write_text(s.dimmzs, s.handle);
    }
    d.write_bit_short(s.dimlwd);
    d.write_bit_short(s.dimlwe);
  }
  d.write_bit(false);
  handles.write_handle(5, Handle{});
  handles.write_handle(5, s.dimtxsty);
  // One handle for the leader's block and three for the arrows. All four are written even when
  // null, since the linetype handles after them are found by position.
  if (since(w.family(), R2000)) {
    handles.write_handle(5, s.dimldrblk);
    handles.write_handle(5, s.dimblk);
    handles.write_handle(5, s.dimblk1);
    handles.write_handle(5, s.dimblk2);
  }
  if (since(w.family(), R2007)) {
    handles.write_handle(5, s.dimltype);
    handles.write_handle(5, s.dimltex1);
    handles.write_handle(5, s.dimltex2);
  }
  w.finish_record(s.handle);
}

// Ends with handles to the xref block, the viewport entity and the previous header. The entity is
// referred to with code 4, the other two with code 5.
void write_viewport_entity_header(DwgObjectWriter& w, const ViewportEntityHeader& h, Handle table) {
  w.write_common_object_data(dwg::object_kind::kVpEntHdr, h.handle, table, {}, std::nullopt);
  write_entry_head(w, h.name, h.handle, HeadForm::Full, {h.referenced, h.xref_resolved, h.xref_dependent});
  w.record().data.write_bit(h.flag);
  BitWriter& handles = w.record().handles;
  handles.write_handle(5, h.xref_block_handle);
  handles.write_handle(4, h.viewport_entity_handle);
  handles.write_handle(5, h.previous_header_handle);
  w.finish_record(h.handle);
}

}  // namespace

// Writes each table's entries as separate records, passing the table's own handle as their owner.
// A writer finishes its record before the next one starts, because all of them fill the same
// current record of the DwgObjectWriter.
void write_table_entry_records(DwgObjectWriter& w) {
  const Document& d = w.document();
  const HeaderVariables& hv = d.header;
  (void)hv;
  for (const Layer* e : entries_by_handle(d.layers)) write_layer(w, *e, d.layers.handle);
  for (const TextStyle* e : entries_by_handle(d.text_styles)) write_text_style(w, *e, d.text_styles.handle);
  for (const LineType* e : entries_by_handle(d.linetypes)) write_linetype(w, *e, d.linetypes.handle);
  for (const View* e : entries_by_handle(d.views)) write_view(w, *e, d.views.handle);
  for (const Ucs* e : entries_by_handle(d.ucss)) write_ucs(w, *e, d.ucss.handle);
  for (const VPort* e : entries_by_handle(d.vports)) write_vport(w, *e, d.vports.handle);
  for (const AppId* e : entries_by_handle(d.app_ids)) write_app_id(w, *e, d.app_ids.handle);
  for (const DimStyle* e : entries_by_handle(d.dim_styles)) write_dim_style(w, *e, d.dim_styles.handle);
  // Viewport entity headers have records only before R2004; for later families the document's
  // entries are passed over.
  if (before(w.family(), R2004))
    for (const ViewportEntityHeader* e : entries_by_handle(d.viewport_entity_headers))
      write_viewport_entity_header(w, *e, d.viewport_entity_headers.handle);
}

}  // namespace zaruziru
