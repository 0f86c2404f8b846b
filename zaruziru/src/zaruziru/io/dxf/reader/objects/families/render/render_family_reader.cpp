// The render and view-representation family: the pairs of one object are gathered by subclass
// marker and group code, then the kind chosen by the object name takes its fields from them.
#include <algorithm>
#include <iterator>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_gathering.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {

// Links one spelling of an object name to the kind it builds; several names may share a kind.
struct KindRow {
  std::string_view name;
  MiscObjectKind kind;
};

using K = MiscObjectKind;

// Object names (upper case) and the kind each reads.
constexpr KindRow kKindRows[] = {
    {"SPATIAL_INDEX", K::SpatialIndex},
    {"LAYERFILTER", K::LayerFilter},
    {"PARTIAL_VIEWING_INDEX", K::PartialViewingIndex},
    {"VBA_PROJECT", K::VbaProject},
    {"SECTION_MANAGER", K::SectionManager},
    {"SECTION_SETTINGS", K::SectionSettings},
    {"LIGHTLIST", K::LightList},
    {"SUN", K::Sun},
    {"RENDERSETTINGS", K::RenderSettings},
    {"MENTALRAYRENDERSETTINGS", K::MentalRayRenderSettings},
    {"RAPIDRTRENDERSETTINGS", K::RapidRtRenderSettings},
    {"GRADIENT_BACKGROUND", K::GradientBackground},
    {"GROUND_PLANE_BACKGROUND", K::GroundPlaneBackground},
    {"RAPIDRTRENDERENVIRONMENT", K::RapidRtRenderEnvironment},
    {"IBL_BACKGROUND", K::RapidRtRenderEnvironment},
    {"IMAGE_BACKGROUND", K::ImageBackground},
    {"SKYLIGHT_BACKGROUND", K::SkylightBackground},
    {"SOLID_BACKGROUND", K::SolidBackground},
    {"RENDERENTRY", K::RenderEntry},
    {"RENDERENVIRONMENT", K::RenderEnvironment},
    {"RENDERGLOBAL", K::RenderGlobal},
    {"MOTIONPATH", K::MotionPath},
    {"ACDBMOTIONPATH", K::MotionPath},
    {"CURVEPATH", K::CurvePath},
    {"ACDBCURVEPATH", K::CurvePath},
    {"POINTPATH", K::PointPath},
    {"ACDBPOINTPATH", K::PointPath},
    {"TVDEVICEPROPERTIES", K::TvDeviceProperties},
    {"POINTCLOUDDEF", K::PointCloudDef},
    {"ACDBPOINTCLOUDDEF", K::PointCloudDef},
    {"POINTCLOUDDEFEX", K::PointCloudDefEx},
    {"ACDBPOINTCLOUDDEFEX", K::PointCloudDefEx},
    {"POINTCLOUDDEF_REACTOR", K::PointCloudDefReactor},
    {"ACDBPOINTCLOUDDEF_REACTOR", K::PointCloudDefReactor},
    {"POINTCLOUDDEF_REACTOR_EX", K::PointCloudDefReactorEx},
    {"ACDBPOINTCLOUDDEF_REACTOR_EX", K::PointCloudDefReactorEx},
    {"POINTCLOUDCOLORMAP", K::PointCloudColorMap},
    {"ACDBPOINTCLOUDCOLORMAP", K::PointCloudColorMap},
    {"NAVISWORKSMODELDEF", K::NavisworksModelDef},
    {"COORDINATION_MODEL_DEFINITION", K::NavisworksModelDef},
    {"CONTEXTDATAMANAGER", K::ContextDataManager},
    {"SUNSTUDY", K::SunStudy},
    {"DATATABLE", K::DataTable},
    {"ACDBDATATABLE", K::DataTable},
    {"DATALINK", K::DataLink},
    {"GEOMAPIMAGE", K::GeomapImage},
    {"DETAILVIEWSTYLE", K::DetailViewStyle},
    {"ACDBDETAILVIEWSTYLE", K::DetailViewStyle},
    {"SECTIONVIEWSTYLE", K::SectionViewStyle},
    {"ACDBSECTIONVIEWSTYLE", K::SectionViewStyle},
    {"ACMECOMMANDHISTORY", K::CommandHistory},
    {"ACMESCOPE", K::Scope},
    {"ACMESTATEMGR", K::StateManager},
    {"CSACDOCUMENTOPTIONS", K::DocumentOptions},
    {"ACDBVIEWREPSOURCEMGR", K::ViewRepSourceManager},
    {"ACDBVIEWREPSTANDARD", K::ViewRepStandard},
    {"ACDBVIEWREPORIENTATIONDEF", K::ViewRepOrientationDef},
    {"ACDBVIEWREPORIENTATION", K::ViewRepOrientation},
    {"ACDBVIEWREPSECTIONDEFINITION", K::ViewRepSectionDefinition},
    {"ACDBSYMODELSPACEVIEWSELSET", K::ModelSpaceViewSelectionSet},
    {"ACDBVIEWREP", K::ViewRep},
    {"ACDBVIEWREPMODELSPACESOURCE", K::ViewRepModelSpaceSource},
};

