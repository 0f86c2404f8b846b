// The VIEW, VPORT and DIMSTYLE tables. A dimension style writes its variables under their group
// codes, gated by version and, for a few, by their defaults.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/application_blocks.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

// Pairs a group code with the style member written under it. The member type is part of the
// table's type, so a field put into a table of another type does not compile.
template <class T>
struct DimStyleField {
  std::int16_t code;
  T DimStyle::*member;
};

// The tables are cut where the value type changes or where a conditional group has to go in
// between. Groups 49 and 50 follow this one and are written by hand, because they depend on the
// value.
constexpr DimStyleField<double> kLengths[] = {{40, &DimStyle::dimscale}, {41, &DimStyle::dimasz}, {42, &DimStyle::dimexo},
                                      {43, &DimStyle::dimdli},   {44, &DimStyle::dimexe}, {45, &DimStyle::dimrnd},
                                      {46, &DimStyle::dimdle},   {47, &DimStyle::dimtp},  {48, &DimStyle::dimtm}};
// Stops at 147, since group 148 is written just for a rounding other than zero.
constexpr DimStyleField<double> kTextReals[] = {{140, &DimStyle::dimtxt},  {141, &DimStyle::dimcen}, {142, &DimStyle::dimtsz},
                                        {143, &DimStyle::dimaltf}, {144, &DimStyle::dimlfac}, {145, &DimStyle::dimtvp},
                                        {146, &DimStyle::dimtfac}, {147, &DimStyle::dimgap}};
// Members held as bool but written as 16-bit numbers, 0 or 1.
constexpr DimStyleField<bool> kFlags71[] = {{71, &DimStyle::dimtol}, {72, &DimStyle::dimlim}, {73, &DimStyle::dimtih},
                                    {74, &DimStyle::dimtoh}, {75, &DimStyle::dimse1}, {76, &DimStyle::dimse2}};
constexpr DimStyleField<std::int16_t> kInts77[] = {{77, &DimStyle::dimtad}, {78, &DimStyle::dimzin}, {79, &DimStyle::dimazin}};
// A table of one row, so that this bool keeps its place between the integer groups 90 and 171.
constexpr DimStyleField<bool> kFlags170[] = {{170, &DimStyle::dimalt}};
constexpr DimStyleField<std::int16_t> kInts171[] = {{171, &DimStyle::dimaltd}};
constexpr DimStyleField<bool> kFlags172[] = {{172, &DimStyle::dimtofl}, {173, &DimStyle::dimsah}, {174, &DimStyle::dimtix},
                                     {175, &DimStyle::dimsoxd}};
constexpr DimStyleField<std::int16_t> kInts176[] = {{176, &DimStyle::dimclrd}, {177, &DimStyle::dimclre},
                                            {178, &DimStyle::dimclrt}, {179, &DimStyle::dimadec}};
// Starts at 271 because group 270 belongs to versions before AC1015 and is written separately just
// ahead of this table.
constexpr DimStyleField<std::int16_t> kInts271[] = {{271, &DimStyle::dimdec},   {272, &DimStyle::dimtdec},
                                            {273, &DimStyle::dimaltu},  {274, &DimStyle::dimalttd},
                                            {275, &DimStyle::dimaunit}, {276, &DimStyle::dimfrac},
                                            {277, &DimStyle::dimlunit}, {278, &DimStyle::dimdsep},
                                            {279, &DimStyle::dimtmove}, {280, &DimStyle::dimjust}};
constexpr DimStyleField<bool> kFlags281[] = {{281, &DimStyle::dimsd1}, {282, &DimStyle::dimsd2}};
// Ends at 286: groups 287 and 289 depend on the version, so write_dimstyle_table writes them
// itself.
constexpr DimStyleField<std::int16_t> kInts283[] = {{283, &DimStyle::dimtolj}, {284, &DimStyle::dimtzin},
                                            {285, &DimStyle::dimaltz}, {286, &DimStyle::dimalttz}};

// The span takes a table of any length, so one function serves both tables of doubles. In
// s.*f.member the dot binds first: f.member is read, then applied to the style s.
void write_doubles(DxfStreamWriter& w, const DimStyle& s, std::span<const DimStyleField<double>> fields) {
  for (const auto& f : fields) w.write_double(f.code, s.*f.member);
}
void write_flags(DxfStreamWriter& w, const DimStyle& s, std::span<const DimStyleField<bool>> fields) {
  for (const auto& f : fields) w.write_i16(f.code, s.*f.member ? 1 : 0);
}
void write_ints(DxfStreamWriter& w, const DimStyle& s, std::span<const DimStyleField<std::int16_t>> fields) {
  for (const auto& f : fields) w.write_i16(f.code, s.*f.member);
}

