// The DIMSTYLE table: the dimension variables of every style under their group codes, gated by
// version and, for a few, by their defaults.
#include <algorithm>
#include <span>

#include "document/document.hpp"
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/records/record_values.hpp"
#include "io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

namespace {

// Pairs a group code with the style member it carries. The member type is the template argument,
// so a field cannot be put in a table whose write function expects another type.
template <class T>
struct DimStyleField {
  std::int16_t code;
  T DimStyle::*member;
};

// The tables hold the fields written for every style, whatever the version or value. They are cut
// wherever the member type changes or a conditional group has to come between them; here 49 and 50
// follow, which depend on their defaults.
constexpr DimStyleField<double> kLengths[] = {{40, &DimStyle::dimscale}, {41, &DimStyle::dimasz}, {42, &DimStyle::dimexo},
                                      {43, &DimStyle::dimdli},   {44, &DimStyle::dimexe}, {45, &DimStyle::dimrnd},
                                      {46, &DimStyle::dimdle},   {47, &DimStyle::dimtp},  {48, &DimStyle::dimtm}};
constexpr DimStyleField<double> kTextReals[] = {{140, &DimStyle::dimtxt},  {141, &DimStyle::dimcen}, {142, &DimStyle::dimtsz},
                                        {143, &DimStyle::dimaltf}, {144, &DimStyle::dimlfac}, {145, &DimStyle::dimtvp},
                                        {146, &DimStyle::dimtfac}, {147, &DimStyle::dimgap}};
constexpr DimStyleField<bool> kFlags71[] = {{71, &DimStyle::dimtol}, {72, &DimStyle::dimlim}, {73, &DimStyle::dimtih},
                                    {74, &DimStyle::dimtoh}, {75, &DimStyle::dimse1}, {76, &DimStyle::dimse2}};
constexpr DimStyleField<std::int16_t> kInts77[] = {{77, &DimStyle::dimtad}, {78, &DimStyle::dimzin}, {79, &DimStyle::dimazin}};
// A table of one row, because the types alternate at this point: 170 is a flag, 171 an integer and
// 172 a flag again. Merging them by type would change the order of the groups in the file.
constexpr DimStyleField<bool> kFlags170[] = {{170, &DimStyle::dimalt}};
constexpr DimStyleField<std::int16_t> kInts171[] = {{171, &DimStyle::dimaltd}};
constexpr DimStyleField<bool> kFlags172[] = {{172, &DimStyle::dimtofl}, {173, &DimStyle::dimsah}, {174, &DimStyle::dimtix},
                                     {175, &DimStyle::dimsoxd}};
constexpr DimStyleField<std::int16_t> kInts176[] = {{176, &DimStyle::dimclrd}, {177, &DimStyle::dimclre},
                                            {178, &DimStyle::dimclrt}, {179, &DimStyle::dimadec}};
// Starts at 271 because 270 is written separately, and only for versions before AC1015.
constexpr DimStyleField<std::int16_t> kInts271[] = {{271, &DimStyle::dimdec},   {272, &DimStyle::dimtdec},
                                            {273, &DimStyle::dimaltu},  {274, &DimStyle::dimalttd},
                                            {275, &DimStyle::dimaunit}, {276, &DimStyle::dimfrac},
                                            {277, &DimStyle::dimlunit}, {278, &DimStyle::dimdsep},
                                            {279, &DimStyle::dimtmove}, {280, &DimStyle::dimjust}};
constexpr DimStyleField<bool> kFlags281[] = {{281, &DimStyle::dimsd1}, {282, &DimStyle::dimsd2}};
constexpr DimStyleField<std::int16_t> kInts283[] = {{283, &DimStyle::dimtolj}, {284, &DimStyle::dimtzin},
                                            {285, &DimStyle::dimaltz}, {286, &DimStyle::dimalttz}};

// The three helpers walk a table in its order and read each member through its pointer. They test
// neither version nor default, so a field that needs such a test stays out of the tables.
void write_doubles(DxfStreamWriter& w, const DimStyle& s, std::span<const DimStyleField<double>> fields) {
  for (const auto& f : fields) w.write_double(f.code, s.*f.member);
}
// Flags go out as 16-bit 0 or 1 and not through write_bool, which the later switches 290 and 295
// use.
void write_flags(DxfStreamWriter& w, const DimStyle& s, std::span<const DimStyleField<bool>> fields) {
  for (const auto& f : fields) w.write_i16(f.code, s.*f.member ? 1 : 0);
}
void write_ints(DxfStreamWriter& w, const DimStyle& s, std::span<const DimStyleField<std::int16_t>> fields) {
  for (const auto& f : fields) w.write_i16(f.code, s.*f.member);
}

using dxf_record_values::write_optional_handle;

}  // namespace

