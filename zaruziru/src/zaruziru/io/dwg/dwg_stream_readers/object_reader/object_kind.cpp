/*
 * Maps a DXF class name to its object kind, whatever the case of its ASCII letters. The constant
 * table is copied once into a sorted vector that all later lookups share. A lookup rejects
 * overlong names, upper-cases the rest into a per-thread buffer and runs a binary search. Several
 * spellings may lead to one kind, so the mapping cannot be turned round to get a name from a kind.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru::dwg {

namespace {

struct ClassNameKind {
  // Views a string literal, so copies of the row stay valid for the whole run.
  std::string_view name;
  ObjectKind kind;
};

using namespace object_kind;

// Every class name that has a kind; names are upper case.
constexpr std::array kClassNameKinds = std::to_array<ClassNameKind>({
    {"MPOLYGON", kMPolygon},
    {"POINTCLOUDEX", kPointCloudEx},
    {"ACDBPOINTCLOUDEX", kPointCloudEx},
    {"POINTCLOUD", kPointCloud},
    {"ACDBPOINTCLOUD", kPointCloud},
    {"NAVISWORKSMODEL", kCoordinationModel},
    {"COORDINATION_MODEL", kCoordinationModel},
    {"POSITIONMARKER", kGeoPositionMarker},
    {"GEOPOSITIONMARKER", kGeoPositionMarker},
    {"RTEXT", kRText},
    {"ARCALIGNEDTEXT", kArcAlignedText},
    {"SECTIONOBJECT", kSectionObject},
    {"CAMERA", kCamera},
    {"LARGE_RADIAL_DIMENSION", kLargeRadialDimension},
    {"ARC_DIMENSION", kArcDimension},
    {"LIGHT", kLight},
    {"ACAD_TABLE", kAcadTable},
    {"HELIX", kHelix},
    {"DGNUNDERLAY", kDgnUnderlay},
    {"DWFUNDERLAY", kDwfUnderlay},
    {"PDFUNDERLAY", kPdfUnderlay},
    {"NURBSURFACE", kNurbSurface},
    {"SWEPTSURFACE", kSweptSurface},
    {"REVOLVEDSURFACE", kRevolvedSurface},
    {"LOFTEDSURFACE", kLoftedSurface},
    {"EXTRUDEDSURFACE", kExtrudedSurface},
    {"PLANESURFACE", kPlaneSurface},
    {"SURFACE", kSurface},
    {"WIPEOUT", kWipeout},
    {"MULTILEADER", kMultiLeader},
    {"MESH", kMesh},
    {"IMAGE", kImage},
    {"TABLECONTENT", kTableContent},
    {"TABLESTYLE", kTableStyle},
    {"ACDBDICTIONARYWDFLT", kDictionaryWithDefault},
    {"DICTIONARYVAR", kDictionaryVar},
    {"PLOTSETTINGS", kPlotSettings},
    {"MLEADERSTYLE", kMLeaderStyle},
    {"IMAGEDEF", kImageDef},
    {"IMAGEDEF_REACTOR", kImageDefReactor},
    {"SCALE", kScale},
    {"SORTENTSTABLE", kSortEntsTable},
    {"RASTERVARIABLES", kRasterVariables},
    {"DBCOLOR", kDbColor},
    {"WIPEOUTVARIABLES", kWipeoutVariables},
    {"GEODATA", kGeoData},
    {"ACDBGEODATA", kGeoData},
    {"BLOCKVISIBILITYPARAMETER", kBlockVisibilityParameter},
    {"BLOCKREPRESENTATION", kBlockRepresentation},
    {"ACDB_BLOCKREPRESENTATION_DATA", kBlockRepresentation},
    {"SPATIALFILTER", kSpatialFilter},
    {"SPATIAL_FILTER", kSpatialFilter},
    {"PDFDEFINITION", kPdfDefinition},
    {"DWFDEFINITION", kDwfDefinition},
    {"DGNDEFINITION", kDgnDefinition},
    {"FIELD", kField},
    {"ACDBFIELD", kField},
    {"FIELDLIST", kFieldList},
    {"ACDBFIELDLIST", kFieldList},
    {"VISUALSTYLE", kVisualStyle},
    {"MATERIAL", kMaterial},
    {"OBJECT_PTR", kObjectPtr},
    {"ACDBVIEWREPBLOCKREFERENCE", kInsert},  // decoded as an INSERT
    {"OLE2FRAME", kOle2Frame},
    {"LONG_TRANSACTION", kLongTransaction},
    {"LWPOLYLINE", kLwPolyline},
    {"HATCH", kHatch},
    {"XRECORD", kXRecord},
    {"ACDBPLACEHOLDER", kAcDbPlaceholder},
    {"LAYOUT", kLayout},
    {"ACAD_PROXY_ENTITY", kProxyEntity},
    {"ACAD_PROXY_OBJECT", kProxyObject},
});

// Computed from the table, so a longer new row raises the limit by itself. At present it is 29,
// from ACDB_BLOCKREPRESENTATION_DATA.
constexpr std::size_t kLongestClassName = std::ranges::max(kClassNameKinds, {}, [](const ClassNameKind& e) {
                                              return e.name.size();
                                            }).name.size();

// The names in byte order, for a search in place of a walk: every read looks up each of its classes.
const std::vector<ClassNameKind>& class_names_in_order() {
  // Built by the first call and only read afterwards. The language makes this initialisation safe
  // when several threads arrive at once.
  static const std::vector<ClassNameKind> sorted = [] {
    std::vector<ClassNameKind> names(kClassNameKinds.begin(), kClassNameKinds.end());
    // The search relies on this order, so rows may be added to the table anywhere. Were a name
    // listed twice, the stable sort would keep the earlier row first and the search would find
    // that one.
    std::ranges::stable_sort(names, {}, &ClassNameKind::name);
    return names;
  }();
  return sorted;
}

}  // namespace

std::optional<ObjectKind> object_kind_for_class_name(std::string_view dxf_class_name) {
  // Such a name can equal no row. Leaving here also keeps the thread's buffer from growing with
  // long input.
  if (dxf_class_name.size() > kLongestClassName) return std::nullopt;
  // The upper-cased name in a buffer the thread keeps: a lookup allocates nothing.
  thread_local std::string upper;
  upper.assign(dxf_class_name);
  ascii_upper_in_place(upper);
  const std::vector<ClassNameKind>& names = class_names_in_order();
  const auto it = std::ranges::lower_bound(names, std::string_view(upper), {}, &ClassNameKind::name);
  // The search gives the first name not less than the wanted one, which may be another name:
  // IMAGED lands on IMAGEDEF and is refused here. A name sorting after XRECORD gives the end,
  // which must be tested before it is dereferenced.
  if (it == names.end() || it->name != upper) return std::nullopt;
  return it->kind;
}

}  // namespace zaruziru::dwg