// Stops the build when the row count changes, so whoever adds or removes a name must update the
// number too.
static_assert(std::size(kKindRows) == 62, "every name of the family's dispatch");

// Turns an object name of any letter case into its kind, falling back to Other.
MiscObjectKind kind_of_name(std::string_view name) {
  // Only the incoming name is upper-cased, so a table row containing a lower-case letter would
  // never match.
  const std::string upper = unicode_upper(name);
  for (const KindRow& row : kKindRows)
    if (row.name == upper) return row.kind;
  return MiscObjectKind::Other;
}

// Runs the builder of the kind and returns its record as one alternative of the variant. The
// builders consume the map, so it serves for one object only. The budget goes to the builders that
// create counted lists.
RenderViewRepVariant build_kind(MiscObjectKind kind, DxfSubclassMap& map, EntryBudget& budget) {
  switch (kind) {
    case K::Other: return std::monostate{};
    case K::SpatialIndex: return build_spatial_index(map, budget);
    case K::LayerFilter: return build_layer_filter(map, budget);
    case K::PartialViewingIndex: return build_partial_viewing_index(map, budget);
    case K::VbaProject: return build_vba_project(map);
    case K::SectionManager: return build_section_manager(map, budget);
    case K::SectionSettings: return build_section_settings(map, budget);
    case K::LightList: return build_light_list(map, budget);
    case K::Sun: return build_sun(map);
    case K::RenderSettings: return build_render_settings(map);
    case K::MentalRayRenderSettings: return build_mental_ray_render_settings(map);
    case K::RapidRtRenderSettings: return build_rapid_rt_render_settings(map);
    case K::GradientBackground: return build_gradient_background(map);
    case K::GroundPlaneBackground: return build_ground_plane_background(map);
    case K::RapidRtRenderEnvironment: return build_ibl_background(map);
    case K::ImageBackground: return build_image_background(map);
    case K::SkylightBackground: return build_sky_background(map);
    case K::SolidBackground: return build_solid_background(map);
    case K::RenderEntry: return build_render_entry(map);
    case K::RenderEnvironment: return build_render_environment(map);
    case K::RenderGlobal: return build_render_global(map);
    case K::MotionPath: return build_motion_path(map);
    case K::CurvePath: return build_curve_path(map);
    case K::PointPath: return build_point_path(map);
    case K::TvDeviceProperties: return build_tv_device_properties(map);
    // The plain and extended definitions share one reader and differ in the marker passed and the
    // record type. The type must differ, because the variant's index later decides the stored
    // kind.
    case K::PointCloudDef: return PointCloudDef{read_point_cloud_definition(map, "AcDbPointCloudDef")};
    case K::PointCloudDefEx: return PointCloudDefEx{read_point_cloud_definition(map, "AcDbPointCloudDefEx")};
    case K::PointCloudDefReactor: return PointCloudDefReactor{map.take_i32("AcDbPointCloudDefReactor", 90)};
    case K::PointCloudDefReactorEx: return PointCloudDefReactorEx{map.take_i32("AcDbPointCloudDefReactorEx", 90)};
    case K::PointCloudColorMap: return build_point_cloud_color_map(map, budget);
    case K::NavisworksModelDef: return build_navisworks_model_def(map);
    case K::ContextDataManager: return build_context_data_manager(map, budget);
    case K::SunStudy: return build_sun_study(map, budget);
    case K::DataTable: return build_data_table(map, budget);
    case K::DataLink: return build_data_link(map, budget);
    // Read with the associative family; no name of this family selects it.
    case K::PersSubentManager: return PersSubentManager{};
    case K::GeomapImage: return build_geomap_image(map);
    case K::DetailViewStyle: return build_detail_view_style(map);
    case K::SectionViewStyle: return build_section_view_style(map, budget);
    // The command history, scope, state manager and document options get default records; nothing
    // is taken from the map for them.
    case K::CommandHistory: return AcMeCommandHistory{};
    case K::Scope: return AcMeScope{};
    case K::StateManager: return AcMeStateMgr{};
    case K::DocumentOptions: return CsacDocumentOptions{};
    case K::ViewRepSourceManager: return build_view_rep_source_mgr(map);
    case K::ViewRepStandard: return build_view_rep_standard(map);
    case K::ViewRepOrientationDef: return ViewRepOrientationDef{};
    case K::ViewRepOrientation: return build_view_rep_orientation(map);
    case K::ViewRepSectionDefinition: return build_view_rep_section_definition(map);
    case K::ModelSpaceViewSelectionSet: return build_view_rep_model_space_view_sel_set(map, budget);
    case K::ViewRep: return build_view_rep(map, budget);
    case K::ViewRepModelSpaceSource: return build_view_rep_model_space_source(map);
  }
  // Reached only by a kind value that matches no case, and gives the same empty alternative as
  // Other.
  return std::monostate{};
}

