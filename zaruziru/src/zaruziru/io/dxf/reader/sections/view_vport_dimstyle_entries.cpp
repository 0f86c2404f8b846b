/*
 * Turns the group-code pairs of VIEW, VPORT and DIMSTYLE table records into View, VPort and
 * DimStyle objects and inserts them into the document. Each public reader hands read_entries a
 * factory for a blank entry, a handler that applies one pair, and a closing step that stores the
 * finished entry. The handlers switch on the group code and write through small setters, which
 * leave the field at its earlier value when the pair's value does not convert. VIEW and DIMSTYLE
 * entries carry extra state beside the object, because some of their data can be settled only by
 * the order of pairs or once the record is complete.
 */
#include <array>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/sections/dimstyle_header_values.hpp"
#include "zaruziru/io/dxf/reader/sections/view_vport_dimstyle_entries.hpp"
#include "zaruziru/io/dxf/reader/sections/table_entry_loop.hpp"

namespace zaruziru {

namespace table_reading {

namespace {

// Text that does not parse as hex digits leaves the target as it was, so a malformed reference
// does not erase a handle that was already set.
void set_handle(Handle& target, const DxfPair& p) {
  if (auto h = Handle::from_hex_digits(p.value_text())) target = *h;
}
void set_double(double& target, const DxfPair& p) {
  if (auto d = p.value.as_double()) target = *d;
}
void set_i16(std::int16_t& target, const DxfPair& p) {
  if (auto v = p.value.as_i16()) target = *v;
}
// Any nonzero integer counts as true, so 1, 2 and -1 all switch the field on.
void set_nonzero(bool& target, const DxfPair& p) {
  if (auto v = p.value.as_i16()) target = *v != 0;
}
// Codes 290-299 carry booleans; a writer that put an integer there is taken as well.
void set_switch(bool& target, const DxfPair& p) {
  // The integer route is tried only when the value does not read as a boolean; if both conversions
  // fail, the target keeps its value.
  if (auto b = p.value.as_bool()) target = *b;
  else set_nonzero(target, p);
}
// Modes 0 to 6 are stored as they are and other integers become 0: 6 stays 6, while 7 and -1 both
// give 0. The range check comes before the cast, which would otherwise wrap -1 to 255.
void set_render_mode(std::uint8_t& target, const DxfPair& p) {
  if (auto v = p.value.as_i16()) target = (*v >= 0 && *v < 7) ? static_cast<std::uint8_t>(*v) : 0;
}
// The pair holds degrees and the field radians, so 90 is stored as about 1.5708.
void set_angle(double& target, const DxfPair& p) {
  if (auto d = p.value.as_double()) target = radians_from_degrees(*d);
}
void set_true_color(Color& target, const DxfPair& p) {
  // The cast to unsigned keeps the bit pattern of the signed 32-bit value.
  if (auto v = p.value.as_i32()) target = Color::from_true_color(static_cast<std::uint32_t>(*v));
}
void set_index_color(Color& target, const DxfPair& p) {
  if (auto v = p.value.as_i16()) target = Color::from_aci(*v);
}
// All three flags are overwritten, so a clear bit resets its flag. With v = 48 (16 + 32),
// dependent and resolved become true and referenced false.
void set_xref_flags(bool& dependent, bool& resolved, bool& referenced, std::int16_t v) {
  dependent = (v & 16) != 0;
  resolved = (v & 32) != 0;
  referenced = (v & 64) != 0;
}

// The codes that VIEW and VPORT entries give the same meaning; false for any other code.
template <class Entry>
bool apply_shared_view_code(Entry& v, const DxfPair& p) {
  // The result tells whether the code belongs here, not whether its value converted: a known code
  // with an unusable value still returns true and is not offered to the caller's own switch. Entry
  // must have every field named below, so adding a case means that both View and VPort need the
  // member. Codes with differing meanings, such as 41 and 72, stay in the separate handlers.
  switch (p.raw_code) {
    case 2: v.name.assign(p.value_text()); return true;
    case 5: set_handle(v.handle, p); return true;
    case 40: set_double(v.height, p); return true;
    case 42: set_double(v.lens_length, p); return true;
    case 43: set_double(v.front_clip, p); return true;
    case 44: set_double(v.back_clip, p); return true;
    // Codes 63 and 421 write the same field, so whichever comes later in the record decides the
    // ambient color.
    case 63: set_index_color(v.ambient_color, p); return true;
    case 141: set_double(v.brightness, p); return true;
    case 142: set_double(v.contrast, p); return true;
    case 281: set_render_mode(v.render_mode, p); return true;
    case 282: set_i16(v.default_lighting_type, p); return true;
    case 292: set_switch(v.default_lighting, p); return true;
    case 332: set_handle(v.background_handle, p); return true;
    case 345: set_handle(v.named_ucs_handle, p); return true;
    case 346: set_handle(v.base_ucs_handle, p); return true;
    case 348: set_handle(v.visual_style_handle, p); return true;
    case 361: set_handle(v.sun_handle, p); return true;
    case 421: set_true_color(v.ambient_color, p); return true;
    default: return false;
  }
}

// ---- VIEW ---------------------------------------------------------------------------------------

struct ViewEntry {
  // This name stands until a code 2 pair replaces it.
  View view{"*Active"};
  // Points of codes 10, 11, 12, 110, 111 and 112.
  std::array<PointAccumulator, 6> points;
};

// Maps a coordinate code to its slot in ViewEntry::points. The last digit picks the point and the
// tens digit the axis, so 11, 21 and 31 all give slot 1. The 110 to 132 range is shifted by three:
// 132 gives 3 + 2 = 5. Code 13 ends in 3 and 40 lies outside both ranges, so neither is a point.
std::optional<std::size_t> view_point_index(std::int32_t code) {
  if (code >= 10 && code <= 32 && code % 10 <= 2) return static_cast<std::size_t>(code % 10);
  if (code >= 110 && code <= 132 && code % 10 <= 2) return static_cast<std::size_t>(3 + code % 10);
  return std::nullopt;
}

CadResult<void> apply_view_pair(DxfSectionReader&, ViewEntry& e, const DxfPair& p) {
  View& v = e.view;
  // Coordinates are only gathered here; finish_view moves them into the view once the record has
  // ended.
  if (auto slot = view_point_index(p.raw_code)) {
    point_axis_of_code(e.points[*slot], p);
    return {};
  }
  if (apply_shared_view_code(v, p)) return {};
  switch (p.raw_code) {
    case 41: set_double(v.width, p); break;
    case 50: set_angle(v.twist, p); break;
    case 70:
      if (auto f = p.value.as_i16()) {
        // Bit 1 belongs to views alone, while the higher bits are the shared reference flags: 17
        // (16 + 1) means paper space and xref dependent.
        v.paper_space = (*f & 1) != 0;
        set_xref_flags(v.xref_dependent, v.xref_resolved, v.referenced, *f);
      }
      break;
    case 71:
      if (auto f = p.value.as_i16()) {
        // Each bit is split into its own flag: 21 (16 + 4 + 1) sets perspective, back clipping and
        // front_clip_not_at_eye, and clears front clipping.
        v.perspective = (*f & 1) != 0;
        v.front_clipping = (*f & 2) != 0;
        v.back_clipping = (*f & 4) != 0;
        v.front_clip_not_at_eye = (*f & 16) != 0;
      }
      break;
    case 72: set_nonzero(v.has_ucs, p); break;
    case 73: set_nonzero(v.camera_plottable, p); break;
    case 79: set_i16(v.ucs_ortho_type, p); break;
    case 146: set_double(v.ucs_elevation, p); break;
    case 334: set_handle(v.live_section_handle, p); break;
    default: break;
  }
  return {};
}

// Copies the gathered points into the view, and so must run before the view is moved into the
// document. A point lacking x or y is skipped and the view keeps its default, so a lone x never
// yields a half-set vector.
void finish_view(ViewEntry& e) {
  auto point = [&](std::size_t i, Vector3& target) {
    const auto& acc = e.points[i];
    // A missing z counts as 0, so a point given as x and y alone is still accepted.
    if (acc.has_xy()) target = Vector3{*acc.x, *acc.y, acc.z.value_or(0.0)};
  };
  // The center is two-dimensional, so a z gathered for slot 0 is dropped.
  if (e.points[0].has_xy()) e.view.center = Vector2{*e.points[0].x, *e.points[0].y};
  point(1, e.view.direction);
  point(2, e.view.target);
  point(3, e.view.ucs_origin);
  point(4, e.view.ucs_x_axis);
  point(5, e.view.ucs_y_axis);
}

// ---- VPORT --------------------------------------------------------------------------------------

CadResult<void> apply_vport_pair(DxfSectionReader&, VPort& v, const DxfPair& p) {
  // Shared codes are taken first; the switch below handles only what differs from VIEW.
  // Coordinates go straight into the fields instead of through accumulators, so an absent axis
  // keeps its default while the others change.
  if (apply_shared_view_code(v, p)) return {};
  switch (p.raw_code) {
    case 10: set_double(v.lower_left.x, p); break;
    case 20: set_double(v.lower_left.y, p); break;
    case 11: set_double(v.upper_right.x, p); break;
    case 21: set_double(v.upper_right.y, p); break;
    case 12: set_double(v.center.x, p); break;
    case 22: set_double(v.center.y, p); break;
    case 13: set_double(v.snap_base.x, p); break;
    case 23: set_double(v.snap_base.y, p); break;
    case 14: set_double(v.snap_spacing.x, p); break;
    case 24: set_double(v.snap_spacing.y, p); break;
    case 15: set_double(v.grid_spacing.x, p); break;
    case 25: set_double(v.grid_spacing.y, p); break;
    case 16: set_double(v.direction.x, p); break;
    case 26: set_double(v.direction.y, p); break;
    case 36: set_double(v.direction.z, p); break;
    case 17: set_double(v.target.x, p); break;
    case 27: set_double(v.target.y, p); break;
    case 37: set_double(v.target.z, p); break;
    case 41: set_double(v.aspect_ratio, p); break;
    case 50: set_angle(v.snap_rotation, p); break;
    case 51: set_angle(v.twist, p); break;
    case 60:
      // Only the low four bits are kept: 18 (16 + 2) is stored as 2.
      if (auto f = p.value.as_i16()) v.grid_flags = static_cast<std::int16_t>(*f & 15);
      break;
    case 61: set_i16(v.grid_major, p); break;
    case 65: set_nonzero(v.ucs_per_viewport, p); break;
    case 70:
      if (auto f = p.value.as_i16()) set_xref_flags(v.xref_dependent, v.xref_resolved, v.referenced, *f);
      break;
    case 71:
      // The view mode stays one number here, cut to its low five bits, where the VIEW handler
      // spreads code 71 over separate flags. A value of 33 (32 + 1) is stored as 1.
      if (auto f = p.value.as_i16()) v.view_mode = static_cast<std::int16_t>(*f & 31);
      break;
    case 72: set_i16(v.circle_sides, p); break;
    case 73: set_nonzero(v.fast_zoom, p); break;
    case 74:
      if (auto f = p.value.as_i16()) {
        // The two bits are independent: 3 sets both flags, 2 sets only ucs_icon_at_origin.
        v.ucs_icon_on = (*f & 1) != 0;
        v.ucs_icon_at_origin = (*f & 2) != 0;
      }
      break;
    case 75: set_nonzero(v.snap_on, p); break;
    case 76: set_nonzero(v.grid_on, p); break;
    case 77: set_nonzero(v.snap_style, p); break;
    case 78: set_i16(v.snap_isopair, p); break;
    case 79: set_i16(v.ortho_type, p); break;
    case 110: set_double(v.ucs_origin.x, p); break;
    case 120: set_double(v.ucs_origin.y, p); break;
    case 130: set_double(v.ucs_origin.z, p); break;
    case 111: set_double(v.ucs_x_axis.x, p); break;
    case 121: set_double(v.ucs_x_axis.y, p); break;
    case 131: set_double(v.ucs_x_axis.z, p); break;
    case 112: set_double(v.ucs_y_axis.x, p); break;
    case 122: set_double(v.ucs_y_axis.y, p); break;
    case 132: set_double(v.ucs_y_axis.z, p); break;
    case 146: set_double(v.elevation, p); break;
    default: break;
  }
  return {};
}

// ---- DIMSTYLE -----------------------------------------------------------------------------------

struct DimStyleEntry {
  DimStyle style{"Standard"};
  // Tells the two uses of code 70 apart: false until the first one with a usable value has been
  // applied.
  bool flags_seen = false;
  // Collects the codes of dimension variables met in the record; it decides at the end whether the
  // drawing's header values are used.
  DimStyleCodes given;
};

// A group code and the dimension style field it sets.
template <class T>
struct FieldCode {
  std::int32_t code;
  // A pointer to member, so one table row can name a field without a style at hand; it is applied
  // as style.*(row.field).
  T DimStyle::*field;
};
using DoubleCode = FieldCode<double>;
using Int16Code = FieldCode<std::int16_t>;
using BoolCode = FieldCode<bool>;
using HandleCode = FieldCode<Handle>;

// The four tables share no code with one another or with the switch in apply_dim_style_pair, so
// their search order does not matter. A new row must keep this true, since the first match wins
// and later tables are not consulted.
constexpr DoubleCode kDimDoubles[] = {
    {40, &DimStyle::dimscale}, {41, &DimStyle::dimasz},   {42, &DimStyle::dimexo},    {43, &DimStyle::dimdli},
    {44, &DimStyle::dimexe},   {45, &DimStyle::dimrnd},   {46, &DimStyle::dimdle},    {47, &DimStyle::dimtp},
    {48, &DimStyle::dimtm},    {49, &DimStyle::dimfxl},   {50, &DimStyle::dimjogang}, {140, &DimStyle::dimtxt},
    {141, &DimStyle::dimcen},  {142, &DimStyle::dimtsz},  {143, &DimStyle::dimaltf},  {144, &DimStyle::dimlfac},
    {145, &DimStyle::dimtvp},  {146, &DimStyle::dimtfac}, {147, &DimStyle::dimgap},   {148, &DimStyle::dimaltrnd},
};

constexpr BoolCode kDimBools[] = {
    {71, &DimStyle::dimtol},   {72, &DimStyle::dimlim},   {73, &DimStyle::dimtih},  {74, &DimStyle::dimtoh},
    {75, &DimStyle::dimse1},   {76, &DimStyle::dimse2},   {170, &DimStyle::dimalt}, {172, &DimStyle::dimtofl},
    {173, &DimStyle::dimsah},  {174, &DimStyle::dimtix},  {175, &DimStyle::dimsoxd}, {281, &DimStyle::dimsd1},
    {282, &DimStyle::dimsd2},  {288, &DimStyle::dimupt},  {290, &DimStyle::dimfxlon},
    {294, &DimStyle::dimtxtdirection}, {295, &DimStyle::dimtxtdirection},
};

constexpr Int16Code kDimInt16s[] = {
    {69, &DimStyle::dimtfill},  {77, &DimStyle::dimtad},    {78, &DimStyle::dimzin},   {79, &DimStyle::dimazin},
    {171, &DimStyle::dimaltd},  {176, &DimStyle::dimclrd},  {177, &DimStyle::dimclre}, {178, &DimStyle::dimclrt},
    {179, &DimStyle::dimadec},  {270, &DimStyle::dimunit},  {271, &DimStyle::dimdec},  {272, &DimStyle::dimtdec},
    {273, &DimStyle::dimaltu},  {274, &DimStyle::dimalttd}, {275, &DimStyle::dimaunit}, {276, &DimStyle::dimfrac},
    {277, &DimStyle::dimlunit}, {278, &DimStyle::dimdsep},  {279, &DimStyle::dimtmove}, {280, &DimStyle::dimjust},
    {283, &DimStyle::dimtolj},  {284, &DimStyle::dimtzin},  {285, &DimStyle::dimaltz}, {286, &DimStyle::dimalttz},
    {287, &DimStyle::dimfit},   {289, &DimStyle::dimatfit}, {371, &DimStyle::dimlwd},  {372, &DimStyle::dimlwe},
};

constexpr HandleCode kDimHandles[] = {
    {340, &DimStyle::dimtxsty}, {341, &DimStyle::dimldrblk}, {342, &DimStyle::dimblk},   {343, &DimStyle::dimblk1},
    {344, &DimStyle::dimblk2},  {345, &DimStyle::dimltype},  {346, &DimStyle::dimltex1}, {347, &DimStyle::dimltex2},
};

// The array length N is deduced, so rows can be added without updating a count. The scan is
// linear, and nullptr means that the table has no such code.
template <class Row, std::size_t N>
const Row* find_code(const Row (&rows)[N], std::int32_t code) {
  for (const auto& r : rows)
    if (r.code == code) return &r;
  return nullptr;
}

// Names, flags and other special codes are settled in the switch, which returns at once; the rest
// is looked up in the field tables. Unknown codes are ignored without an error.
CadResult<void> apply_dim_style_pair(DxfSectionReader& reader, DimStyleEntry& e, const DxfPair& p) {
  DimStyle& s = e.style;
  const std::int32_t c = p.raw_code;
  switch (c) {
    case 2: s.name.assign(p.value_text()); return {};
    case 3: s.dimpost.assign(p.value_text()); return {};
    case 4: s.dimapost.assign(p.value_text()); return {};
    // In this table code 5 carries a block name; the record's own handle comes with code 105.
    case 5: s.dimblk_name.assign(p.value_text()); return {};
    case 6: s.dimblk1_name.assign(p.value_text()); return {};
    case 7: s.dimblk2_name.assign(p.value_text()); return {};
    case 105: set_handle(s.handle, p); return {};
    case 70:
      if (auto f = p.value.as_i16()) {
        // Code 70 has two meanings, told apart by order alone: the first usable one holds the
        // reference flags, later ones the fill color. The pairs 70 = 0 and then 70 = 5 clear the
        // three flags and set dimtfillclr to 5.
        if (!e.flags_seen) {
          set_xref_flags(s.xref_dependent, s.xref_resolved, s.referenced, *f);
          e.flags_seen = true;
        } else {
          s.dimtfillclr = *f;
        }
      }
      return {};
    case 90:
      // Only the low 16 bits of the 32-bit value are kept, so 65538 is stored as 2.
      if (auto v = p.value.as_i32()) s.dimarcsym = static_cast<std::int16_t>(static_cast<std::uint16_t>(*v));
      return {};
    case 1001:
      // Other application names are passed over here. This branch is the one place in the pair
      // handlers that uses the reader and can return an error, which is handed on to the caller.
      if (p.value_text() == "AcadAnnotative") {
        auto annotative = read_table_entry_common(reader, p);
        if (!annotative) return std::unexpected(std::move(annotative.error()));
        s.annotative = *annotative;
      }
      return {};
    default: break;
  }
  if (const auto* r = find_code(kDimDoubles, c)) {
    set_double(s.*(r->field), p);
    // The code is marked even if its value did not convert, so its presence alone counts as a
    // given dimension variable.
    mark_dim_style_code(e.given, c);
  } else if (const auto* b = find_code(kDimBools, c)) {
    set_nonzero(s.*(b->field), p);
    mark_dim_style_code(e.given, c);
  } else if (const auto* i = find_code(kDimInt16s, c)) {
    set_i16(s.*(i->field), p);
    mark_dim_style_code(e.given, c);
  } else if (const auto* h = find_code(kDimHandles, c)) {
    // Handle codes are not marked, nor are those settled in the switch. A record holding only
    // names, flags and handles therefore still counts as having no dimension variables.
    set_handle(s.*(h->field), p);
  }
  return {};
}

}  // namespace

CadResult<void> read_view_table(DxfSectionReader& reader, Document& document) {
  return read_entries(
      reader, document, "VIEW", [] { return ViewEntry{}; }, apply_view_pair,
      [&](DxfSectionReader&, ViewEntry& e) {
        // The points must be settled before the next line moves the view away.
        finish_view(e);
        document.views.insert(std::move(e.view));
      },
      no_between());
}

CadResult<void> read_dim_style_table(DxfSectionReader& reader, Document& document) {
  // The pointer may be null, in which case nothing is tracked. The flag is set before any entry is
  // read, so it holds for an empty table too, and also when reading stops with an error.
  if (reader.dim_styles_without_values) reader.dim_styles_without_values->table_read = true;
  return read_entries(
      reader, document, "DIMSTYLE", [] { return DimStyleEntry{}; }, apply_dim_style_pair,
      [&](DxfSectionReader&, DimStyleEntry& e) {
        // A record without any dimension variable takes the drawing's (a header read later gives
        // them again).
        if (e.given.none()) {
          take_header_dimension_values(e.style, document.header, e.given);
          // The name has to be copied before the style is moved into the document below.
          if (reader.dim_styles_without_values) reader.dim_styles_without_values->names.push_back(e.style.name);
        }
        document.dim_styles.insert(std::move(e.style));
      },
      no_between());
}

}  // namespace table_reading

CadResult<void> read_vport_table(DxfSectionReader& reader, Document& document) {
  // Viewports already in the document are dropped before reading, unlike in the VIEW and DIMSTYLE
  // readers, which add to what is there. If reading then fails, the earlier viewports are not
  // restored.
  document.vports.clear();
  return table_reading::read_entries(
      reader, document, "VPORT", [] { return VPort("*Active"); }, table_reading::apply_vport_pair,
      [&](DxfSectionReader&, VPort& v) { document.vports.insert(std::move(v)); }, table_reading::no_between());
}

}  // namespace zaruziru
