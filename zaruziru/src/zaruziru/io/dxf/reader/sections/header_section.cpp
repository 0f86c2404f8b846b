/*
 * Reads the header section as a run of named variables: a code 9 pair gives the name and the pairs
 * after it the value. read_dxf_header looks the name up in a constant table whose rows tell the
 * kind of value and the header member that takes it, and read_variable stores it. The helpers
 * share one rule: a pair that starts something else goes back to the stream for the main loop. Two
 * variables also change how the stream decodes the text after them, so their place in the file
 * matters.
 */
#include <optional>
#include <string_view>
#include <unordered_map>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru {

namespace {

using HV = HeaderVariables;

// The kind of value a row expects, which picks the branch in read_variable. IntegerFlag and
// BooleanFlag both fill a bool, but the first compares an integer with 1 and the second takes the
// pair's boolean value.
enum class HeaderClass : std::uint8_t {
  Text, Double, Int16, Int32, Int64, Character, IntegerFlag, BooleanFlag, Colour, Point3, Point2,
  AcadVer, CodePage, HandSeed, Ignored,
};

// One variable of the table. Only the member pointer that belongs to the kind is set and the
// others stay null, so a reader of the row may use only the pointer its kind names; going through
// a null member pointer is undefined behaviour.
struct HeaderRow {
  std::string_view name;
  HeaderClass kind = HeaderClass::Ignored;
  std::string HV::*text = nullptr;
  double HV::*real = nullptr;
  std::int16_t HV::*i16 = nullptr;
  std::int32_t HV::*i32 = nullptr;
  std::uint64_t HV::*u64 = nullptr;
  char32_t HV::*character = nullptr;
  bool HV::*flag = nullptr;
  Color HV::*colour = nullptr;
  Vector3 HV::*point3 = nullptr;
  Vector2 HV::*point2 = nullptr;
};

// The type of the member pointer picks the overload, so the kind follows the member's type.
// Changing a member of HeaderVariables from std::int16_t to double turns its row from Int16 into
// Double with no edit to the table.
constexpr HeaderRow var(std::string_view n, std::string HV::*f) { return {.name = n, .kind = HeaderClass::Text, .text = f}; }
constexpr HeaderRow var(std::string_view n, double HV::*f) { return {.name = n, .kind = HeaderClass::Double, .real = f}; }
constexpr HeaderRow var(std::string_view n, std::int16_t HV::*f) { return {.name = n, .kind = HeaderClass::Int16, .i16 = f}; }
constexpr HeaderRow var(std::string_view n, std::int32_t HV::*f) { return {.name = n, .kind = HeaderClass::Int32, .i32 = f}; }
constexpr HeaderRow var(std::string_view n, std::uint64_t HV::*f) { return {.name = n, .kind = HeaderClass::Int64, .u64 = f}; }
constexpr HeaderRow var(std::string_view n, char32_t HV::*f) {
  return {.name = n, .kind = HeaderClass::Character, .character = f};
}
constexpr HeaderRow var(std::string_view n, Color HV::*f) { return {.name = n, .kind = HeaderClass::Colour, .colour = f}; }
constexpr HeaderRow var(std::string_view n, Vector3 HV::*f) { return {.name = n, .kind = HeaderClass::Point3, .point3 = f}; }
constexpr HeaderRow var(std::string_view n, Vector2 HV::*f) { return {.name = n, .kind = HeaderClass::Point2, .point2 = f}; }
// A flag given as an integer: true only for the integer 1.
constexpr HeaderRow int_flag(std::string_view n, bool HV::*f) {
  // Both flag kinds fill a bool, so the member's type cannot pick the kind as it does for var; the
  // name of the helper does.
  return {.name = n, .kind = HeaderClass::IntegerFlag, .flag = f};
}
// A flag given with a boolean code (290-299).
constexpr HeaderRow bool_flag(std::string_view n, bool HV::*f) {
  return {.name = n, .kind = HeaderClass::BooleanFlag, .flag = f};
}
// Such a row has no member pointer at all, so its kind must be one that read_variable handles
// without one.
constexpr HeaderRow special(std::string_view n, HeaderClass k) { return {.name = n, .kind = k}; }

// The order of the rows has no effect, since lookup goes through an index by name. $DIMFIT and
// $DIMATFIT fill the same member, so when a file gives both, the later one that converts stands.
constexpr HeaderRow kHeaderRows[] = {
    // Texts.
    var("$CANNOSCALE", &HV::cannoscale), var("$CELTYPE", &HV::celtype), var("$CLAYER", &HV::clayer),
    var("$CMLEADERSTYLE", &HV::cmleaderstyle), var("$CMLSTYLE", &HV::cmlstyle), var("$CTABLESTYLE", &HV::ctablestyle),
    var("$DIMAPOST", &HV::dimapost), var("$DIMBLK", &HV::dimblk), var("$DIMBLK1", &HV::dimblk1),
    var("$DIMBLK2", &HV::dimblk2), var("$DIMLDRBLK", &HV::dimldrblk), var("$DIMPOST", &HV::dimpost),
    var("$DIMSTYLE", &HV::dimstyle), var("$FINGERPRINTGUID", &HV::fingerprint_guid),
    var("$HYPERLINKBASE", &HV::hyperlink_base), var("$LASTSAVEDBY", &HV::lastsavedby), var("$MENU", &HV::menu_name),
    var("$PROJECTNAME", &HV::project_name), var("$PUCSNAME", &HV::paper_ucs_name), var("$STYLESHEET", &HV::stylesheet),
    var("$TEXTSTYLE", &HV::textstyle), var("$UCSBASE", &HV::ucsbase), var("$UCSNAME", &HV::ucsname),
    var("$VERSIONGUID", &HV::version_guid),
    // Doubles, stored as the file gives them (angles and dates unconverted).
    var("$ANGBASE", &HV::angbase), var("$CAMERAHEIGHT", &HV::camera_height),
    var("$CANNOSCALEVALUE", &HV::cannoscalevalue), var("$CELTSCALE", &HV::celtscale), var("$CHAMFERA", &HV::chamfer_a),
    var("$CHAMFERB", &HV::chamfer_b), var("$CHAMFERC", &HV::chamfer_c), var("$CHAMFERD", &HV::chamfer_d),
    var("$CMLSCALE", &HV::mline_scale), var("$DIMALTF", &HV::dimaltf), var("$DIMALTRND", &HV::dimaltrnd),
    var("$DIMASZ", &HV::dimasz), var("$DIMCEN", &HV::dimcen), var("$DIMDLE", &HV::dimdle), var("$DIMDLI", &HV::dimdli),
    var("$DIMEXE", &HV::dimexe), var("$DIMEXO", &HV::dimexo), var("$DIMGAP", &HV::dimgap), var("$DIMLFAC", &HV::dimlfac),
    var("$DIMRND", &HV::dimrnd), var("$DIMSCALE", &HV::dimscale), var("$DIMTFAC", &HV::dimtfac),
    var("$DIMTM", &HV::dimtm), var("$DIMTP", &HV::dimtp), var("$DIMTSZ", &HV::dimtsz), var("$DIMTVP", &HV::dimtvp),
    var("$DIMTXT", &HV::dimtxt), var("$ELEVATION", &HV::elevation), var("$FACETRES", &HV::facet_resolution),
    var("$FILLETRAD", &HV::fillet_radius), var("$LATITUDE", &HV::latitude), var("$LENSLENGTH", &HV::lens_length),
    var("$LOFTANG1", &HV::loft_angle1), var("$LOFTANG2", &HV::loft_angle2), var("$LOFTMAG1", &HV::loft_magnitude1),
    var("$LOFTMAG2", &HV::loft_magnitude2), var("$LONGITUDE", &HV::longitude), var("$LTSCALE", &HV::ltscale),
    var("$NORTHDIRECTION", &HV::north_direction), var("$PDSIZE", &HV::pdsize), var("$PELEVATION", &HV::pelevation),
    var("$PLINEWID", &HV::plinewid), var("$PSVPSCALE", &HV::paper_viewport_scale),
    var("$SHADOWPLANELOCATION", &HV::shadow_plane_location), var("$SKETCHINC", &HV::sketch_increment),
    var("$STEPSIZE", &HV::step_size), var("$STEPSPERSEC", &HV::steps_per_second), var("$TDCREATE", &HV::tdcreate),
    var("$TDINDWG", &HV::tdindwg), var("$TDUPDATE", &HV::tdupdate), var("$TDUSRTIMER", &HV::user_timer),
    var("$TEXTSIZE", &HV::textsize), var("$THICKNESS", &HV::thickness), var("$TRACEWID", &HV::tracewid),
    var("$USERR1", &HV::userr1), var("$USERR2", &HV::userr2), var("$USERR3", &HV::userr3), var("$USERR4", &HV::userr4),
    var("$USERR5", &HV::userr5), var("$VIEWTWIST", &HV::viewtwist),
    // 16-bit integers (line weights and colour numbers kept as raw numbers).
    var("$ANGDIR", &HV::angdir), var("$ATTMODE", &HV::attmode), var("$AUNITS", &HV::aunits),
    var("$AUPREC", &HV::auprec), var("$CELWEIGHT", &HV::celweight), var("$CEPSNTYPE", &HV::plot_style_name_type),
    var("$CMLJUST", &HV::cmljust), var("$COORDS", &HV::coords), var("$DIMADEC", &HV::dimadec),
    var("$DIMALTD", &HV::dimaltd), var("$DIMALTTD", &HV::dimalttd), var("$DIMALTTZ", &HV::dimalttz),
    var("$DIMALTU", &HV::dimaltu), var("$DIMALTZ", &HV::dimaltz), var("$DIMASSOC", &HV::dim_assoc),
    var("$DIMATFIT", &HV::dimatfit), var("$DIMAUNIT", &HV::dimaunit), var("$DIMAZIN", &HV::dimazin),
    var("$DIMDEC", &HV::dimdec), var("$DIMFIT", &HV::dimatfit), var("$DIMFRAC", &HV::dimfrac),
    var("$DIMJUST", &HV::dimjust), var("$DIMLUNIT", &HV::dimlunit), var("$DIMLWD", &HV::dimlwd),
    var("$DIMLWE", &HV::dimlwe), var("$DIMTAD", &HV::dimtad), var("$DIMTDEC", &HV::dimtdec),
    var("$DIMTMOVE", &HV::dimtmove), var("$DIMTOLJ", &HV::dimtolj), var("$DIMTZIN", &HV::dimtzin),
    var("$DIMZIN", &HV::dimzin), var("$DRAGMODE", &HV::drag_mode), var("$ENDCAPS", &HV::endcaps),
    var("$HALOGAP", &HV::halogap), var("$HIDETEXT", &HV::hide_text), var("$INDEXCTL", &HV::index_ctl),
    var("$INSUNITS", &HV::insunits), var("$INTERSECTIONCOLOR", &HV::intersection_color),
    var("$INTERSECTIONDISPLAY", &HV::intersection_display), var("$ISOLINES", &HV::isolines),
    var("$JOINSTYLE", &HV::join_style), var("$LOFTNORMALS", &HV::loft_normals), var("$LOFTPARAM", &HV::loft_param),
    var("$LUNITS", &HV::lunits), var("$LUPREC", &HV::luprec), var("$MAXACTVP", &HV::maxactvp),
    var("$MEASUREMENT", &HV::measurement), var("$OBSCOLOR", &HV::obscured_color),
    var("$OBSLTYPE", &HV::obscured_linetype), var("$PDMODE", &HV::pdmode), var("$PICKSTYLE", &HV::pick_style),
    var("$PROXYGRAPHICS", &HV::proxy_graphics), var("$PUCSORTHOVIEW", &HV::paper_ucs_ortho_view),
    var("$SHADEDGE", &HV::shade_edge), var("$SHADEDIF", &HV::shade_diffuse), var("$SORTENTS", &HV::sort_ents),
    var("$SPLINESEGS", &HV::splinesegs), var("$SPLINETYPE", &HV::splinetype), var("$SURFTAB1", &HV::surftab1),
    var("$SURFTAB2", &HV::surftab2), var("$SURFTYPE", &HV::surftype), var("$SURFU", &HV::surfu),
    var("$SURFV", &HV::surfv), var("$TEXTQLTY", &HV::text_quality), var("$TREEDEPTH", &HV::tree_depth),
    var("$UCSORTHOVIEW", &HV::ucs_ortho_view), var("$USERI1", &HV::useri1), var("$USERI2", &HV::useri2),
    var("$USERI3", &HV::useri3), var("$USERI4", &HV::useri4), var("$USERI5", &HV::useri5),
    var("$XCLIPFRAME", &HV::xclip_frame),
    // 32- and 64-bit integers, the decimal separator.
    var("$OSMODE", &HV::osmode), var("$TIMEZONE", &HV::time_zone), var("$REQUIREDVERSIONS", &HV::required_versions),
    var("$DIMDSEP", &HV::dimdsep),
    // Flags given as integers.
    int_flag("$ATTDIA", &HV::attdia), int_flag("$ATTREQ", &HV::attreq), int_flag("$BLIPMODE", &HV::blip_mode),
    int_flag("$DELOBJ", &HV::delobj), int_flag("$DIMALT", &HV::dimalt), int_flag("$DIMASO", &HV::dimaso),
    int_flag("$DIMLIM", &HV::dimlim), int_flag("$DIMSAH", &HV::dimsah), int_flag("$DIMSD1", &HV::dimsd1),
    int_flag("$DIMSD2", &HV::dimsd2), int_flag("$DIMSE1", &HV::dimse1), int_flag("$DIMSE2", &HV::dimse2),
    int_flag("$DIMSHO", &HV::dimsho), int_flag("$DIMSOXD", &HV::dimsoxd), int_flag("$DIMTIH", &HV::dimtih),
    int_flag("$DIMTIX", &HV::dimtix), int_flag("$DIMTOFL", &HV::dimtofl), int_flag("$DIMTOH", &HV::dimtoh),
    int_flag("$DIMTOL", &HV::dimtol), int_flag("$DIMUPT", &HV::dimupt), int_flag("$DISPSILH", &HV::dispsilh),
    int_flag("$FILLMODE", &HV::fillmode), int_flag("$LIMCHECK", &HV::limcheck), int_flag("$MIRRTEXT", &HV::mirrtext),
    int_flag("$ORTHOMODE", &HV::orthomode), int_flag("$PLIMCHECK", &HV::plimcheck),
    int_flag("$PLINEGEN", &HV::plinegen), int_flag("$PSLTSCALE", &HV::psltscale),
    int_flag("$QTEXTMODE", &HV::qtextmode), int_flag("$REGENMODE", &HV::regenmode),
    int_flag("$SPLFRAME", &HV::splframe), int_flag("$TILEMODE", &HV::tilemode),
    int_flag("$USRTIMER", &HV::user_timer_on), int_flag("$VISRETAIN", &HV::visretain),
    int_flag("$WORLDVIEW", &HV::worldview),
    // Flags given with boolean codes.
    bool_flag("$CAMERADISPLAY", &HV::camera_display), bool_flag("$EXTNAMES", &HV::ext_names),
    bool_flag("$LWDISPLAY", &HV::lwdisplay), bool_flag("$OLESTARTUP", &HV::ole_startup),
    bool_flag("$PSTYLEMODE", &HV::plot_style_mode), bool_flag("$XEDIT", &HV::xedit),
    // Colours.
    var("$CECOLOR", &HV::cecolor), var("$DIMCLRD", &HV::dimclrd), var("$DIMCLRE", &HV::dimclre),
    var("$DIMCLRT", &HV::dimclrt),
    // Points.
    var("$EXTMAX", &HV::extmax), var("$EXTMIN", &HV::extmin), var("$INSBASE", &HV::insbase),
    var("$PEXTMAX", &HV::paper_extmax), var("$PEXTMIN", &HV::paper_extmin), var("$PINSBASE", &HV::paper_insbase),
    var("$PUCSORG", &HV::paper_ucs_origin), var("$PUCSXDIR", &HV::paper_ucs_x_axis),
    var("$PUCSYDIR", &HV::paper_ucs_y_axis), var("$UCSORG", &HV::ucsorg), var("$UCSXDIR", &HV::ucsxdir),
    var("$UCSYDIR", &HV::ucsydir), var("$LIMMAX", &HV::limmax), var("$LIMMIN", &HV::limmin),
    var("$PLIMMAX", &HV::paper_limmax), var("$PLIMMIN", &HV::paper_limmin),
    // Special and ignored.
    special("$ACADVER", HeaderClass::AcadVer), special("$DWGCODEPAGE", HeaderClass::CodePage),
    special("$HANDSEED", HeaderClass::HandSeed), special("$ACADMAINTVER", HeaderClass::Ignored),
    special("$TDUCREATE", HeaderClass::Ignored), special("$TDUUPDATE", HeaderClass::Ignored),
};

// Adding or removing a row stops the build until this count is changed with it.
static_assert(std::size(kHeaderRows) == 227);

const HeaderRow* find_header_row(std::string_view name) {
  // Built on the first call and kept for the rest of the program; the language runs the
  // initializer once even when several threads arrive together. The keys view string literals and
  // the pointers lead into the constant table, so neither can dangle.
  static const auto index = [] {
    std::unordered_map<std::string_view, const HeaderRow*> map;
    map.reserve(std::size(kHeaderRows));
    // emplace keeps the entry that is there, so a second row with the same name would never be
    // found.
    for (const auto& row : kHeaderRows) map.emplace(row.name, &row);
    return map;
  }();
  // The match is exact, with the dollar sign and in upper case as the table has it; "$LtScale" is
  // not found and its value is skipped.
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

// The remainder of the code divided by 100, truncated toward zero.
std::int32_t coordinate_code(std::int32_t raw_code) { return raw_code % 100; }

// Up to N coordinate pairs: x by codes 10-19, y by 20-29, z by 30-39 (the remainder of the code by
// 100; a two-axis point takes 30-39 as y). A pair that is no coordinate (the next variable's name,
// ENDSEC) goes back to the main loop instead of being taken blindly as a coordinate.
template <std::size_t N>
CadResult<void> read_header_point(DxfStreamReader& stream, const std::array<double*, N>& axes) {
  // Takes at most N pairs, but fewer are enough: if a three-axis point gives only x and y, the
  // third turn meets the next variable's code 9 pair, puts it back and leaves z as it was.
  for (std::size_t i = 0; i < N; ++i) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) continue;
    DxfPair& pair = **next;
    std::int32_t r = coordinate_code(pair.raw_code);
    // Codes 0 and 9 leave remainders 0 and 9 and so fall outside the range, while 10, 20 and 30
    // stay inside it.
    if (r < 10 || r > 39) {
      stream.push_back(std::move(pair));
      return {};
    }
    // The code picks the axis, not the turn of the loop, so the pairs may come in any order. Code
    // 20 gives 20 / 10 - 1 = 1, the y; code 30 gives 2, which is z with three axes and is capped
    // to 1, the y, with two. A value that does not convert uses up its turn and leaves the axis
    // unchanged.
    if (auto d = pair.value.as_double()) *axes[std::min<std::size_t>(static_cast<std::size_t>(r / 10 - 1), N - 1)] = *d;
  }
  return {};
}

