/*
 * Translates between the kind enumerations, class names and DXF names of drawing objects. Four
 * lookups index a constant table with the numeric value of a kind, so table order must follow
 * enumerator order, and each has its own answer for a value past the table. Associative classes
 * are found by text instead: canonical_object_name folds the spellings of a name to one form,
 * assoc_class_name searches the class table for that form, and is_associative_class_name asks only
 * whether the search succeeded. The returned views are empty or refer to string literals, so they
 * outlive any argument.
 */
#include "zaruziru/objects/object_names.hpp"

#include <array>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

namespace {

// Indexed by ObjectKind. A kind added in the middle of the enumeration needs its name at the same
// position here. Too many names do not compile, but too few do: the entries left over at the end
// become empty views.
constexpr std::array<std::string_view, kObjectKindCount> kObjectKindNames = {
    "Dictionary", "Layout", "XRecord", "Group", "MLineStyle", "ImageDefinition", "UnderlayDefinition",
    "PlotSettings", "MultiLeaderStyle", "TableStyle", "TableContent", "Scale", "ObjectContextData",
    "SortEntitiesTable", "DictionaryVar", "VisualStyle", "Material", "ImageDefinitionReactor", "GeoData",
    "SpatialFilter", "RasterVariables", "BookColor", "PlaceHolder", "DictionaryWithDefault", "WipeoutVariables",
    "BlockVisibilityParameter", "DynamicBlockObject", "AssociativeObject", "MiscObject", "DatabaseRecord", "Field",
    "FieldList", "ProxyObject", "LineStyleObject", "UnknownObject",
};

// Indexed by MiscObjectKind. The empty first entry belongs to value 0, which has no DXF name, so
// the real names start at 1; SUN, for example, is value 8.
constexpr std::array<std::string_view, kMiscObjectKindCount> kMiscNames = {
    "",
    "SPATIAL_INDEX", "LAYERFILTER", "PARTIAL_VIEWING_INDEX", "VBA_PROJECT", "SECTION_MANAGER", "SECTION_SETTINGS",
    "LIGHTLIST", "SUN", "RENDERSETTINGS", "MENTALRAYRENDERSETTINGS", "RAPIDRTRENDERSETTINGS", "GRADIENT_BACKGROUND",
    "GROUND_PLANE_BACKGROUND", "RAPIDRTRENDERENVIRONMENT", "IMAGE_BACKGROUND", "SKYLIGHT_BACKGROUND",
    "SOLID_BACKGROUND", "RENDERENTRY", "RENDERENVIRONMENT", "RENDERGLOBAL", "ACDBMOTIONPATH", "ACDBCURVEPATH",
    "ACDBPOINTPATH", "TVDEVICEPROPERTIES", "ACDBPOINTCLOUDDEF", "ACDBPOINTCLOUDDEFEX", "ACDBPOINTCLOUDDEF_REACTOR",
    "ACDBPOINTCLOUDDEF_REACTOR_EX", "ACDBPOINTCLOUDCOLORMAP", "NAVISWORKSMODELDEF", "CONTEXTDATAMANAGER", "SUNSTUDY",
    "DATATABLE", "DATALINK", "ACDBPERSSUBENTMANAGER", "GEOMAPIMAGE", "ACDBDETAILVIEWSTYLE", "ACDBSECTIONVIEWSTYLE",
    "ACMECOMMANDHISTORY", "ACMESCOPE", "ACMESTATEMGR", "CSACDOCUMENTOPTIONS", "ACDBVIEWREPSOURCEMGR",
    "ACDBVIEWREPSTANDARD", "ACDBVIEWREPORIENTATIONDEF", "ACDBVIEWREPORIENTATION", "ACDBVIEWREPSECTIONDEFINITION",
    "ACDBSYMODELSPACEVIEWSELSET", "ACDBVIEWREP", "ACDBVIEWREPMODELSPACESOURCE",
};

// Indexed by DatabaseRecordKind, starting at 0 without an empty entry: value 5 is DUMMY, which is
// also the answer for a value outside the table.
constexpr std::array<std::string_view, 13> kDatabaseRecordNames = {
    "BREAKPOINTREF", "BREAKDATA", "CELLSTYLEMAP", "ACDSRECORD", "ACDSSCHEMA", "DUMMY", "IDBUFFER", "INDEX",
    "LAYER_INDEX", "LONG_TRANSACTION", "OBJECT_PTR", "PARTIAL_VIEWING_FILTER", "TABLEGEOMETRY",
};

// Indexed by ContextDataKind. The general class name has to stay last, because
// context_data_dxf_name takes the last entry as its fallback.
constexpr std::array<std::string_view, 17> kContextDataNames = {
    "ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", "ACDB_BLKREFOBJECTCONTEXTDATA_CLASS",
    "ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "ACDB_ALDIMOBJECTCONTEXTDATA_CLASS",
    "ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", "ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", "ACDB_RADIMOBJECTCONTEXTDATA_CLASS",
    "ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", "ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS",
    "ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", "ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
    "ACDB_LEADEROBJECTCONTEXTDATA_CLASS", "ACDB_FCFOBJECTCONTEXTDATA_CLASS", "ACDB_HATCHSCALECONTEXTDATA_CLASS",
    "ACDB_HATCHVIEWCONTEXTDATA_CLASS", "ACDB_OBJECTCONTEXTDATA_CLASS",
};

// Searched by text, not by index: the definition first, then the five components in the order of
// LSComponentKind.
constexpr std::array<std::string_view, 6> kLineStyleNames = {
    "LSDEFINITION", "LSSYMBOLCOMPONENT", "LSCOMPOUNDCOMPONENT", "LSSTROKEPATTERNCOMPONENT", "LSPOINTCOMPONENT",
    "LSINTERNALCOMPONENT",
};

// The associative class table: class name and its normalised DXF name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 55> kAssocClasses = {{
    {"AcDbDimAssoc", "DIMASSOC"},
    {"AcDbPersSubentManager", "PERSUBENTMGR"},
    {"AcDbAssocAction", "ASSOCACTION"},
    {"AcDbAssocNetwork", "ASSOCNETWORK"},
    {"AcDbAssocVariable", "ASSOCVARIABLE"},
    {"AcDbAssocDependency", "ASSOCDEPENDENCY"},
    {"AcDbAssocActionParam", "ASSOCACTIONPARAM"},
    {"AcDbAssocGeomDependency", "ASSOCGEOMDEPENDENCY"},
    {"AcDbAssocValueDependency", "ASSOCVALUEDEPENDENCY"},
    {"AcDbAssocEdgeActionParam", "ASSOCEDGEACTIONPARAM"},
    {"AcDbAssocPathActionParam", "ASSOCPATHACTIONPARAM"},
    {"AcDbAssocFaceActionParam", "ASSOCFACEACTIONPARAM"},
    {"AcDbAssocArrayActionBody", "ASSOCARRAYACTIONBODY"},
    {"AcDbAssocMLeaderActionBody", "ASSOCMLEADERACTIONBODY"},
    {"AcDbAssocPersSubentManager", "ASSOCPERSSUBENTMANAGER"},
    {"AcDbAssoc2dConstraintGroup", "ASSOC2DCONSTRAINTGROUP"},
    {"AcDbAssocObjectActionParam", "ASSOCOBJECTACTIONPARAM"},
    {"AcDbAssocDimDependencyBody", "ASSOCDIMDEPENDENCYBODY"},
    {"AcDbAssocVertexActionParam", "ASSOCVERTEXACTIONPARAM"},
    {"AcDbAssocViewRepActionBody", "ASSOCVIEWREPACTIONBODY"},
    {"AcDbAssocAsmbodyActionParam", "ASSOCASMBODYACTIONPARAM"},
    {"AcDbAssocViewRepActionParam", "ASSOCVIEWREPACTIONPARAM"},
    {"AcDbAssocCompoundActionParam", "ASSOCCOMPOUNDACTIONPARAM"},
    {"AcDbAssocPointRefActionParam", "ASSOCPOINTREFACTIONPARAM"},
    {"AcDbAssocArrayPathParameters", "ASSOCARRAYPATHPARAMETERS"},
    {"AcDbAssocViewRepHatchManager", "ASSOCVIEWREPHATCHMANAGER"},
    {"AcDbAssocEdgeFilletActionBody", "ASSOCEDGEFILLETACTIONBODY"},
    {"AcDbAssocAlignedDimActionBody", "ASSOCALIGNEDDIMACTIONBODY"},
    {"AcDbAssocRotatedDimActionBody", "ASSOCROTATEDDIMACTIONBODY"},
    {"AcDbAssocArrayPolarParameters", "ASSOCARRAYPOLARPARAMETERS"},
    {"AcDbAssocViewStyleActionParam", "ASSOCVIEWSTYLEACTIONPARAM"},
    {"AcDbAssocViewLabelActionParam", "ASSOCVIEWLABELACTIONPARAM"},
    {"AcDbAssocViewBorderActionParam", "ASSOCVIEWBORDERACTIONPARAM"},
    {"AcDbAssocViewSymbolActionParam", "ASSOCVIEWSYMBOLACTIONPARAM"},
    {"AcDbAssocViewRepHatchActionParam", "ASSOCVIEWREPHATCHACTIONPARAM"},
    {"AcDbAssocTrimSurfaceActionBody", "ASSOCTRIMSURFACEACTIONBODY"},
    {"AcDbAssocEdgeChamferActionBody", "ASSOCEDGECHAMFERACTIONBODY"},
    {"AcDbAssocOrdinateDimActionBody", "ASSOCORDINATEDIMACTIONBODY"},
    {"AcDbAssocPlaneSurfaceActionBody", "ASSOCPLANESURFACEACTIONBODY"},
    {"AcDbAssocBlendSurfaceActionBody", "ASSOCBLENDSURFACEACTIONBODY"},
    {"AcDbAssocPatchSurfaceActionBody", "ASSOCPATCHSURFACEACTIONBODY"},
    {"AcDbAssocSweptSurfaceActionBody", "ASSOCSWEPTSURFACEACTIONBODY"},
    {"AcDbAssocExtendSurfaceActionBody", "ASSOCEXTENDSURFACEACTIONBODY"},
    {"AcDbAssocLoftedSurfaceActionBody", "ASSOCLOFTEDSURFACEACTIONBODY"},
    {"AcDbAssocOffsetSurfaceActionBody", "ASSOCOFFSETSURFACEACTIONBODY"},
    {"AcDbAssocFilletSurfaceActionBody", "ASSOCFILLETSURFACEACTIONBODY"},
    {"AcDbAssocArrayModifyParameters", "ASSOCARRAYMODIFYPARAMETERS"},
    {"AcDbAssocArrayModifyActionBody", "ASSOCARRAYMODIFYACTIONBODY"},
    {"AcDbAssocNetworkSurfaceActionBody", "ASSOCNETWORKSURFACEACTIONBODY"},
    {"AcDbAssocOsnapPointRefActionParam", "ASSOCOSNAPPOINTREFACTIONPARAM"},
    {"AcDbAssocExtrudedSurfaceActionBody", "ASSOCEXTRUDEDSURFACEACTIONBODY"},
    {"AcDbAssocRevolvedSurfaceActionBody", "ASSOCREVOLVEDSURFACEACTIONBODY"},
    {"AcDbAssocArrayRectangularParameters", "ASSOCARRAYRECTANGULARPARAMETERS"},
    {"AcDbAssocRestoreEntityStateActionBody", "ASSOCRESTOREENTITYSTATEACTIONBODY"},
    {"AcDbAssoc3PointAngularDimActionBody", "ASSOC3POINTANGULARDIMACTIONBODY"},
}};

}  // namespace

