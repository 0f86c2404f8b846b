// The HEADER section: the same 120 variables, in the same order, for every version.
#include <array>

#include "document/document.hpp"
#include "io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

namespace {

using H = HeaderVariables;

// The kind picks the case in write_header that writes the value. Version, MaintenanceVersion,
// HandleSeed, OsMode and Separator read no member pointer: their value is named in the switch
// itself. Flag and Bool both read a bool member, but Flag goes out as a 16-bit 0 or 1 under 70,
// while Bool goes through write_bool under the row's own code.
enum class RowKind : std::uint8_t { Version, MaintenanceVersion, HandleSeed, Text, Point3, Point2, Flag, Bool, Int16,
                                    OsMode, Real, Colour, Separator };

// A row sets at most one member pointer, the one its kind reads. The switch applies that pointer
// without a null test, and reading through a null member pointer is undefined behaviour, so kind
// and pointer must be changed together.
struct Row {
  std::string_view name;
  RowKind kind;
  // Zero means that the row names no group code. Int16 rows then fall back to 70, and the point,
  // Flag and Real kinds use a fixed code in any case. Text, Bool and Colour rows pass this value
  // straight to the writer, so they must set it.
  std::int16_t code = 0;
  std::string H::*text = nullptr;
  Vector3 H::*point3 = nullptr;
  Vector2 H::*point2 = nullptr;
  bool H::*flag = nullptr;
  std::int16_t H::*int16 = nullptr;
  double H::*real = nullptr;
  Color H::*colour = nullptr;
};

// String variables share no common group code, so the caller gives it: 8 for $CLAYER, 7 for
// $TEXTSTYLE, 1 for $DIMPOST.
constexpr Row text(std::string_view n, std::int16_t code, std::string H::*m) {
  return {.name = n, .kind = RowKind::Text, .code = code, .text = m};
}
// The helpers without a code parameter leave code at 0, because write_header supplies the group
// code for their kinds.
constexpr Row point3(std::string_view n, Vector3 H::*m) { return {.name = n, .kind = RowKind::Point3, .point3 = m}; }
constexpr Row point2(std::string_view n, Vector2 H::*m) { return {.name = n, .kind = RowKind::Point2, .point2 = m}; }
constexpr Row flag(std::string_view n, bool H::*m) { return {.name = n, .kind = RowKind::Flag, .flag = m}; }
// Covers the integers written under 70. One with another code, such as $CELWEIGHT with 370, is
// spelled out as a full Row in the table.
constexpr Row int16(std::string_view n, std::int16_t H::*m) { return {.name = n, .kind = RowKind::Int16, .int16 = m}; }
constexpr Row real(std::string_view n, double H::*m) { return {.name = n, .kind = RowKind::Real, .real = m}; }
// Colours need their code from the caller as well: $CECOLOR goes under 62, the three dimension
// colours under 70.
constexpr Row colour(std::string_view n, std::int16_t code, Color H::*m) {
  return {.name = n, .kind = RowKind::Colour, .code = code, .colour = m};
}

// The order here is the order in the file, since write_header walks the table from front to back
// and tests no version. $ACADVER stands first, so that a reader knows the version before it meets
// the other variables. A new variable needs a row here, plus an enumerator and a switch case if
// none of the present kinds fits it.
constexpr std::array kRows = {
    Row{.name = "$ACADVER", .kind = RowKind::Version},
    Row{.name = "$ACADMAINTVER", .kind = RowKind::MaintenanceVersion},
    text("$DWGCODEPAGE", 3, &H::dwgcodepage),
    Row{.name = "$HANDSEED", .kind = RowKind::HandleSeed},
    point3("$INSBASE", &H::insbase),
    point3("$EXTMIN", &H::extmin),
    point3("$EXTMAX", &H::extmax),
    point2("$LIMMIN", &H::limmin),
    point2("$LIMMAX", &H::limmax),
    flag("$ORTHOMODE", &H::orthomode),
    Row{.name = "$OSMODE", .kind = RowKind::OsMode},
    flag("$REGENMODE", &H::regenmode),
    flag("$FILLMODE", &H::fillmode),
    flag("$QTEXTMODE", &H::qtextmode),
    flag("$MIRRTEXT", &H::mirrtext),
    real("$LTSCALE", &H::ltscale),
    int16("$ATTMODE", &H::attmode),
    real("$TEXTSIZE", &H::textsize),
    real("$TRACEWID", &H::tracewid),
    text("$TEXTSTYLE", 7, &H::textstyle),
    text("$CMLSTYLE", 2, &H::cmlstyle),
    text("$CTABLESTYLE", 2, &H::ctablestyle),
    text("$CMLEADERSTYLE", 2, &H::cmleaderstyle),
    text("$CLAYER", 8, &H::clayer),
    text("$CELTYPE", 6, &H::celtype),
    colour("$CECOLOR", 62, &H::cecolor),
    Row{.name = "$CELWEIGHT", .kind = RowKind::Int16, .code = 370, .int16 = &H::celweight},
    real("$CELTSCALE", &H::celtscale),
    flag("$DISPSILH", &H::dispsilh),
    Row{.name = "$LWDISPLAY", .kind = RowKind::Bool, .code = 290, .flag = &H::lwdisplay},
    int16("$LUNITS", &H::lunits),
    int16("$LUPREC", &H::luprec),
    int16("$AUNITS", &H::aunits),
    int16("$AUPREC", &H::auprec),
    int16("$MEASUREMENT", &H::measurement),
    int16("$INSUNITS", &H::insunits),
    int16("$PDMODE", &H::pdmode),
    real("$PDSIZE", &H::pdsize),
    flag("$PLINEGEN", &H::plinegen),
    flag("$PSLTSCALE", &H::psltscale),
    real("$DIMSCALE", &H::dimscale),
    real("$DIMASZ", &H::dimasz),
    real("$DIMEXO", &H::dimexo),
    real("$DIMDLI", &H::dimdli),
    real("$DIMRND", &H::dimrnd),
    real("$DIMDLE", &H::dimdle),
    real("$DIMEXE", &H::dimexe),
    real("$DIMTP", &H::dimtp),
    real("$DIMTM", &H::dimtm),
    real("$DIMTXT", &H::dimtxt),
    real("$DIMCEN", &H::dimcen),
    real("$DIMTSZ", &H::dimtsz),
    flag("$DIMTOL", &H::dimtol),
    flag("$DIMLIM", &H::dimlim),
    flag("$DIMTIH", &H::dimtih),
    flag("$DIMTOH", &H::dimtoh),
    flag("$DIMSE1", &H::dimse1),
    flag("$DIMSE2", &H::dimse2),
    int16("$DIMTAD", &H::dimtad),
    int16("$DIMZIN", &H::dimzin),
    colour("$DIMCLRD", 70, &H::dimclrd),
    colour("$DIMCLRE", 70, &H::dimclre),
    colour("$DIMCLRT", 70, &H::dimclrt),
    real("$DIMGAP", &H::dimgap),
    flag("$DIMALT", &H::dimalt),
    int16("$DIMALTD", &H::dimaltd),
    real("$DIMALTF", &H::dimaltf),
    real("$DIMLFAC", &H::dimlfac),
    flag("$DIMTOFL", &H::dimtofl),
    real("$DIMTVP", &H::dimtvp),
    flag("$DIMTIX", &H::dimtix),
    flag("$DIMSOXD", &H::dimsoxd),
    flag("$DIMSAH", &H::dimsah),
    text("$DIMPOST", 1, &H::dimpost),
    text("$DIMAPOST", 1, &H::dimapost),
    text("$DIMSTYLE", 2, &H::dimstyle),
    int16("$DIMLUNIT", &H::dimlunit),
    int16("$DIMDEC", &H::dimdec),
    int16("$DIMTDEC", &H::dimtdec),
    int16("$DIMALTU", &H::dimaltu),
    int16("$DIMALTTD", &H::dimalttd),
    int16("$DIMAUNIT", &H::dimaunit),
    int16("$DIMADEC", &H::dimadec),
    int16("$DIMJUST", &H::dimjust),
    flag("$DIMSD1", &H::dimsd1),
    flag("$DIMSD2", &H::dimsd2),
    int16("$DIMTOLJ", &H::dimtolj),
    int16("$DIMTZIN", &H::dimtzin),
    int16("$DIMALTZ", &H::dimaltz),
    int16("$DIMALTTZ", &H::dimalttz),
    int16("$DIMATFIT", &H::dimatfit),
    Row{.name = "$DIMDSEP", .kind = RowKind::Separator},
    int16("$DIMTMOVE", &H::dimtmove),
    int16("$DIMFRAC", &H::dimfrac),
    int16("$DIMLWD", &H::dimlwd),
    int16("$DIMLWE", &H::dimlwe),
    real("$DIMTFAC", &H::dimtfac),
    flag("$SPLFRAME", &H::splframe),
    int16("$SPLINETYPE", &H::splinetype),
    int16("$SPLINESEGS", &H::splinesegs),
    int16("$SURFTAB1", &H::surftab1),
    int16("$SURFTAB2", &H::surftab2),
    int16("$SURFTYPE", &H::surftype),
    int16("$SURFU", &H::surfu),
    int16("$SURFV", &H::surfv),
    flag("$WORLDVIEW", &H::worldview),
    real("$PELEVATION", &H::pelevation),
    real("$PLINEWID", &H::plinewid),
    int16("$MAXACTVP", &H::maxactvp),
    flag("$TILEMODE", &H::tilemode),
    flag("$PLIMCHECK", &H::plimcheck),
    flag("$VISRETAIN", &H::visretain),
    text("$CANNOSCALE", 1, &H::cannoscale),
    real("$CANNOSCALEVALUE", &H::cannoscalevalue),
    real("$TDCREATE", &H::tdcreate),
    real("$TDUPDATE", &H::tdupdate),
    real("$TDINDWG", &H::tdindwg),
    point3("$UCSORG", &H::ucsorg),
    point3("$UCSXDIR", &H::ucsxdir),
    point3("$UCSYDIR", &H::ucsydir),
};
// The array takes its size from the initialisers, so a row added or lost by accident would still
// compile without this check. It sees the count only: a swapped or doubled row passes.
static_assert(kRows.size() == 120);

}  // namespace