// Reads the value pair of a single-valued variable. A code 0 or code 9 pair is no value: it goes
// back to the main loop, so that ENDSEC and the next variable are not lost.
CadResult<std::optional<DxfPair>> read_value_pair(DxfStreamReader& stream) {
  auto next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return std::nullopt;
  // Any other code is accepted as the value; the kind of the table row, not the code, decides how
  // it is read.
  if ((*next)->raw_code == 0 || (*next)->raw_code == 9) {
    stream.push_back(std::move(**next));
    return std::nullopt;
  }
  return std::move(*next);
}

// Stores the value of one variable in the document. Points go to read_header_point because they
// span several pairs, and the other kinds take one pair at most. A number that does not convert
// leaves its member as it was, whereas a flag then becomes false.
CadResult<void> read_variable(DxfStreamReader& stream, Document& document, const HeaderRow& row) {
  HV& header = document.header;
  if (row.kind == HeaderClass::Point3) {
    // The axes are written straight into the header through pointers, so an axis the file leaves
    // out keeps its earlier value.
    Vector3& p = header.*row.point3;
    return read_header_point(stream, std::array<double*, 3>{&p.x, &p.y, &p.z});
  }
  if (row.kind == HeaderClass::Point2) {
    Vector2& p = header.*row.point2;
    return read_header_point(stream, std::array<double*, 2>{&p.x, &p.y});
  }

  auto value = read_value_pair(stream);
  if (!value) return std::unexpected(std::move(value.error()));
  // A variable without a value is no error: the pair met in its place is already back in the
  // stream, and the header stays as it was.
  if (!*value) return {};
  const DxfPair& pair = **value;
  const DxfValue& v = pair.value;
  switch (row.kind) {
    case HeaderClass::Text: (header.*row.text).assign(pair.value_text()); break;
    case HeaderClass::Double:
      if (auto d = v.as_double()) header.*row.real = *d;
      break;
    case HeaderClass::Int16:
      if (auto i = v.as_i16()) header.*row.i16 = *i;
      break;
    case HeaderClass::Int32:
      if (auto i = v.as_i32()) header.*row.i32 = *i;
      break;
    case HeaderClass::Int64:
      // Read as signed and stored as unsigned, so the bits are kept and -1 would become the
      // greatest 64-bit value.
      if (auto i = v.as_i64()) header.*row.u64 = static_cast<std::uint64_t>(*i);
      break;
    case HeaderClass::Character:
      // Only the low byte is kept: 44 gives a comma, and 300 (0x012C) gives 44 as well. A negative
      // number goes through 16 unsigned bits first, so -1 gives 255.
      if (auto i = v.as_i16()) header.*row.character = static_cast<char32_t>(static_cast<std::uint16_t>(*i) & 0xFF);
      break;
    case HeaderClass::IntegerFlag: header.*row.flag = v.as_i64() == 1; break;
    case HeaderClass::BooleanFlag: header.*row.flag = v.as_bool().value_or(false); break;
    case HeaderClass::Colour:
      if (auto i = v.as_i16()) header.*row.colour = Color::from_aci(*i);
      break;
    case HeaderClass::AcadVer:
      // A version text that is not recognised is stored as Unknown instead of failing the read.
      // The comparisons with AC1021 rely on the enumerators standing in the order of the releases.
      document.version = cad_version_from_string(pair.value_text()).value_or(CadVersion::Unknown);
      // Files from AC1021 on are UTF-8: a backslash there is only a backslash.
      stream.set_code_page_escapes(document.version < CadVersion::AC1021);
      break;
    case HeaderClass::CodePage:
      // The name is stored even when the encoding stays as it is. The test below uses the version
      // known at this moment, so $ACADVER has to come before $DWGCODEPAGE for its version to count
      // here. A name without a known encoding also leaves the stream unchanged.
      header.dwgcodepage.assign(pair.value_text());
      // Files from AC1021 on are UTF-8 whatever they name.
      if (document.version < CadVersion::AC1021)
        if (auto encoding = encoding_for_code_page_name(header.dwgcodepage)) stream.set_encoding(*encoding);
      break;
    case HeaderClass::HandSeed:
      // The seed is hexadecimal text, so "1F" is 31; text that is no handle keeps the seed the
      // document had.
      if (auto h = Handle::from_hex_digits(pair.value_text())) header.handseed = *h;
      break;
    // The Ignored kind ends here: its value pair has been taken from the stream and is dropped.
    default: break;
  }
  return {};
}

