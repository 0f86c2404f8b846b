// The name tables that send an object of the OBJECTS section to its family reader.
#include <algorithm>
#include <iterator>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru::object_reading {

namespace {

// Sorted, so that a name is found by binary search; compared exactly as read.
constexpr std::string_view kRenderAndViewRepNames[] = {
    "ACDBCURVEPATH", "ACDBDATATABLE", "ACDBDETAILVIEWSTYLE", "ACDBMOTIONPATH", "ACDBPOINTCLOUDCOLORMAP",
    "ACDBPOINTCLOUDDEF", "ACDBPOINTCLOUDDEFEX", "ACDBPOINTCLOUDDEF_REACTOR", "ACDBPOINTCLOUDDEF_REACTOR_EX",
    "ACDBPOINTPATH", "ACDBSECTIONVIEWSTYLE", "ACDBSYMODELSPACEVIEWSELSET", "ACDBVIEWREP",
    "ACDBVIEWREPMODELSPACESOURCE", "ACDBVIEWREPORIENTATION", "ACDBVIEWREPORIENTATIONDEF",
    "ACDBVIEWREPSECTIONDEFINITION", "ACDBVIEWREPSOURCEMGR", "ACDBVIEWREPSTANDARD", "ACMECOMMANDHISTORY", "ACMESCOPE",
    "ACMESTATEMGR", "CONTEXTDATAMANAGER", "COORDINATION_MODEL_DEFINITION", "CSACDOCUMENTOPTIONS", "CURVEPATH",
    "DATALINK", "DATATABLE", "DETAILVIEWSTYLE", "GEOMAPIMAGE", "GRADIENT_BACKGROUND", "GROUND_PLANE_BACKGROUND",
    "IBL_BACKGROUND", "IMAGE_BACKGROUND", "LAYERFILTER", "LIGHTLIST", "MENTALRAYRENDERSETTINGS", "MOTIONPATH",
    "NAVISWORKSMODELDEF", "PARTIAL_VIEWING_INDEX", "POINTCLOUDCOLORMAP", "POINTCLOUDDEF", "POINTCLOUDDEFEX",
    "POINTCLOUDDEF_REACTOR", "POINTCLOUDDEF_REACTOR_EX", "POINTPATH", "RAPIDRTRENDERENVIRONMENT",
    "RAPIDRTRENDERSETTINGS", "RENDERENTRY", "RENDERENVIRONMENT", "RENDERGLOBAL", "RENDERSETTINGS",
    "SECTIONVIEWSTYLE", "SECTION_MANAGER", "SECTION_SETTINGS", "SKYLIGHT_BACKGROUND", "SOLID_BACKGROUND",
    "SPATIAL_INDEX", "SUN", "SUNSTUDY", "TVDEVICEPROPERTIES", "VBA_PROJECT",
};

// Sorted; compared exactly as read.
constexpr std::string_view kDynamicBlockNames[] = {
    "ACAD_EVALUATION_GRAPH", "ACDBBLOCKPARAMDEPENDENCYBODY", "ACDB_BLOCKREPRESENTATION_DATA",
    "ACDB_DYNAMICBLOCKPROXYNODE", "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "ACSH_BOOLEAN_CLASS", "ACSH_BOX_CLASS",
    "ACSH_BREP_CLASS", "ACSH_CHAMFER_CLASS", "ACSH_CONE_CLASS", "ACSH_CYLINDER_CLASS", "ACSH_EXTRUSION_CLASS",
    "ACSH_FILLET_CLASS", "ACSH_HISTORY_CLASS", "ACSH_LOFT_CLASS", "ACSH_PYRAMID_CLASS", "ACSH_REVOLVE_CLASS",
    "ACSH_SPHERE_CLASS", "ACSH_SWEEP_CLASS", "ACSH_TORUS_CLASS", "ACSH_WEDGE_CLASS",
    "BLOCKALIGNEDCONSTRAINTPARAMETER", "BLOCKALIGNMENTGRIP", "BLOCKALIGNMENTPARAMETER",
    "BLOCKANGULARCONSTRAINTPARAMETER", "BLOCKARRAYACTION", "BLOCKBASEPOINTPARAMETER",
    "BLOCKDIAMETRICCONSTRAINTPARAMETER", "BLOCKFLIPACTION", "BLOCKFLIPGRIP", "BLOCKFLIPPARAMETER",
    "BLOCKGRIPLOCATIONCOMPONENT", "BLOCKHORIZONTALCONSTRAINTPARAMETER", "BLOCKLINEARCONSTRAINTPARAMETER",
    "BLOCKLINEARGRIP", "BLOCKLINEARPARAMETER", "BLOCKLOOKUPACTION", "BLOCKLOOKUPGRIP", "BLOCKLOOKUPPARAMETER",
    "BLOCKMOVEACTION", "BLOCKPARAMDEPENDENCYBODY", "BLOCKPOINTPARAMETER", "BLOCKPOLARGRIP", "BLOCKPOLARPARAMETER",
    "BLOCKPOLARSTRETCHACTION", "BLOCKPROPERTIESTABLE", "BLOCKPROPERTIESTABLEGRIP", "BLOCKRADIALCONSTRAINTPARAMETER",
    "BLOCKROTATEACTION", "BLOCKROTATIONGRIP", "BLOCKROTATIONPARAMETER", "BLOCKSCALEACTION", "BLOCKSTRETCHACTION",
    "BLOCKUSERPARAMETER", "BLOCKVERTICALCONSTRAINTPARAMETER", "BLOCKVISIBILITYGRIP", "BLOCKVISIBILITYPARAMETER",
    "BLOCKXYGRIP", "BLOCKXYPARAMETER",
};

// Compared after upper-casing the name.
constexpr std::string_view kLinestyleNames[] = {
    "LSDEFINITION",     "LSCOMPOUNDCOMPONENT",      "LSINTERNALCOMPONENT",
    "LSPOINTCOMPONENT", "LSSTROKEPATTERNCOMPONENT", "LSSYMBOLCOMPONENT",
};

// Tests each neighbouring pair at compile time. The comparison is strict, so a repeated name fails
// just as a misplaced one does.
template <std::size_t N>
constexpr bool strictly_sorted(const std::string_view (&names)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (!(names[i - 1] < names[i])) return false;
  return true;
}

// The count is fixed as well as the order, because dropping a name leaves a table sorted and would
// pass the other check. Adding or removing a name means changing the number here too.
static_assert(std::size(kRenderAndViewRepNames) == 62);
// The binary search relies on this order, which is by character code and not alphabetical in the
// usual sense: the underscore comes after the capital letters, so ACDBPOINTCLOUDDEFEX stands
// before ACDBPOINTCLOUDDEF_REACTOR.
static_assert(strictly_sorted(kRenderAndViewRepNames), "sorted and without repeats");
static_assert(std::size(kDynamicBlockNames) == 59);
// The same condition for the second table: a name out of place could be missed by the search
// although it is listed.
static_assert(strictly_sorted(kDynamicBlockNames), "sorted and without repeats");

// Takes the table by reference to an array, so the length comes from the type. Only a table
// checked by strictly_sorted may be passed. The match is exact, including case.
template <std::size_t N>
bool in_sorted(const std::string_view (&names)[N], std::string_view name) {
  return std::binary_search(std::begin(names), std::end(names), name);
}

}  // namespace

