/*
 * Fills one dimension style from a record that is read purely by position: a read left out, added
 * or moved shifts the values after it. The entry head comes first, then one of two variable
 * layouts picked by family, then the handles. Both layouts write into the same entry, and a field
 * that the chosen one does not touch keeps its default.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/dimstyle_entry.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/entry_head.hpp"

namespace zaruziru {

namespace {

// Widens a stored byte to the 16-bit field, so that members shared with the newer layout, such as
// dimzin, have one type whichever layout filled them.
std::int16_t read_byte_value(BitReader& d) { return d.read_raw_char(); }

// dimfit, dimunit and the three arrow block names are set only by this layout. Nothing is
// translated into the newer variables: dimlunit stays 2 and dimatfit stays 3 whatever dimunit and
// dimfit hold.
void read_legacy_variables(DwgDimStyleEntry& e, DwgObjectReader& r) {
  BitReader& d = r.data;
  e.dimtol = d.read_bit();
  e.dimlim = d.read_bit();
  e.dimtih = d.read_bit();
  e.dimtoh = d.read_bit();
  e.dimse1 = d.read_bit();
  e.dimse2 = d.read_bit();
  e.dimalt = d.read_bit();
  e.dimtofl = d.read_bit();
  e.dimsah = d.read_bit();
  e.dimtix = d.read_bit();
  e.dimsoxd = d.read_bit();
  e.dimaltd = read_byte_value(d);
  e.dimzin = read_byte_value(d);
  e.dimsd1 = d.read_bit();
  e.dimsd2 = d.read_bit();
  e.dimtolj = read_byte_value(d);
  e.dimjust = read_byte_value(d);
  e.dimfit = read_byte_value(d);
  e.dimupt = d.read_bit();
  e.dimtzin = read_byte_value(d);
  e.dimaltz = read_byte_value(d);
  e.dimalttz = read_byte_value(d);
  e.dimtad = read_byte_value(d);
  e.dimunit = d.read_bit_short_signed();
  e.dimaunit = d.read_bit_short_signed();
  e.dimdec = d.read_bit_short_signed();
  e.dimtdec = d.read_bit_short_signed();
  e.dimaltu = d.read_bit_short_signed();
  e.dimalttd = d.read_bit_short_signed();
  e.dimscale = d.read_bit_double();
  e.dimasz = d.read_bit_double();
  e.dimexo = d.read_bit_double();
  e.dimdli = d.read_bit_double();
  e.dimexe = d.read_bit_double();
  e.dimrnd = d.read_bit_double();
  e.dimdle = d.read_bit_double();
  e.dimtp = d.read_bit_double();
  e.dimtm = d.read_bit_double();
  e.dimtxt = d.read_bit_double();
  e.dimcen = d.read_bit_double();
  e.dimtsz = d.read_bit_double();
  e.dimaltf = d.read_bit_double();
  e.dimlfac = d.read_bit_double();
  e.dimtvp = d.read_bit_double();
  e.dimtfac = d.read_bit_double();
  e.dimgap = d.read_bit_double();
  // The texts follow the numbers here, whereas the newer layout begins with dimpost and dimapost.
  e.dimpost = r.read_text();
  e.dimapost = r.read_text();
  e.dimblk = r.read_text();
  e.dimblk1 = r.read_text();
  e.dimblk2 = r.read_text();
  e.dimclrd = r.read_cmc_color();
  e.dimclre = r.read_cmc_color();
  e.dimclrt = r.read_cmc_color();
}

// Later additions sit in the middle of this sequence rather than at its end, so each version test
// has to stay exactly where it is.
void read_variables(DwgDimStyleEntry& e, DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  e.dimpost = r.read_text();
  e.dimapost = r.read_text();
  e.dimscale = d.read_bit_double();
  e.dimasz = d.read_bit_double();
  e.dimexo = d.read_bit_double();
  e.dimdli = d.read_bit_double();
  e.dimexe = d.read_bit_double();
  e.dimrnd = d.read_bit_double();
  e.dimdle = d.read_bit_double();
  e.dimtp = d.read_bit_double();
  e.dimtm = d.read_bit_double();
  // These four values lie between dimtm and dimtol; reading them from an AC1015 record would take
  // its dimtol bit as the start of dimfxl.
  if (since(family, R2007)) {
    e.dimfxl = d.read_bit_double();
    e.dimjogang = d.read_bit_double();
    e.dimtfill = d.read_bit_short_signed();
    e.dimtfillclr = r.read_cmc_color();
  }
  e.dimtol = d.read_bit();
  e.dimlim = d.read_bit();
  e.dimtih = d.read_bit();
  e.dimtoh = d.read_bit();
  e.dimse1 = d.read_bit();
  e.dimse2 = d.read_bit();
  e.dimtad = d.read_bit_short_signed();
  e.dimzin = d.read_bit_short_signed();
  e.dimazin = d.read_bit_short_signed();
  if (since(family, R2007)) e.dimarcsym = d.read_bit_short_signed();
  e.dimtxt = d.read_bit_double();
  e.dimcen = d.read_bit_double();
  e.dimtsz = d.read_bit_double();
  e.dimaltf = d.read_bit_double();
  e.dimlfac = d.read_bit_double();
  e.dimtvp = d.read_bit_double();
  e.dimtfac = d.read_bit_double();
  e.dimgap = d.read_bit_double();
  e.dimaltrnd = d.read_bit_double();
  e.dimalt = d.read_bit();
  e.dimaltd = d.read_bit_short_signed();
  e.dimtofl = d.read_bit();
  e.dimsah = d.read_bit();
  e.dimtix = d.read_bit();
  e.dimsoxd = d.read_bit();
  e.dimclrd = r.read_cmc_color();
  e.dimclre = r.read_cmc_color();
  e.dimclrt = r.read_cmc_color();
  e.dimadec = d.read_bit_short_signed();
  e.dimdec = d.read_bit_short_signed();
  e.dimtdec = d.read_bit_short_signed();
  e.dimaltu = d.read_bit_short_signed();
  e.dimalttd = d.read_bit_short_signed();
  e.dimaunit = d.read_bit_short_signed();
  e.dimfrac = d.read_bit_short_signed();
  e.dimlunit = d.read_bit_short_signed();
  e.dimdsep = d.read_bit_short_signed();
  e.dimtmove = d.read_bit_short_signed();
  e.dimjust = d.read_bit_short_signed();
  e.dimsd1 = d.read_bit();
  e.dimsd2 = d.read_bit();
  e.dimtolj = d.read_bit_short_signed();
  e.dimtzin = d.read_bit_short_signed();
  e.dimaltz = d.read_bit_short_signed();
  e.dimalttz = d.read_bit_short_signed();
  e.dimupt = d.read_bit();
  e.dimatfit = d.read_bit_short_signed();
  if (since(family, R2007)) e.dimfxlon = d.read_bit();
  // Each factor is directly followed by its own suffix, and both pairs come before the line
  // weights, which this layout reads for all its families.
  if (since(family, R2010)) {
    e.dimtxtdirection = d.read_bit();
    e.alt_sub_unit_factor = d.read_bit_double();
    e.alt_sub_unit_suffix = r.read_text();
    e.sub_unit_factor = d.read_bit_double();
    e.sub_unit_suffix = r.read_text();
  }
  // Signed numbers kept as read, unlike the line weight of a layer, which is an index to be looked
  // up.
  e.dimlwd = d.read_bit_short_signed();
  e.dimlwe = d.read_bit_short_signed();
}

}  // namespace

DwgDimStyleEntry read_dimstyle_entry(DwgObjectReader& r, std::uint8_t family, CadVersion /*version*/) {
  DwgDimStyleEntry e;
  keep_entry_head(e, read_entry_head(r, family));
  if (family == R13) read_legacy_variables(e, r);
  else read_variables(e, r, family);

  r.data.read_bit();  // unnamed, not kept
  e.xref_block = r.read_handle();
  e.dimtxsty = r.read_handle();
  // These stay empty before AC1015, which lets a caller tell a handle that was not stored from one
  // that was read; the older records give arrow blocks by name.
  if (since(family, R2000)) {
    e.dimldrblk = r.read_handle();
    e.dimblk_handle = r.read_handle();
    e.dimblk1_handle = r.read_handle();
    e.dimblk2_handle = r.read_handle();
  }
  // Not optional, unlike the arrow block handles: before AC1021 they keep their default value,
  // with nothing to mark them as not read.
  if (since(family, R2007)) {
    e.dimltype = r.read_handle();
    e.dimltex1 = r.read_handle();
    e.dimltex2 = r.read_handle();
  }
  return e;
}

}  // namespace zaruziru