// Drops pairs up to the next code 9 or code 0 pair, which goes back to the main loop.
CadResult<bool> skip_variable(DxfStreamReader& stream) {
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    // False tells the caller that the stream has ended; true means that a code 9 or code 0 pair
    // waits to be read.
    if (!*next) return false;
    if ((*next)->raw_code == 9 || (*next)->raw_code == 0) {
      stream.push_back(std::move(**next));
      return true;
    }
  }
}

}  // namespace

// Fills the header, and the document's version, until ENDSEC, another end that ends_without_endsec
// recognises, or the end of the stream. Variables are stored as they are met, so those read before
// a failure stay in the document, and a repeated name overwrites its earlier value.
CadResult<void> read_dxf_header(DxfSectionReader& reader, Document& document) {
  DxfStreamReader& stream = reader.stream;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& pair = **next;
    if (pair.raw_code == 0) {
      if (pair.value_text() == "ENDSEC") return {};
      auto ends = ends_without_endsec(stream, pair);
      if (!ends) return std::unexpected(std::move(ends.error()));
      if (*ends) return {};
      // A group 0 pair that ends nothing is passed over and the section goes on.
      continue;
    }
    // Pairs that read_variable left behind, such as a second value after a single-valued variable,
    // are dropped here until the next name.
    if (pair.raw_code != 9) continue;
    if (const HeaderRow* row = find_header_row(pair.value_text())) {
      auto done = read_variable(stream, document, *row);
      if (!done) return done;
      continue;
    }
    // An unknown variable may have any number of value pairs, so all of them are dropped up to the
    // next name or group 0 pair.
    auto more = skip_variable(stream);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return {};
  }
}

}  // namespace zaruziru
