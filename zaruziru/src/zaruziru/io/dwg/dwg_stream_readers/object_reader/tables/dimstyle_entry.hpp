#pragma once

// The body of DIMSTYLE entries: the dimension variables of a named dimension style. AC1012 and
// AC1014 store them in a layout of their own; from AC1015 one layout grows at AC1021 and AC1024.
// A variable that the file's version does not carry keeps its default.

#include <cstdint>
#include <optional>
#include <string>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgDimStyleEntry {
  std::string name;
  bool referenced = false;
  bool xref_resolved = false;
  bool xref_dependent = false;

  double dimscale = 1.0;
  double dimasz = 0.18;
  double dimexo = 0.0625;
  double dimdli = 0.38;
  double dimexe = 0.18;
  double dimrnd = 0.0;
  double dimdle = 0.0;
  double dimtp = 0.0;
  double dimtm = 0.0;
  double dimfxl = 0.0;
  double dimjogang = 0.0;
  double dimtxt = 0.18;
  double dimcen = 0.09;
  double dimtsz = 0.0;
  double dimaltf = 25.4;
  double dimlfac = 1.0;
  double dimtvp = 0.0;
  double dimtfac = 1.0;
  double dimgap = 0.09;
  double dimaltrnd = 0.0;
  double alt_sub_unit_factor = 0.0;
  double sub_unit_factor = 0.0;

  bool dimtol = false;
  bool dimlim = false;
  bool dimtih = true;
  bool dimtoh = true;
  bool dimse1 = false;
  bool dimse2 = false;
  bool dimalt = false;
  bool dimtofl = false;
  bool dimsah = false;
  bool dimtix = false;
  bool dimsoxd = false;
  bool dimsd1 = false;
  bool dimsd2 = false;
  bool dimupt = false;
  bool dimfxlon = false;
  bool dimtxtdirection = false;

  // BS values, and the RC values of AC1012 and AC1014 widened.
  std::int16_t dimtad = 0;
  std::int16_t dimzin = 0;
  std::int16_t dimazin = 0;
  std::int16_t dimarcsym = 0;
  std::int16_t dimaltd = 2;
  std::int16_t dimadec = 0;
  std::int16_t dimdec = 4;
  std::int16_t dimtdec = 4;
  std::int16_t dimaltu = 2;
  std::int16_t dimalttd = 2;
  std::int16_t dimaunit = 0;
  std::int16_t dimfrac = 0;
  std::int16_t dimlunit = 2;
  std::int16_t dimdsep = 46;  // the full stop
  std::int16_t dimtmove = 0;
  std::int16_t dimjust = 0;
  std::int16_t dimtolj = 1;
  std::int16_t dimtzin = 0;
  std::int16_t dimaltz = 0;
  std::int16_t dimalttz = 0;
  std::int16_t dimatfit = 3;
  std::int16_t dimfit = 0;   // AC1012 and AC1014 only
  std::int16_t dimunit = 2;  // AC1012 and AC1014 only
  std::int16_t dimlwd = 0;
  std::int16_t dimlwe = 0;
  std::int16_t dimtfill = 0;

  Color dimclrd = Color::by_block();
  Color dimclre = Color::by_block();
  Color dimclrt = Color::by_block();
  Color dimtfillclr = Color::by_block();

  std::string dimpost;
  std::string dimapost;
  std::string dimblk;   // arrow blocks by name: AC1012 and AC1014 only
  std::string dimblk1;
  std::string dimblk2;
  std::string alt_sub_unit_suffix;
  std::string sub_unit_suffix;

  Handle xref_block;
  Handle dimtxsty;
  std::optional<Handle> dimldrblk;  // arrow blocks by handle: from AC1015
  std::optional<Handle> dimblk_handle;
  std::optional<Handle> dimblk1_handle;
  std::optional<Handle> dimblk2_handle;
  Handle dimltype;  // from AC1021
  Handle dimltex1;
  Handle dimltex2;
};

// `version` is passed along by the builder and not needed: the family decides every layout step.
DwgDimStyleEntry read_dimstyle_entry(DwgObjectReader& r, std::uint8_t family, CadVersion version = CadVersion::Unknown);

}  // namespace zaruziru