// The fallback equals the last table entry, so a value out of range reads the same as the unknown
// kind.
std::string_view object_kind_name(ObjectKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kObjectKindNames.size() ? kObjectKindNames[i] : std::string_view("UnknownObject");
}

std::string_view misc_object_dxf_name(MiscObjectKind kind) {
  // The conversion to an unsigned type lets one upper bound cover every value, since a negative
  // one would become very large.
  auto i = static_cast<std::size_t>(kind);
  // An empty result therefore means either value 0 or a value outside the table.
  return i < kMiscNames.size() ? kMiscNames[i] : std::string_view();
}

std::string_view database_record_dxf_name(DatabaseRecordKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kDatabaseRecordNames.size() ? kDatabaseRecordNames[i] : std::string_view("DUMMY");
}

std::string_view context_data_dxf_name(ContextDataKind kind) {
  auto i = static_cast<std::size_t>(kind);
  // Index 16 is the last specific position and holds the general class name; 17 and above give
  // that same name.
  return i < kContextDataNames.size() ? kContextDataNames[i] : kContextDataNames.back();
}

// An object that holds raw data is not a known kind, whatever its class name says. Otherwise the
// class name must equal a table entry exactly; it is not folded first, so a lower-case spelling
// does not match.
bool LineStyleObject::is_known_kind() const {
  if (raw_data) return false;
  for (auto n : kLineStyleNames)
    if (n == class_name) return true;
  return false;
}