// Each variable becomes two steps, its name under group 9 and then its value under the code its
// kind or row decides. For $LTSCALE that is 9 with the name, then 40 with the number.
CadResult<void> DxfSectionWriter::write_header(const Document& document) {
  DxfStreamWriter& w = writer;
  const HeaderVariables& h = document.header;
  w.write_string(0, "SECTION");
  w.write_string(2, "HEADER");
  for (const Row& row : kRows) {
    w.write_string(9, row.name);
    switch (row.kind) {
      case RowKind::Version: w.write_string(1, code_text(document.version)); break;
      // The document's own header is not consulted here; the value is 0 for every version.
      case RowKind::MaintenanceVersion: w.write_i32(90, 0); break;
      // The seed comes from the section writer and not from the document's header, so it must have
      // its final value before the header is written.
      case RowKind::HandleSeed: w.write_handle(5, handle_seed); break;
      case RowKind::Text: w.write_string(row.code, h.*row.text); break;
      case RowKind::Point3: w.write_point3(10, h.*row.point3); break;
      case RowKind::Point2: w.write_point2(10, h.*row.point2); break;
      case RowKind::Flag: w.write_i16(70, h.*row.flag ? 1 : 0); break;
      case RowKind::Bool: w.write_bool(row.code, h.*row.flag); break;
      // With code 0, $LUNITS goes out under 70; $CELWEIGHT carries 370 and keeps it.
      case RowKind::Int16: w.write_i16(row.code != 0 ? row.code : 70, h.*row.int16); break;
      // The inner cast keeps the low 16 bits and the outer one reads them as signed, because the
      // group holds a signed 16-bit number. A mode of 40000 is written as -25536, which has the
      // same bits.
      case RowKind::OsMode: w.write_i16(70, static_cast<std::int16_t>(static_cast<std::uint16_t>(h.osmode))); break;
      case RowKind::Real: w.write_double(40, h.*row.real); break;
      case RowKind::Colour: w.write_color(row.code, h.*row.colour); break;
      // The separator is written as a number and not as text, so a point goes out as its character
      // code, 46.
      case RowKind::Separator: w.write_i16(70, static_cast<std::int16_t>(h.dimdsep)); break;
    }
    // Tested once per variable, after name and value. On a failure the section is left without its
    // ENDSEC and the caller gets the error through status().
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