// Copies the parts of a section view style that the document keeps as its section line style, and
// unpacks the flag bits into separate booleans.
SectionLineStyle section_line_style_of(const SectionViewStyle& style) {
  SectionLineStyle line;
  line.arrow_size = style.arrow_size;
  line.arrow_extension = style.arrow_extension;
  line.identifier_height = style.identifier_height;
  line.identifier_offset = style.identifier_offset;
  line.end_length = style.end_length;
  line.end_overshoot = style.end_overshoot;
  line.arrow_start_symbol = style.arrow_start_symbol;
  line.arrow_end_symbol = style.arrow_end_symbol;
  line.identifier_placement = style.identifier_placement;
  line.arrow_placement = style.arrow_placement;
  // Each test isolates one bit. Flags of 10 set the booleans for 2 and 8 but not 32; flags of 42
  // set all three.
  line.flag_value_2 = (style.flags & 2) != 0;
  line.flag_value_8 = (style.flags & 8) != 0;
  line.flag_value_32 = (style.flags & 32) != 0;
  // True only when both symbols are null; a single arrow symbol is enough to make it false.
  line.no_arrow_symbols = style.arrow_start_symbol.is_null() && style.arrow_end_symbol.is_null();
  return line;
}

}  // namespace

// Leaves the map with whatever the chosen builder did not take; an unknown name takes nothing.
RenderViewRepData build_render_viewrep_data(std::string_view name, DxfSubclassMap& map, EntryBudget& budget) {
  return RenderViewRepData{build_kind(kind_of_name(name), map, budget)};
}

// Works in two stages. All pairs are gathered first, because the builders look values up by marker
// and code rather than in stream order. The kind is then built from the map and joined with the
// common data.
CadResult<RenderViewRepObject> read_render_and_viewrep_objects(DxfStreamReader& stream, std::string_view name) {
  DxfSubclassMap map;
  std::size_t values = 0;
  auto common = gather_family_pairs(stream, kRenderFamilyRules, [&](std::string_view marker, const DxfPair& pair) {
    map.push_value(marker, pair.raw_code, pair.text());
    // Counts every value put in the map, which sizes the entry budget below.
    ++values;
  });
  // The only failing exit; once gathering has succeeded, the builders report no errors.
  if (!common) return std::unexpected(std::move(common.error()));
  // Created after gathering, when the count is final. An object with 50 values may create 200,000
  // + 2 × 50 = 200,100 list entries.
  EntryBudget budget(values);
  RenderViewRepObject object;
  apply_family_common(object, std::move(*common));
  RenderViewRepData data = build_render_viewrep_data(name, map, budget);
  // The kind comes from the index of the alternative actually built, not from the name. This
  // requires the enumerators of MiscObjectKind to be numbered in the order of the variant's
  // alternatives, so a new kind needs the same position in both. The index is read before the data
  // is moved into its box.
  object.value.kind = static_cast<MiscObjectKind>(data.value.index());
  object.value.data = RenderViewRepDataBox(std::move(data));
  return object;
}

