// The HEADER section: the same 120 variables, in the same order, for every version; then every
// further variable the document holds that the file's version defines, in the order other programs
// write them.
#include <array>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

namespace {

using H = HeaderVariables;

// Selects the case in write_row, and with it the stream call and the member pointer that is read.
// Flag and Bool both read a bool, but Flag goes out as 0 or 1 under group 70 and Bool through
// write_bool under the row's own code. The switch has no default, so a kind added here without a
// case there would write the variable's name with no value after it.
enum class RowKind : std::uint8_t { Version, MaintenanceVersion, HandleSeed, Text, Point3, Point2, Flag, Bool, Int16,
                                    Int32, Int64, OsMode, Real, Colour, Separator };

// One header variable: its name, how it is written and which member of HeaderVariables holds it.
// At most one member pointer is set, and it must be the one that the kind reads, because write_row
// dereferences it without a null test. The row builders below keep the two together; a row spelled
// out by hand has to do so itself. Designated initialisers must follow the order of the fields, so
// moving a field can break the rows that name it.
struct Row {
  std::string_view name;
  RowKind kind;
  // 0 means that no code was given: Int16 then falls back to 70 and Real to 40. Text, Bool, Int64
  // and Colour use the code as it stands and so need one, while the remaining kinds ignore it.
  std::int16_t code = 0;
  // Pointers to members, not to values, so the tables can be compile-time constants and serve any
  // document; write_row applies them to the header it is given.
  std::string H::*text = nullptr;
  Vector3 H::*point3 = nullptr;
  Vector2 H::*point2 = nullptr;
  // Shared by the kinds Flag and Bool.
  bool H::*flag = nullptr;
  std::int16_t H::*int16 = nullptr;
  double H::*real = nullptr;
  Color H::*colour = nullptr;
  std::int32_t H::*int32 = nullptr;
  std::uint64_t H::*int64 = nullptr;
  // The versions that define the variable (the further variables only).
  CadVersion since = CadVersion::AC1012;
  // Both ends are inclusive, and the defaults cover AC1012 to AC1032, so a row without versions()
  // is written for every version in that range.
  CadVersion until = CadVersion::AC1032;
};

// Text variables have no common group code, so each row states its own, such as 8 for $CLAYER and
// 6 for $CELTYPE.
constexpr Row text(std::string_view n, std::int16_t code, std::string H::*m) {
  return {.name = n, .kind = RowKind::Text, .code = code, .text = m};
}
// Points take no code because write_row gives both point kinds the base code 10.
constexpr Row point3(std::string_view n, Vector3 H::*m) { return {.name = n, .kind = RowKind::Point3, .point3 = m}; }
constexpr Row point2(std::string_view n, Vector2 H::*m) { return {.name = n, .kind = RowKind::Point2, .point2 = m}; }
constexpr Row flag(std::string_view n, bool H::*m) { return {.name = n, .kind = RowKind::Flag, .flag = m}; }
// Leaves the code at 0, which write_row reads as 70; coded() replaces it for variables that use
// another group.
constexpr Row int16(std::string_view n, std::int16_t H::*m) { return {.name = n, .kind = RowKind::Int16, .int16 = m}; }
constexpr Row real(std::string_view n, double H::*m) { return {.name = n, .kind = RowKind::Real, .real = m}; }
// The code differs by variable: 62 for $CECOLOR, 70 for the dimension colours.
constexpr Row colour(std::string_view n, std::int16_t code, Color H::*m) {
  return {.name = n, .kind = RowKind::Colour, .code = code, .colour = m};
}
// Takes the row by value and returns the changed copy, so it can wrap any builder within a
// constant expression. For example, coded(real("$ANGBASE", ...), 50) keeps the kind Real and only
// moves the value from group 40 to 50.
constexpr Row coded(Row row, std::int16_t code) {
  row.code = code;
  return row;
}
// Stores its member in the same field as flag(); only the kind and the code 290 set the two apart.
constexpr Row boolean(std::string_view n, bool H::*m) { return {.name = n, .kind = RowKind::Bool, .code = 290, .flag = m}; }
constexpr Row int32(std::string_view n, std::int32_t H::*m) { return {.name = n, .kind = RowKind::Int32, .int32 = m}; }
constexpr Row int64(std::string_view n, std::uint64_t H::*m) { return {.name = n, .kind = RowKind::Int64, .code = 160, .int64 = m}; }
// Limits a row to a span of versions. With one version given the span is open up to AC1032;
// versions(row, AC1012, AC1014) ends it at AC1014, so AC1015 and later leave the variable out.
constexpr Row versions(Row row, CadVersion since, CadVersion until = CadVersion::AC1032) {
  row.since = since;
  row.until = until;
  return row;
}

// The order of the rows is the order in the file. The since and until fields are not consulted for
// this table, so wrapping one of its rows in versions() would have no effect. Rows written out as
// Row{...} are those whose kind or code no builder above them provides.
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
// Catches a row lost or added by accident, but not a repeated name or a changed order.
static_assert(kRows.size() == 120);

using enum CadVersion;

// Variables beyond the fixed list, each written only for the versions whose files carry it. A
// drawing read from a file of another version keeps these values in memory; losing them on a save
// lost the user's angle base and direction, the paper-space settings, the user variables and more.
constexpr std::array kFurtherRows = {
    versions(text("$LASTSAVEDBY", 1, &H::lastsavedby), AC1018),
    versions(int64("$REQUIREDVERSIONS", &H::required_versions), AC1027),
    versions(int16("$DRAGMODE", &H::drag_mode), AC1012, AC1014),
    versions(flag("$DELOBJ", &H::delobj), AC1012, AC1014),
    text("$DIMBLK", 1, &H::dimblk),
    flag("$DIMASO", &H::dimaso),
    flag("$DIMSHO", &H::dimsho),
    text("$DIMBLK1", 1, &H::dimblk1),
    text("$DIMBLK2", 1, &H::dimblk2),
    flag("$DIMUPT", &H::dimupt),
    versions(real("$DIMALTRND", &H::dimaltrnd), AC1015),
    versions(int16("$DIMAZIN", &H::dimazin), AC1015),
    versions(text("$DIMLDRBLK", 1, &H::dimldrblk), AC1015),
    real("$SKETCHINC", &H::sketch_increment),
    real("$FILLETRAD", &H::fillet_radius),
    text("$MENU", 1, &H::menu_name),
    real("$ELEVATION", &H::elevation),
    real("$THICKNESS", &H::thickness),
    flag("$LIMCHECK", &H::limcheck),
    versions(flag("$BLIPMODE", &H::blip_mode), AC1012, AC1014),
    real("$CHAMFERA", &H::chamfer_a),
    real("$CHAMFERB", &H::chamfer_b),
    real("$CHAMFERC", &H::chamfer_c),
    real("$CHAMFERD", &H::chamfer_d),
    real("$TDUSRTIMER", &H::user_timer),
    flag("$USRTIMER", &H::user_timer_on),
    coded(real("$ANGBASE", &H::angbase), 50),
    int16("$ANGDIR", &H::angdir),
    versions(int16("$COORDS", &H::coords), AC1012, AC1014),
    versions(flag("$ATTDIA", &H::attdia), AC1012, AC1014),
    versions(flag("$ATTREQ", &H::attreq), AC1012, AC1014),
    versions(text("$UCSBASE", 2, &H::ucsbase), AC1015),
    text("$UCSNAME", 2, &H::ucsname),
    versions(int16("$UCSORTHOVIEW", &H::ucs_ortho_view), AC1015),
    text("$PUCSNAME", 2, &H::paper_ucs_name),
    point3("$PUCSORG", &H::paper_ucs_origin),
    point3("$PUCSXDIR", &H::paper_ucs_x_axis),
    point3("$PUCSYDIR", &H::paper_ucs_y_axis),
    versions(int16("$PUCSORTHOVIEW", &H::paper_ucs_ortho_view), AC1015),
    int16("$USERI1", &H::useri1),
    int16("$USERI2", &H::useri2),
    int16("$USERI3", &H::useri3),
    int16("$USERI4", &H::useri4),
    int16("$USERI5", &H::useri5),
    real("$USERR1", &H::userr1),
    real("$USERR2", &H::userr2),
    real("$USERR3", &H::userr3),
    real("$USERR4", &H::userr4),
    real("$USERR5", &H::userr5),
    int16("$SHADEDGE", &H::shade_edge),
    int16("$SHADEDIF", &H::shade_diffuse),
    point3("$PINSBASE", &H::paper_insbase),
    point3("$PEXTMIN", &H::paper_extmin),
    point3("$PEXTMAX", &H::paper_extmax),
    point2("$PLIMMIN", &H::paper_limmin),
    point2("$PLIMMAX", &H::paper_limmax),
    int16("$TREEDEPTH", &H::tree_depth),
    versions(int16("$PICKSTYLE", &H::pick_style), AC1012, AC1014),
    int16("$CMLJUST", &H::cmljust),
    real("$CMLSCALE", &H::mline_scale),
    versions(int16("$PROXYGRAPHICS", &H::proxy_graphics), AC1014),
    versions(coded(int16("$ENDCAPS", &H::endcaps), 280), AC1015),
    versions(coded(int16("$JOINSTYLE", &H::join_style), 280), AC1015),
    versions(text("$HYPERLINKBASE", 1, &H::hyperlink_base), AC1015),
    versions(text("$STYLESHEET", 1, &H::stylesheet), AC1015),
    versions(boolean("$XEDIT", &H::xedit), AC1015),
    versions(coded(int16("$CEPSNTYPE", &H::plot_style_name_type), 380), AC1015),
    versions(boolean("$PSTYLEMODE", &H::plot_style_mode), AC1015),
    versions(text("$FINGERPRINTGUID", 2, &H::fingerprint_guid), AC1015),
    versions(text("$VERSIONGUID", 2, &H::version_guid), AC1015),
    versions(boolean("$EXTNAMES", &H::ext_names), AC1015),
    versions(real("$PSVPSCALE", &H::paper_viewport_scale), AC1015),
    versions(boolean("$OLESTARTUP", &H::ole_startup), AC1015),
    versions(coded(int16("$SORTENTS", &H::sort_ents), 280), AC1018),
    versions(coded(int16("$INDEXCTL", &H::index_ctl), 280), AC1018),
    versions(coded(int16("$HIDETEXT", &H::hide_text), 280), AC1018),
    versions(coded(int16("$XCLIPFRAME", &H::xclip_frame), 280), AC1018),
    versions(coded(int16("$HALOGAP", &H::halogap), 280), AC1018),
    versions(int16("$OBSCOLOR", &H::obscured_color), AC1018),
    versions(coded(int16("$OBSLTYPE", &H::obscured_linetype), 280), AC1018),
    versions(coded(int16("$INTERSECTIONDISPLAY", &H::intersection_display), 280), AC1018),
    versions(int16("$INTERSECTIONCOLOR", &H::intersection_color), AC1018),
    versions(coded(int16("$DIMASSOC", &H::dim_assoc), 280), AC1018),
    versions(text("$PROJECTNAME", 1, &H::project_name), AC1018),
    versions(boolean("$CAMERADISPLAY", &H::camera_display), AC1021),
    versions(real("$LENSLENGTH", &H::lens_length), AC1021),
    versions(real("$CAMERAHEIGHT", &H::camera_height), AC1021),
    versions(real("$STEPSPERSEC", &H::steps_per_second), AC1021),
    versions(real("$STEPSIZE", &H::step_size), AC1021),
    versions(real("$LOFTANG1", &H::loft_angle1), AC1021),
    versions(real("$LOFTANG2", &H::loft_angle2), AC1021),
    versions(real("$LOFTMAG1", &H::loft_magnitude1), AC1021),
    versions(real("$LOFTMAG2", &H::loft_magnitude2), AC1021),
    versions(int16("$LOFTPARAM", &H::loft_param), AC1021),
    versions(coded(int16("$LOFTNORMALS", &H::loft_normals), 280), AC1021),
    versions(real("$LATITUDE", &H::latitude), AC1021),
    versions(real("$LONGITUDE", &H::longitude), AC1021),
    versions(real("$NORTHDIRECTION", &H::north_direction), AC1021),
    versions(int32("$TIMEZONE", &H::time_zone), AC1021),
    versions(real("$SHADOWPLANELOCATION", &H::shadow_plane_location), AC1021),
};
// The count covers the whole table, whatever share of it a given version receives. A variable
// added here must not also stand in kRows, because write_header goes through both tables and would
// write it twice.
static_assert(kFurtherRows.size() == 100);

// A 32-bit variable goes out under group 70 as other programs write it, and under group 90 when
// its value does not fit that group's 16 bits.
void write_int32(DxfStreamWriter& w, std::int32_t value) {
  // Both limits of the 16-bit range still count as fitting: 32767 goes out under 70 and 32768
  // under 90.
  if (value >= INT16_MIN && value <= INT16_MAX) w.write_i16(70, static_cast<std::int16_t>(value));
  else w.write_i32(90, value);
}

// Writes one variable as its name under group 9 followed by its value. The value comes from the
// header through the row's member pointer, except for the version, the maintenance version and the
// handle seed, which have no pointer, and for $OSMODE and $DIMDSEP, whose members are named
// directly in their cases.
void write_row(DxfStreamWriter& w, const Row& row, const Document& document, Handle handle_seed) {
  const HeaderVariables& h = document.header;
  w.write_string(9, row.name);
  switch (row.kind) {
    // Taken from the document's version itself, not from the target that write_header uses to
    // select the further rows.
    case RowKind::Version: w.write_string(1, code_text(document.version)); break;
    // Written as a constant 0, whatever the document holds.
    case RowKind::MaintenanceVersion: w.write_i32(90, 0); break;
    // The seed is passed in by the section writer and not read from the document's header.
    case RowKind::HandleSeed: w.write_handle(5, handle_seed); break;
    case RowKind::Text: w.write_string(row.code, h.*row.text); break;
    case RowKind::Point3: w.write_point3(10, h.*row.point3); break;
    case RowKind::Point2: w.write_point2(10, h.*row.point2); break;
    case RowKind::Flag: w.write_i16(70, h.*row.flag ? 1 : 0); break;
    case RowKind::Bool: w.write_bool(row.code, h.*row.flag); break;
    // A coded row such as $CELWEIGHT keeps its 370, while an uncoded one such as $LUNITS gets 70.
    // The value goes through the 16-bit writer in either case, also for rows coded 280.
    case RowKind::Int16: w.write_i16(row.code != 0 ? row.code : 70, h.*row.int16); break;
    case RowKind::Int32: write_int32(w, h.*row.int32); break;
    // The member is unsigned and the writer signed. The cast keeps the 64 bits, so a value from
    // 2^63 up appears as a negative number.
    case RowKind::Int64: w.write_i64(row.code, static_cast<std::int64_t>(h.*row.int64)); break;
    // Keeps the low 16 bits and reinterprets them as signed, because group 70 holds a signed
    // 16-bit number: 40000 goes out as -25536.
    case RowKind::OsMode: w.write_i16(70, static_cast<std::int16_t>(static_cast<std::uint16_t>(h.osmode))); break;
    // $LTSCALE has no code and goes out under 40; $ANGBASE brings its own 50.
    case RowKind::Real: w.write_double(row.code != 0 ? row.code : 40, h.*row.real); break;
    case RowKind::Colour: w.write_color(row.code, h.*row.colour); break;
    // The separator goes out as a number under group 70, not as a text.
    case RowKind::Separator: w.write_i16(70, static_cast<std::int16_t>(h.dimdsep)); break;
  }
}

}  // namespace

// Writes the fixed table first and then those further rows that the target version defines, with
// ENDSEC last. The stream is tested after each variable, so a failure returns at once and leaves
// the section without its end.
CadResult<void> DxfSectionWriter::write_header(const Document& document) {
  DxfStreamWriter& w = writer;
  w.write_string(0, "SECTION");
  w.write_string(2, "HEADER");
  // No version test here: these rows go into every file, whatever its version.
  for (const Row& row : kRows) {
    write_row(w, row, document, handle_seed);
    if (!w.ok()) return status();
  }
  // A drawing of no known version is written with everything the newest version defines.
  const CadVersion target = document.version == CadVersion::Unknown ? CadVersion::AC1032 : document.version;
  for (const Row& row : kFurtherRows) {
    // Relies on the CadVersion enumerators being in ascending order. For AC1014 the rows limited
    // to AC1012 to AC1014, such as $DRAGMODE, are written, and those that begin at AC1015, such as
    // $UCSBASE, are skipped.
    if (target < row.since || target > row.until) continue;
    write_row(w, row, document, handle_seed);
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