// Writes each style from the field tables, with the conditional groups placed between them by
// hand. The order of the calls is the order of the groups, so a new field belongs at the place its
// code has in that sequence.
CadResult<void> DxfSectionWriter::write_dimstyle_table(const Document& document) {
  DxfStreamWriter& w = writer;
  const auto count = static_cast<std::int16_t>(document.dim_styles.size());
  write_table_head(DxfTable::DimStyle, document.dim_styles.size(), document);
  // This table alone has a second subclass marker and a repeated count after the common head. Both
  // belong to the head and must come before the first entry.
  w.write_string(100, "AcDbDimStyleTable");
  w.write_i16(71, count);
  const bool r2000 = at_least(CadVersion::AC1015);
  const bool r2007 = at_least(CadVersion::AC1021);
  for (const DimStyle& s : document.dim_styles) {
    write_entry_frame(DxfTable::DimStyle, record_handle(&s, s.handle), s.name, document);
    // A style that is dependent, resolved and referenced gives 16 + 32 + 64 = 112.
    w.write_i16(70, static_cast<std::int16_t>((s.xref_dependent ? 16 : 0) | (s.xref_resolved ? 32 : 0) |
                                              (s.referenced ? 64 : 0)));
    // The text <> stands for the measured value alone, which is also what an empty string means,
    // so neither is written.
    if (!s.dimpost.empty() && s.dimpost != "<>") w.write_string(3, s.dimpost);
    if (!s.dimapost.empty()) w.write_string(4, s.dimapost);
    // Before AC1015 the arrow blocks are given by name. Later versions refer to them by handle,
    // under 342 to 344 further down, so a file has one form or the other.
    if (!r2000) {
      if (!s.dimblk_name.empty()) w.write_string(5, s.dimblk_name);
      if (!s.dimblk1_name.empty()) w.write_string(6, s.dimblk1_name);
      if (!s.dimblk2_name.empty()) w.write_string(7, s.dimblk2_name);
    }
    write_doubles(w, s, kLengths);
    // Left out at its default of 1.0, so the group appears only in styles that change it.
    if (s.dimfxl != 1.0) w.write_double(49, s.dimfxl);
    // The default is pi/4, or 45 degrees, and is left out. Other angles are held between about 5
    // and 90 degrees, in radians: 0.01 is written as 0.0872665 and 2.0 as 1.5708.
    if (s.dimjogang != 0.7853981633974483) w.write_double(50, std::clamp(s.dimjogang, 0.0872665, 1.5708));
    write_doubles(w, s, kTextReals);
    if (s.dimaltrnd != 0.0) w.write_double(148, s.dimaltrnd);
    // The fill mode and its colour go out as a pair. The colour uses group 70 a second time, after
    // the flags at the top of the record, so it has to follow 69 directly.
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
    // The fit setting has two forms: from AC1015 on dimatfit goes under 289, before that dimfit
    // under 287. A record never holds both.
    if (r2000) {
      w.write_i16(289, s.dimatfit);
    } else {
      w.write_i16(287, s.dimfit);
    }
    // Written only when on; a missing group means off. The same holds for 295 below, which also
    // needs AC1024.
    if (r2007 && s.dimfxlon) w.write_bool(290, true);
    if (at_least(CadVersion::AC1024) && s.dimtxtdirection) w.write_bool(295, true);
    // The text style is referred to by handle in every version, so it stands outside the test that
    // guards the arrow block handles.
    write_optional_handle(w, 340, s.dimtxsty);
    if (r2000) {
      write_optional_handle(w, 341, s.dimldrblk);
      write_optional_handle(w, 342, s.dimblk);
      write_optional_handle(w, 343, s.dimblk1);
      write_optional_handle(w, 344, s.dimblk2);
    }
    if (r2007) {
      write_optional_handle(w, 345, s.dimltype);
      write_optional_handle(w, 346, s.dimltex1);
      write_optional_handle(w, 347, s.dimltex2);
    }
    if (r2000) {
      w.write_i16(371, s.dimlwd);
      w.write_i16(372, s.dimlwe);
    }
    // Extended data ends the record, so new groups must be written before this call.
    write_annotative_xdata(w, s.annotative);
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

}  // namespace zaruziru