// Adapts the reader to the record interface: a read error is passed on unchanged, and a finished
// object is moved into a shared pointer.
CadResult<ObjectPtr> read_render_and_viewrep_family_record(ObjectReadContext& context) {
  auto object = read_render_and_viewrep_objects(context.stream(), context.name);
  if (!object) return std::unexpected(std::move(object.error()));
  return share_object(std::move(*object));
}

namespace {

// Upper bound on the links collected for one view, counted before null handles at the end are
// removed.
constexpr std::size_t kViewRepLinkCount = 20;

// The links of a view representation, as a DWG record gives them: its first twenty handle
// references in record order (sketch members, related and owned records, the orientation, the
// linked records, the section paths, the action, the parent, the block path and the style), the
// null ones at the end dropped.
std::vector<Handle> view_rep_links(const ViewRep& v) {
  std::vector<Handle> out;
  // Once twenty handles are held, later ones are ignored, so the order of the calls below decides
  // which links survive. Null handles count towards the limit.
  const auto add = [&](Handle h) {
    if (out.size() < kViewRepLinkCount) out.push_back(h);
  };
  for (const ViewRepSketch& sketch : v.sketches)
    for (const SketchMember& member : sketch.members) add(member.entity);
  for (Handle h : v.related) add(h);
  add(v.source_manager);
  for (Handle h : v.owned) add(h);
  for (Handle h : v.optional) add(h);
  add(v.orientation);
  for (Handle h : v.linked) add(h);
  for (const SectionPath& path : v.section_paths) {
    // A section path without handles still adds one null handle, so the links after it keep their
    // positions.
    if (path.handles.empty()) add(Handle{});
    for (Handle h : path.handles) add(h);
  }
  // A mode other than 0 reserves a place for the action even when there is none, using a null
  // handle. Mode 0 adds no place at all, and the parent follows directly.
  if (v.mode != 0) add(v.action.value_or(Handle{}));
  add(v.parent);
  if (v.block_path)
    for (const BlockPathEntry& entry : v.block_path->entries) add(entry.target);
  add(v.style);
  while (!out.empty() && out.back().is_null()) out.pop_back();
  // Only nulls at the end have been removed; those in between stay as placeholders. Handles A,
  // null, B, null, null come out as A, null, B.
  return out;
}

}  // namespace

// Copies data from a finished object into document-wide tables, so that it can be found without
// going through the objects. Object types with no table here leave the document unchanged.
void store_family_side_tables(Document& document, const CadObject& object) {
  if (const auto* parameter = object.get_if<BlockVisibilityParameter>()) {
    // Keyed by handle: a later object with the same handle replaces the earlier entry.
    document.visibility_parameters.insert_or_assign(parameter->handle, parameter->data);
    return;
  }
  const auto* record = object.get_if<RenderViewRepObject>();
  // Stays null both for an object outside the render family and for a record whose box holds no
  // data; either way there is nothing to store.
  const RenderViewRepData* data = record ? record->value.data.get() : nullptr;
  if (!data) return;
  // The document holds a single section line style, so with several section view styles the last
  // one stored wins.
  if (const auto* style = data->get_if<SectionViewStyle>()) document.section_line_style = section_line_style_of(*style);
  // Section lines find their views through these links.
  if (const auto* view = data->get_if<ViewRep>())
    document.view_rep_handles.insert_or_assign(record->handle, view_rep_links(*view));
}

}  // namespace zaruziru::object_reading