using namespace dxf_record_values;

}  // namespace

CadResult<void> DxfSectionWriter::write_view_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::View, document.views.size(), document);
  for (const View& v : document.views) {
    write_entry_frame(DxfTable::View, record_handle(&v, v.handle), v.name, document);
    // Bit 1 marks a paper space view and is joined with the external reference bits, which
    // xref_flags works out in the same way for UCS and VPORT entries.
    w.write_i16(70, static_cast<std::int16_t>((v.paper_space ? 1 : 0) |
                                              xref_flags(v.xref_dependent, v.xref_resolved, v.referenced)));
    w.write_double(40, v.height);
    w.write_point2(10, v.center);
    w.write_double(41, v.width);
    w.write_point3(11, v.direction);
    w.write_point3(12, v.target);
    w.write_double(42, v.lens_length);
    w.write_double(43, v.front_clip);
    w.write_double(44, v.back_clip);
    // The twist is held in radians and written in degrees, so 0.5236 comes out as about 30.
    w.write_double(50, v.twist * kDegreesPerRadian);
    // A perspective view with front clipping writes 1 + 2 = 3. The last bit is 16, not 8, so the
    // values do not follow on without a gap.
    w.write_i16(71, static_cast<std::int16_t>((v.perspective ? 1 : 0) | (v.front_clipping ? 2 : 0) |
                                              (v.back_clipping ? 4 : 0) | (v.front_clip_not_at_eye ? 16 : 0)));
    if (at_least(CadVersion::AC1015)) {
      w.write_i16(72, v.has_ucs ? 1 : 0);
      w.write_i16(281, v.render_mode);
      // Group 72 above announces whether the UCS groups follow, so both must depend on the same
      // field. A view without a UCS writes 0 there and none of these groups.
      if (v.has_ucs) {
        w.write_point3(110, v.ucs_origin);
        w.write_point3(111, v.ucs_x_axis);
        w.write_point3(112, v.ucs_y_axis);
        w.write_double(146, v.ucs_elevation);
        w.write_i16(79, v.ucs_ortho_type);
        write_optional_handle(w, 345, v.named_ucs_handle);
        write_optional_handle(w, 346, v.base_ucs_handle);
      }
    }
    if (at_least(CadVersion::AC1021)) {
      w.write_i16(73, v.camera_plottable ? 1 : 0);
      write_optional_handle(w, 332, v.background_handle);
      write_optional_handle(w, 334, v.live_section_handle);
      // The values are matched by position, so their order must stay that of the parameter's
      // fields; brightness and contrast swapped would still compile if their types agree.
      write_lighting(w, {held(v.visual_style_handle), v.sun_handle, v.default_lighting, v.default_lighting_type,
                         v.brightness, v.contrast, v.ambient_color});
    }
    write_extended_data(w, kept_extended_data(document, v.handle));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

// Entries are written in the order the document holds them and are not merged by name, which
// matters because the tiles of one viewport arrangement share a name.
CadResult<void> DxfSectionWriter::write_vport_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::VPort, document.vports.size(), document);
  for (const VPort& v : document.vports) {
    const Handle handle = record_handle(&v, v.handle);
    write_entry_frame(DxfTable::VPort, handle, v.name, document);
    w.write_i16(70, xref_flags(v.xref_dependent, v.xref_resolved, v.referenced));
    w.write_point2(10, v.lower_left);
    w.write_point2(11, v.upper_right);
    w.write_point2(12, v.center);
    w.write_point2(13, v.snap_base);
    w.write_point2(14, v.snap_spacing);
    w.write_point2(15, v.grid_spacing);
    w.write_point3(16, v.direction);
    w.write_point3(17, v.target);
    w.write_double(40, v.height);
    w.write_double(41, v.aspect_ratio);
    w.write_double(42, v.lens_length);
    w.write_double(43, v.front_clip);
    w.write_double(44, v.back_clip);
    w.write_double(50, v.snap_rotation * kDegreesPerRadian);
    w.write_double(51, v.twist * kDegreesPerRadian);
    // Written as the number stored in the entry, whereas the VIEW table builds its group 71 from
    // separate bools.
    w.write_i16(71, v.view_mode);
    w.write_i16(72, v.circle_sides);
    // Group codes have their meaning per table: 73 is fast zoom here but the plottable camera in a
    // VIEW entry.
    w.write_i16(73, v.fast_zoom ? 1 : 0);
    // Two bits: an icon that is shown and placed at the origin writes 3, one that is just shown
    // writes 1.
    w.write_i16(74, static_cast<std::int16_t>((v.ucs_icon_on ? 1 : 0) | (v.ucs_icon_at_origin ? 2 : 0)));
    w.write_i16(75, v.snap_on ? 1 : 0);
    w.write_i16(76, v.grid_on ? 1 : 0);
    w.write_i16(77, v.snap_style ? 1 : 0);
    w.write_i16(78, v.snap_isopair);
    if (at_least(CadVersion::AC1015)) {
      w.write_i16(281, v.render_mode);
      w.write_i16(65, v.ucs_per_viewport ? 1 : 0);
      // Unlike a view, a viewport has no flag for the presence of a UCS, so from AC1015 on the
      // origin and axes are written without a condition.
      w.write_point3(110, v.ucs_origin);
      w.write_point3(111, v.ucs_x_axis);
      w.write_point3(112, v.ucs_y_axis);
      w.write_i16(79, v.ortho_type);
      w.write_double(146, v.elevation);
      write_optional_handle(w, 345, v.named_ucs_handle);
      write_optional_handle(w, 346, v.base_ucs_handle);
    }
    if (at_least(CadVersion::AC1021)) {
      w.write_i16(60, v.grid_flags);
      w.write_i16(61, v.grid_major);
      write_optional_handle(w, 332, v.background_handle);
      write_lighting(w, {held(v.visual_style_handle), v.sun_handle, v.default_lighting, v.default_lighting_type,
                         v.brightness, v.contrast, v.ambient_color});
    }
    write_extended_data(w, kept_extended_data(document, v.handle));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

namespace {

// The styles the table head names a second time (as the file read named them), those still in the
// drawing.
std::vector<Handle> dim_styles_named_again(const Document& document) {
  // Keeps the order of the stored list and any handle it repeats. If the list is A, B, C and style
  // B has been removed from the drawing, the result is A, C.
  std::vector<Handle> listed;
  for (Handle h : document.dim_style_control_handles)
    if (std::ranges::any_of(document.dim_styles, [h](const DimStyle& s) { return s.handle == h; }))
      listed.push_back(h);
  return listed;
}

// Group 71 of the head: a DXF file's own count (its head may have had none, or a count that differs
// from its list), else the number of styles named again, else the number of styles.
std::optional<std::int16_t> dim_style_head_count(const Document& document, const std::vector<Handle>& listed) {
  if (const auto& read = document.dxf_dim_style_count) {
    // The file read had no count and there is nothing to list, so group 71 is left out, as it was
    // in that file.
    if (!read->present && listed.empty()) return std::nullopt;
    // The count is compared with the full list as read, not with the styles still present. A file
    // with count 5 and 3 handles differs by itself, so 5 is written again, even after a style has
    // been removed.
    if (read->present && read->value != static_cast<std::int16_t>(document.dim_style_control_handles.size()))
      return read->value;
    // The count agreed with its list, or was absent while handles are listed, so it follows the
    // list as it is now: 3 handles of which one style was removed give 2.
    return static_cast<std::int16_t>(listed.size());
  }
  // No DXF count was read. With no handles listed, a drawing of 4 styles writes 4.
  return static_cast<std::int16_t>(listed.empty() ? document.dim_styles.size() : listed.size());
}

}  // namespace

// Besides its entries, this table has a second part in its head: its own marker, a count and the
// listed handles. These must come before the first entry, since write_table_head has just closed
// the common part.
CadResult<void> DxfSectionWriter::write_dimstyle_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::DimStyle, document.dim_styles.size(), document);
  w.write_string(100, "AcDbDimStyleTable");
  const std::vector<Handle> listed = dim_styles_named_again(document);
  // An empty optional means the group is left out, which is not the same as writing a count of 0.
  if (const auto count = dim_style_head_count(document, listed)) w.write_i16(71, *count);
  for (Handle h : listed) w.write_handle(340, h);
  const bool r2000 = at_least(CadVersion::AC1015);
  const bool r2007 = at_least(CadVersion::AC1021);
  for (const DimStyle& s : document.dim_styles) {
    write_entry_frame(DxfTable::DimStyle, record_handle(&s, s.handle), s.name, document);
    // Bits 16, 32 and 64: a style that depends on an external reference, is resolved and is
    // referenced writes 112.
    w.write_i16(70, static_cast<std::int16_t>((s.xref_dependent ? 16 : 0) | (s.xref_resolved ? 32 : 0) |
                                              (s.referenced ? 64 : 0)));
    // The text <> stands for the measured value alone, which is also what an empty string means,
    // so neither is written.
    if (!s.dimpost.empty() && s.dimpost != "<>") w.write_string(3, s.dimpost);
    if (!s.dimapost.empty()) w.write_string(4, s.dimapost);
    // Before AC1015 arrow blocks are given by name in groups 5 to 7. From AC1015 on they are given
    // by handle in groups 342 to 344 further down.
    if (!r2000) {
      if (!s.dimblk_name.empty()) w.write_string(5, s.dimblk_name);
      if (!s.dimblk1_name.empty()) w.write_string(6, s.dimblk1_name);
      if (!s.dimblk2_name.empty()) w.write_string(7, s.dimblk2_name);
    }
    write_doubles(w, s, kLengths);
    if (s.dimfxl != 1.0) w.write_double(49, s.dimfxl);
    // The exact default of a quarter of pi is left out. Other angles are written in radians and
    // brought into the range of about 5 to 90 degrees, so 2.0 becomes 1.5708.
    if (s.dimjogang != 0.7853981633974483) w.write_double(50, std::clamp(s.dimjogang, 0.0872665, 1.5708));
    write_doubles(w, s, kTextReals);
    if (s.dimaltrnd != 0.0) w.write_double(148, s.dimaltrnd);
    // The fill colour is written just along with a fill mode. Its group 70 was already used for
    // the flags at the start of the entry, so it has to stay directly behind group 69.
    if (r2007 && s.dimtfill != 0) {
      w.write_i16(69, s.dimtfill);
      w.write_i16(70, s.dimtfillclr);
    }
    write_flags(w, s, kFlags71);
    write_ints(w, s, kInts77);
    if (s.dimarcsym != 0) w.write_i32(90, s.dimarcsym);
    write_flags(w, s, kFlags170);
    write_ints(w, s, kInts171);
    write_flags(w, s, kFlags172);
    write_ints(w, s, kInts176);
    if (!r2000) w.write_i16(270, s.dimunit);
    write_ints(w, s, kInts271);
    write_flags(w, s, kFlags281);
    write_ints(w, s, kInts283);
    w.write_i16(288, s.dimupt ? 1 : 0);
    // The fit setting has a different group and a different member on each side of AC1015, so an
    // entry has either 289 or 287 but not both.
    if (r2000) {
      w.write_i16(289, s.dimatfit);
    } else {
      w.write_i16(287, s.dimfit);
    }
    // Written just when the setting is on; an entry without the group means off.
    if (r2007 && s.dimfxlon) w.write_bool(290, true);
    if (at_least(CadVersion::AC1024) && s.dimtxtdirection) w.write_bool(295, true);
    // The text style is not gated by version, unlike the arrow block and linetype handles below
    // it.
    write_optional_handle(w, 340, written_text_style(s.dimtxsty));
    if (r2000) {
      write_optional_handle(w, 341, s.dimldrblk);
      write_optional_handle(w, 342, s.dimblk);
      write_optional_handle(w, 343, s.dimblk1);
      write_optional_handle(w, 344, s.dimblk2);
    }
    // The linetypes of the dimension line and the extension lines go out from AC1021 on; older
    // versions get no substitute for them.
    if (r2007) {
      write_optional_handle(w, 345, s.dimltype);
      write_optional_handle(w, 346, s.dimltex1);
      write_optional_handle(w, 347, s.dimltex2);
    }
    if (r2000) {
      w.write_i16(371, s.dimlwd);
      w.write_i16(372, s.dimlwe);
    }
    const auto& kept = kept_extended_data(document, s.handle);
    // A dimension style keeps its annotative state in extended data just as a text style does, so
    // the same block and the same comparison are used.
    write_extended_data(w, with_own_block(kept, kAnnotativeApplication, annotative_in(kept) == s.annotative,
                                          annotative_block(s.annotative)));
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

}  // namespace zaruziru