// The first table that knows the name wins, so a name added to a later table has no effect if an
// earlier test already accepts it. The two middle tables compare exactly: "SUN" gives
// RenderAndViewRep, while "sun" is not found there.
ObjectFamily object_family_of(std::string_view name) {
  if (is_associative_class_name(name)) return ObjectFamily::Associative;
  if (in_sorted(kRenderAndViewRepNames, name)) return ObjectFamily::RenderAndViewRep;
  if (in_sorted(kDynamicBlockNames, name)) return ObjectFamily::DynamicBlock;
  // The upper-cased copy is made only once the exact tests have failed, and it serves the
  // linestyle names alone: "LsDefinition" becomes "LSDEFINITION" and is found.
  const std::string upper = unicode_upper(name);
  // A linear search, because kLinestyleNames is not sorted: LSDEFINITION stands before
  // LSCOMPOUNDCOMPONENT, so in_sorted must not be used on it.
  if (std::find(std::begin(kLinestyleNames), std::end(kLinestyleNames), upper) != std::end(kLinestyleNames))
    return ObjectFamily::Linestyle;
  return ObjectFamily::None;
}

ObjectReaderFn find_family_reader(std::string_view name) {
  // Every family is listed and there is no default, so a compiler that warns about unhandled
  // enumerators can point here when ObjectFamily grows.
  switch (object_family_of(name)) {
    case ObjectFamily::Associative: return read_assoc_family_record;
    case ObjectFamily::RenderAndViewRep: return read_render_and_viewrep_family_record;
    case ObjectFamily::DynamicBlock: return read_dynamic_block_family_record;
    case ObjectFamily::Linestyle: return read_linestyle_family_record;
    case ObjectFamily::None: break;
  }
  // Reached for a name of no family. Callers have to test the result before calling it.
  return nullptr;
}

}  // namespace zaruziru::object_reading