// Reduces the class name and the DXF name of an associative class to the same upper-case text, so
// that either can be compared with the second column of kAssocClasses. A name that no rule below
// touches comes back merely upper-cased, and an empty name stays empty.
std::string canonical_object_name(std::string_view name) {
  std::string folded = ascii_upper(name);
  constexpr std::string_view kPrefix = "ACDBASSOC";
  // Only the leading ACDB goes: "AcDbAssocAction" becomes "ACDBASSOCACTION" and then
  // "ASSOCACTION". A name that already starts with ASSOC passes unchanged.
  if (folded.size() >= kPrefix.size() && folded.starts_with(kPrefix)) folded = "ASSOC" + folded.substr(kPrefix.size());
  // This class name has ASSOC at its end, so the prefix step does not catch it and it needs its
  // own rule.
  if (folded == "ACDBDIMASSOC") return "DIMASSOC";
  // The DXF name is a shortened form that no prefix rule could produce. AcDbAssocPersSubentManager
  // is a separate class and keeps its long name, ASSOCPERSSUBENTMANAGER.
  if (folded == "ACDBPERSSUBENTMANAGER") return "PERSUBENTMGR";
  // Accepts a spelling with a single D in the middle. The test comes after the prefix step, so it
  // covers the name both with and without ACDB in front.
  if (folded == "ASSOCALIGNEDIMACTIONBODY") return "ASSOCALIGNEDDIMACTIONBODY";
  return folded;
}

// Accepts a class name or a DXF name in any ASCII case: both "dimassoc" and "AcDbDimAssoc" give
// "AcDbDimAssoc".
std::optional<std::string_view> assoc_class_name(std::string_view name) {
  std::string canonical = canonical_object_name(name);
  // The comparison is with the DXF column, so each entry there must be exactly what
  // canonical_object_name yields for its class name; an entry in another form would never be
  // found. The result is the class name in its mixed-case table spelling.
  for (const auto& [class_name, dxf] : kAssocClasses)
    if (dxf == canonical) return class_name;
  return std::nullopt;
}

bool is_associative_class_name(std::string_view name) { return assoc_class_name(name).has_value(); }

}  // namespace zaruziru
