/*
 * Finds the reader for an object by its class name and returns the form it reads. One table maps
 * upper-cased names to functions of a single signature; small adapter templates fit readers with
 * differing parameters to it. A second table gives the DXF name of a form from its index in the
 * NamedClassForm variant. Several class names may lead to one form, so the name reported for an
 * object can differ from the name that was looked up.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/named_class_objects.hpp"

#include <array>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

using FormReader = NamedClassForm (*)(DwgObjectReader&, std::uint8_t family, CadVersion version);

// Adapts a reader that needs only the object reader; family and version are dropped, and the
// result converts to the variant alternative of its type.
template <auto Read>
NamedClassForm plain(DwgObjectReader& r, std::uint8_t, CadVersion) {
  return Read(r);
}

// As plain, but for readers whose layout choice needs the exact version and not just the family.
template <auto Read>
NamedClassForm by_version(DwgObjectReader& r, std::uint8_t, CadVersion version) {
  return Read(r, version);
}

// For classes of which one signed short is read; the type argument alone tells the forms apart.
template <typename Form>
NamedClassForm class_version_only(DwgObjectReader& r, std::uint8_t, CadVersion) {
  Form form;
  form.class_version = r.data.read_bit_short_signed();
  return form;
}

// Like class_version_only, but the version is a signed long here, so the two adapters are not
// interchangeable.
template <typename Form>
NamedClassForm reactor(DwgObjectReader& r, std::uint8_t, CadVersion) {
  Form form;
  form.version = r.data.read_bit_long_signed();
  return form;
}

// Both point cloud definitions are read by the same function. Form decides which alternative holds
// the result, and with it the DXF name the object reports.
template <typename Form>
NamedClassForm point_cloud_definition(DwgObjectReader& r, std::uint8_t, CadVersion) {
  return Form{read_point_cloud_def(r)};
}

// Written out by hand because this is the one reader in the table that takes the family.
NamedClassForm section_settings(DwgObjectReader& r, std::uint8_t family, CadVersion) {
  return read_section_settings(r, family);
}

// Gives an empty form without touching the reader, so the class is still recognised and reported
// by name.
NamedClassForm nothing_read(DwgObjectReader&, std::uint8_t, CadVersion) { return ViewRepOrientationDef{}; }

// One table row: an upper-case class name, compared exactly, and the function that reads its
// record.
struct NamedClassRow {
  std::string_view class_name;
  FormReader read;
};

// Every class name this reader takes; where two names lead to one form they share its reader.
constexpr NamedClassRow kClasses[] = {
    {"SPATIAL_INDEX", plain<read_spatial_index>},
    {"LAYERFILTER", plain<read_layer_filter>},
    {"PARTIAL_VIEWING_INDEX", plain<read_partial_viewing_index>},
    {"VBA_PROJECT", plain<read_vba_project>},
    {"SECTION_MANAGER", plain<read_section_manager>},
    {"SECTION_SETTINGS", section_settings},
    {"LIGHTLIST", plain<read_light_list>},
    {"SUN", plain<read_sun>},
    {"RENDERSETTINGS", by_version<read_render_settings>},
    {"MENTALRAYRENDERSETTINGS", by_version<read_mental_ray_render_settings>},
    {"RAPIDRTRENDERSETTINGS", by_version<read_rapid_rt_render_settings>},
    {"GRADIENT_BACKGROUND", plain<read_gradient_background>},
    {"GROUND_PLANE_BACKGROUND", plain<read_ground_plane_background>},
    {"RAPIDRTRENDERENVIRONMENT", plain<read_rapid_rt_render_environment>},
    {"IBL_BACKGROUND", plain<read_rapid_rt_render_environment>},
    {"IMAGE_BACKGROUND", plain<read_image_background>},
    {"SKYLIGHT_BACKGROUND", plain<read_skylight_background>},
    {"SOLID_BACKGROUND", plain<read_solid_background>},
    {"RENDERENTRY", plain<read_render_entry>},
    {"RENDERENVIRONMENT", plain<read_render_environment>},
    {"RENDERGLOBAL", plain<read_render_global>},
    {"ACDBMOTIONPATH", plain<read_motion_path>},
    {"MOTIONPATH", plain<read_motion_path>},
    {"ACDBCURVEPATH", plain<read_curve_path>},
    {"CURVEPATH", plain<read_curve_path>},
    {"ACDBPOINTPATH", plain<read_point_path>},
    {"POINTPATH", plain<read_point_path>},
    {"TVDEVICEPROPERTIES", plain<read_tv_device_properties>},
    {"ACDBPOINTCLOUDDEF", point_cloud_definition<DwgPointCloudDef>},
    {"POINTCLOUDDEF", point_cloud_definition<DwgPointCloudDef>},
    {"ACDBPOINTCLOUDDEFEX", point_cloud_definition<DwgPointCloudDefEx>},
    {"POINTCLOUDDEFEX", point_cloud_definition<DwgPointCloudDefEx>},
    {"ACDBPOINTCLOUDDEF_REACTOR", reactor<PointCloudDefReactor>},
    {"POINTCLOUDDEF_REACTOR", reactor<PointCloudDefReactor>},
    {"ACDBPOINTCLOUDDEF_REACTOR_EX", reactor<PointCloudDefReactorEx>},
    {"POINTCLOUDDEF_REACTOR_EX", reactor<PointCloudDefReactorEx>},
    {"ACDBPOINTCLOUDCOLORMAP", plain<read_point_cloud_color_map>},
    {"POINTCLOUDCOLORMAP", plain<read_point_cloud_color_map>},
    {"NAVISWORKSMODELDEF", plain<read_coordination_model_definition>},
    {"COORDINATION_MODEL_DEFINITION", plain<read_coordination_model_definition>},
    {"CONTEXTDATAMANAGER", plain<read_context_data_manager>},
    {"SUNSTUDY", plain<read_sun_study>},
    {"DATATABLE", plain<read_data_table>},
    {"DATALINK", plain<read_data_link>},
    {"ACDBPERSSUBENTMANAGER", plain<read_acdb_pers_subent_manager>},
    {"PERSUBENTMGR", plain<read_acdb_pers_subent_manager>},
    {"GEOMAPIMAGE", plain<read_geo_map_image>},
    {"ACDBDETAILVIEWSTYLE", by_version<read_detail_view_style>},
    {"DETAILVIEWSTYLE", by_version<read_detail_view_style>},
    {"ACDBSECTIONVIEWSTYLE", by_version<read_section_view_style>},
    {"SECTIONVIEWSTYLE", by_version<read_section_view_style>},
    {"ACMECOMMANDHISTORY", class_version_only<DwgAcmeCommandHistory>},
    {"ACMESCOPE", class_version_only<DwgAcmeScope>},
    {"ACMESTATEMGR", class_version_only<DwgAcmeStateManager>},
    {"CSACDOCUMENTOPTIONS", plain<read_csac_document_options>},
    {"ACDBVIEWREPSOURCEMGR", plain<read_view_rep_source_manager>},
    {"ACDBVIEWREPSTANDARD", plain<read_view_rep_standard>},
    {"ACDBVIEWREPORIENTATIONDEF", nothing_read},
    {"ACDBVIEWREPORIENTATION", plain<read_view_rep_orientation>},
    {"ACDBVIEWREPSECTIONDEFINITION", plain<read_view_rep_section_definition>},
    {"ACDBSYMODELSPACEVIEWSELSET", plain<read_model_space_view_selection_set>},
    {"ACDBVIEWREP", plain<read_view_rep>},
    {"ACDBVIEWREPMODELSPACESOURCE", plain<read_view_rep_model_space_source>},
};

// Indexed by NamedClassForm::index(), so the order must follow the variant's alternatives; a form
// inserted in one place must be inserted at the same position here. The array takes its size from
// the variant, so a forgotten name at the end compiles and leaves an empty string. Aliases are
// absent: "MOTIONPATH" is read into DwgMotionPath, which reports "ACDBMOTIONPATH".
constexpr std::array<std::string_view, kNamedClassFormCount> kDxfNames = {
    "",
    "SPATIAL_INDEX",
    "LAYERFILTER",
    "PARTIAL_VIEWING_INDEX",
    "VBA_PROJECT",
    "SECTION_MANAGER",
    "SECTION_SETTINGS",
    "LIGHTLIST",
    "SUN",
    "RENDERSETTINGS",
    "MENTALRAYRENDERSETTINGS",
    "RAPIDRTRENDERSETTINGS",
    "GRADIENT_BACKGROUND",
    "GROUND_PLANE_BACKGROUND",
    "RAPIDRTRENDERENVIRONMENT",
    "IMAGE_BACKGROUND",
    "SKYLIGHT_BACKGROUND",
    "SOLID_BACKGROUND",
    "RENDERENTRY",
    "RENDERENVIRONMENT",
    "RENDERGLOBAL",
    "ACDBMOTIONPATH",
    "ACDBCURVEPATH",
    "ACDBPOINTPATH",
    "TVDEVICEPROPERTIES",
    "ACDBPOINTCLOUDDEF",
    "ACDBPOINTCLOUDDEFEX",
    "ACDBPOINTCLOUDDEF_REACTOR",
    "ACDBPOINTCLOUDDEF_REACTOR_EX",
    "ACDBPOINTCLOUDCOLORMAP",
    "NAVISWORKSMODELDEF",
    "CONTEXTDATAMANAGER",
    "SUNSTUDY",
    "DATATABLE",
    "DATALINK",
    "ACDBPERSSUBENTMANAGER",
    "GEOMAPIMAGE",
    "ACDBDETAILVIEWSTYLE",
    "ACDBSECTIONVIEWSTYLE",
    "ACMECOMMANDHISTORY",
    "ACMESCOPE",
    "ACMESTATEMGR",
    "CSACDOCUMENTOPTIONS",
    "ACDBVIEWREPSOURCEMGR",
    "ACDBVIEWREPSTANDARD",
    "ACDBVIEWREPORIENTATIONDEF",
    "ACDBVIEWREPORIENTATION",
    "ACDBVIEWREPSECTIONDEFINITION",
    "ACDBSYMODELSPACEVIEWSELSET",
    "ACDBVIEWREP",
    "ACDBVIEWREPMODELSPACESOURCE",
};

// Character counts of "SUN" and "COORDINATION_MODEL_DEFINITION". A new row in kClasses outside
// this range would never be reached unless these change with it.
constexpr std::size_t kShortestName = 3;
constexpr std::size_t kLongestName = 29;
constexpr std::string_view kVbaProject = "VBA_PROJECT";

}  // namespace

// An index past the last form gives the empty name, the same as form 0.
std::string_view named_class_dxf_name(std::size_t index) { return index < kDxfNames.size() ? kDxfNames[index] : ""; }

std::optional<NamedClassObject> read_named_class_object(DwgObjectReader& r, std::string_view class_name,
                                                        std::uint8_t family, CadVersion version) {
  // Unicode upper-casing: "sun" and "Sun" both name SUN.
  const std::string name = unicode_upper(class_name);
  // Counted in characters, not bytes, and on the upper-cased name, which is the text compared with
  // the table.
  const std::size_t length = utf8_char_count(name);
  if (length < kShortestName || length > kLongestName) return std::nullopt;
  // A plain scan of the rows. The names in the table are distinct, so their order does not affect
  // which reader is chosen.
  for (const NamedClassRow& row : kClasses) {
    if (row.class_name != name) continue;
    // Files before AC1015 keep no VBA project of this layout.
    if (name == kVbaProject && family == R13) return std::nullopt;
    // Every reader gets the same three arguments, and its adapter ignores those it does not need.
    // Nothing has been read from the record before this call, so the reader starts at the first
    // field of its class.
    return NamedClassObject{row.read(r, family, version)};
  }
  return std::nullopt;
}

}  // namespace zaruziru
