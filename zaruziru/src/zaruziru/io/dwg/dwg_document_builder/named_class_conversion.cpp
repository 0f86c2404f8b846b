// Index, section, light, path, point cloud and data records of a DWG file as the document's render
// and view-representation kinds, and the dispatch over every form: the render-settings and view
// representation forms convert in their own files, and some forms are the document's kinds already.
// A record whose values the document kind cannot hold all of stays with the raw record.
#include "zaruziru/io/dwg/dwg_document_builder/named_class_conversion.hpp"

#include <type_traits>
#include <utility>

#include "zaruziru/io/dwg/dwg_document_builder/named_class_forms.hpp"

namespace zaruziru {

namespace {

// --- Indexes, filters, sections ----------------------------------------------------------------

SpatialIndex convert_named(const DwgSpatialIndex& in) {
  SpatialIndex out;
  out.updated_day = in.timestamp.day;
  out.updated_ms = in.timestamp.milliseconds;
  out.extents = {in.extents_min.x, in.extents_min.y, in.extents_min.z,
                 in.extents_max.x, in.extents_max.y, in.extents_max.z};
  out.indexed_objects = in.objects;
  return out;
}

LayerFilter convert_named(const DwgLayerFilter& in) { return LayerFilter{in.layer_names}; }

PartialViewingIndex convert_named(const DwgPartialViewingIndex& in) {
  PartialViewingIndex out;
  out.has_entries = in.has_entries;
  out.entries.reserve(in.entries.size());
  for (const DwgPartialViewingEntry& e : in.entries)
    out.entries.push_back(PartialViewingEntry{e.extents_min, e.extents_max, e.handle});
  return out;
}

VbaProject convert_named(const DwgVbaProject& in) { return VbaProject{in.project}; }

SectionManager convert_named(const DwgSectionManager& in) { return SectionManager{in.live, in.sections}; }

SectionGeometrySettings convert_geometry_setting(const DwgSectionGeometrySetting& in) {
  SectionGeometrySettings out;
  out.first_value = in.values[0];
  out.second_value = in.values[1];
  out.third_value = in.values[2];
  out.color = in.color;
  out.layer = in.layer;
  out.linetype = in.linetype;
  out.first_double = in.linetype_scale;
  out.text_value = in.plot_style;
  out.line_weight = in.line_weight;
  out.first_short = in.face_transparency;
  out.second_short = in.edge_transparency;
  out.third_short = in.hatch_pattern_type;
  out.name = in.hatch_pattern_name;
  out.second_double = in.hatch_angle;
  out.third_double = in.hatch_scale;
  out.fourth_double = in.hatch_spacing;
  return out;
}

SectionSettings convert_named(const DwgSectionSettings& in) {
  SectionSettings out;
  out.current_type = in.current_type;
  out.types.reserve(in.type_settings.size());
  for (const DwgSectionTypeSetting& t : in.type_settings) {
    SectionTypeSettings type;
    type.section_type = t.section_type;
    type.second_value = t.generation_options;
    type.sources = t.sources;
    type.destination_block = t.destination_block;
    type.destination_file = t.destination_file;
    type.geometries.reserve(t.geometry_settings.size());
    for (const DwgSectionGeometrySetting& g : t.geometry_settings) type.geometries.push_back(convert_geometry_setting(g));
    out.types.push_back(std::move(type));
  }
  return out;
}

// --- Lights, sun, paths, devices ---------------------------------------------------------------

LightList convert_named(const DwgLightList& in) {
  LightList out;
  out.class_version = in.class_version;
  out.lights.reserve(in.lights.size());
  for (const DwgLightListEntry& e : in.lights) out.lights.push_back(LightListEntry{e.light, e.name});
  return out;
}

Sun convert_named(const DwgSun& in) {
  Sun out;
  out.class_version = in.class_version;
  out.status = in.on;
  out.color = in.color;
  out.intensity = in.intensity;
  out.shadows = in.casts_shadows;
  out.julian_day = in.julian_day;
  out.time = in.milliseconds;
  out.daylight_saving = in.daylight_saving;
  out.shadow_type = in.shadow_type;
  out.shadow_map_size = in.shadow_map_size;
  out.shadow_softness = in.shadow_softness;
  return out;
}

SunStudy convert_named(const DwgSunStudy& in) {
  SunStudy out;
  out.class_version = in.class_version;
  out.setup_name = in.setup_name;
  out.description = in.description;
  out.output_type = in.output_type;
  out.use_subset = in.use_sheet_subset;
  out.sheet_set_name = in.sheet_set_name;
  out.sheet_subset_name = in.sheet_subset_name;
  out.select_dates_from_calendar = in.dates_from_calendar;
  out.dates.reserve(in.dates.size());
  for (const DwgSunStudyDate& d : in.dates) out.dates.push_back(SunStudyDate{d.julian_day, d.milliseconds});
  out.select_range_of_dates = in.range_of_times;
  out.start_time = in.start_time;
  out.end_time = in.end_time;
  out.interval = in.interval;
  out.hours = in.hours;
  out.shade_plot_type = in.shade_plot_type;
  out.views_per_page = in.viewports_per_page;
  out.view_rows = in.rows;
  out.view_columns = in.columns;
  out.spacing = in.spacing;
  out.lock_viewports = in.lock_viewports;
  out.label_viewports = in.label_viewports;
  out.page_setup_wizard = in.page_setup_wizard;
  out.view = in.view;
  out.visual_style = in.visual_style;
  out.text_style = in.text_style;
  return out;
}

MotionPath convert_named(const DwgMotionPath& in) {
  return MotionPath{in.class_version, in.camera_path,       in.target_path,        in.view,
                    in.frame_count,   in.frames_per_second, in.corner_deceleration};
}

CurvePath convert_named(const DwgCurvePath& in) { return CurvePath{in.class_version, in.curve}; }

PointPath convert_named(const DwgPointPath& in) { return PointPath{in.class_version, in.point}; }

TvDeviceProperties convert_named(const DwgTvDeviceProperties& in) {
  TvDeviceProperties out;
  out.flags = in.flags;
  out.max_regen_threads = in.max_regen_threads;
  out.palette_highlight_91 = in.palette;
  out.palette_highlight_160 = static_cast<std::int64_t>(in.highlight[0]);
  out.palette_highlight_161 = static_cast<std::int64_t>(in.highlight[1]);
  out.geometry_shader = static_cast<std::int64_t>(in.geometry_shader);
  out.blending = in.blending;
  out.antialiasing = in.anti_aliasing;
  out.reserved = in.reserved;
  return out;
}

// --- Data, managers, options -------------------------------------------------------------------

ContextDataManager convert_named(const DwgContextDataManager& in) {
  ContextDataManager out;
  out.object_context = in.manager;
  out.sub_managers.reserve(in.sub_managers.size());
  for (const DwgContextDataSubManager& s : in.sub_managers) {
    ContextDataSubManager sub{s.handle, {}};
    sub.entries.reserve(s.entries.size());
    for (const DwgContextDataEntry& e : s.entries) sub.entries.push_back(ContextDataEntry{e.handle, e.name});
    out.sub_managers.push_back(std::move(sub));
  }
  return out;
}

DataTableCell convert_cell(const DwgDataTableValue& in) {
  DataTableCell out;
  if (const auto* i = std::get_if<std::int32_t>(&in)) out.int_value = *i;
  else if (const auto* d = std::get_if<double>(&in)) out.double_value = *d;
  else if (const auto* t = std::get_if<std::string>(&in)) out.text_value = *t;
  else if (const auto* h = std::get_if<Handle>(&in)) out.object = *h;
  else if (const auto* c = std::get_if<DwgDataTableCell>(&in)) {
    out.int_value = c->type;
    out.double_value = c->number;
    out.text_value = c->text;
  }
  return out;
}

DataTable convert_named(const DwgDataTable& in) {
  DataTable out;
  out.flags = in.flags;
  out.row_count = in.row_count;
  out.name = in.name;
  out.columns.reserve(in.columns.size());
  for (const DwgDataTableColumn& c : in.columns) {
    DataTableColumn column{c.type, c.name, {}};
    column.cells.reserve(c.cells.size());
    for (const DwgDataTableValue& v : c.cells) column.cells.push_back(convert_cell(v));
    out.columns.push_back(std::move(column));
  }
  return out;
}

DataLink convert_named(const DwgDataLink& in) {
  DataLink out;
  out.data_adapter = in.data_adapter;
  out.description = in.description;
  out.tooltip = in.tooltip;
  out.connection_string = in.connection_string;
  out.option = in.option;
  out.update_option = in.update_option;
  out.flags = in.flags;
  const DwgDateTime& t = in.last_update;
  out.update_time = DateTimeStamp{t[0], t[1], t[2], t[3], t[4], t[5], t[6]};
  out.path_option = in.path_option;
  out.update_status = in.status;
  out.update_status_message = in.update_status;
  out.custom_data.reserve(in.custom_items.size());
  for (const DwgDataLinkItem& item : in.custom_items)
    out.custom_data.push_back(CustomDataEntry{item.text, item.handle});
  out.hard_owner = in.owner;
  return out;
}

PersSubentManager convert_named(const DwgPersSubentManager& in) {
  return PersSubentManager{in.class_version,  in.reserved[0], in.reserved[1], in.declared_steps,
                           in.declared_subents, in.steps,      in.subents};
}

AcMeCommandHistory convert_named(const DwgAcmeCommandHistory& in) { return AcMeCommandHistory{in.class_version}; }
AcMeScope convert_named(const DwgAcmeScope& in) { return AcMeScope{in.class_version}; }
AcMeStateMgr convert_named(const DwgAcmeStateManager& in) { return AcMeStateMgr{in.class_version}; }

CsacDocumentOptions convert_named(const DwgCsacDocumentOptions& in) {
  CsacDocumentOptions out;
  out.options = in.options;
  return out;
}

// --- Point clouds, coordination models, map images ----------------------------------------------

PointCloudDefFields convert_point_cloud_definition(const DwgPointCloudDefinitionBody& in) {
  PointCloudDefFields out;
  out.version = in.class_version;
  out.file = in.source_file_name;
  out.loaded = in.loaded;
  out.point_count = static_cast<std::int64_t>(in.point_count);
  out.extents_min = in.extents_min;
  out.extents_max = in.extents_max;
  return out;
}

PointCloudDef convert_named(const DwgPointCloudDef& in) {
  return PointCloudDef{convert_point_cloud_definition(in.body)};
}
PointCloudDefEx convert_named(const DwgPointCloudDefEx& in) {
  return PointCloudDefEx{convert_point_cloud_definition(in.body)};
}

std::vector<PointCloudColorRamp> convert_color_ramps(const std::vector<DwgColorRampEntry>& in) {
  std::vector<PointCloudColorRamp> out;
  out.reserve(in.size());
  for (const DwgColorRampEntry& e : in) out.push_back(PointCloudColorRamp{e.value, e.texts});
  return out;
}

PointCloudColorMap convert_named(const DwgPointCloudColorMap& in) {
  PointCloudColorMap out;
  out.version = in.class_version;
  out.default_intensity = in.intensity_scheme;
  out.default_elevation = in.elevation_scheme;
  out.default_classification = in.classification_scheme;
  out.ramps = convert_color_ramps(in.color_ramps);
  out.classification_ramps = convert_color_ramps(in.classification_ramps);
  return out;
}

GeomapImage convert_named(const DwgGeoMapImage& in) {
  return GeomapImage{in.class_version,   in.origin,     in.size,     in.display_properties,
                     in.clipping_enabled, in.brightness, in.contrast, in.fade};
}

// --- View styles -------------------------------------------------------------------------------

template <class Style>
void fill_label(Style& out, const DwgViewLabel& in) {
  out.label_style = in.text_style;
  out.label_color = in.text_color;
  out.label_height = in.text_height;
  out.label_attachment = in.attachment;
  out.label_offset = in.offset;
  out.label_alignment = in.alignment;
  out.label_pattern = in.pattern;
}

DetailViewStyle convert_named(const DwgDetailViewStyle& in) {
  DetailViewStyle out;
  out.base = in.base;
  out.flags = in.flags;
  out.identifier_style = in.identifier_text_style;
  out.identifier_color = in.identifier_color;
  out.identifier_height = in.identifier_height;
  out.arrow_symbol = in.arrow_symbol_block;
  out.arrow_color = in.arrow_symbol_color;
  out.arrow_size = in.arrow_symbol_size;
  out.identifier_excluded = in.identifier_excluded_characters;
  out.identifier_offset = in.identifier_offset;
  out.identifier_placement = in.identifier_placement;
  out.boundary_linetype = in.boundary_linetype;
  out.boundary_line_weight = in.boundary_line_weight;
  out.boundary_color = in.boundary_line_color;
  fill_label(out, in.view_label);
  out.version = in.class_version;
  out.connection_linetype = in.connection_linetype;
  out.connection_line_weight = in.connection_line_weight;
  out.connection_color = in.connection_line_color;
  out.border_linetype = in.border_linetype;
  out.border_line_weight = in.border_line_weight;
  out.border_color = in.border_line_color;
  out.model_edge = in.model_edge;
  return out;
}

SectionViewStyle convert_named(const DwgSectionViewStyle& in) {
  SectionViewStyle out;
  out.base = in.base;
  out.flags = in.flags;
  out.identifier_style = in.identifier_text_style;
  out.identifier_color = in.identifier_color;
  out.identifier_height = in.identifier_height;
  out.arrow_start_symbol = in.arrow_start_symbol_block;
  out.arrow_end_symbol = in.arrow_end_symbol_block;
  out.arrow_color = in.arrow_symbol_color;
  out.arrow_size = in.arrow_symbol_size;
  out.identifier_excluded = in.identifier_excluded_characters;
  out.arrow_extension = in.arrow_symbol_extension_length;
  out.identifier_placement = in.identifier_position;
  out.identifier_offset = in.identifier_offset;
  out.arrow_placement = in.arrow_position;
  out.plane_linetype = in.cutting_plane_linetype;
  out.plane_line_weight = in.cutting_plane_line_weight;
  out.plane_color = in.cutting_plane_line_color;
  out.bend_linetype = in.bend_linetype;
  out.bend_line_weight = in.bend_line_weight;
  out.bend_color = in.bend_line_color;
  out.bend_length = in.bend_line_lengths[0];
  out.end_overshoot = in.end_line_overshoot;
  out.end_length = in.bend_line_lengths[1];
  fill_label(out, in.view_label);
  out.hatch_color = in.hatch_color;
  out.hatch_background = in.hatch_background_color;
  out.hatch_pattern = in.hatch_pattern_name;
  out.hatch_scale = in.hatch_scale;
  out.hatch_transparency = in.hatch_transparency;
  out.hatch_angles = in.hatch_angles;
  out.version = in.class_version;
  out.first_flag = in.reserved_flags[0];
  out.second_flag = in.reserved_flags[1];
  return out;
}

template <class Form>
bool holds_all_values(const Form&) {
  return true;
}

// A form that is itself the document's kind.
template <class Form, class Kinds>
struct IsDocumentKind : std::false_type {};
template <class Form, class... Kinds>
struct IsDocumentKind<Form, std::variant<Kinds...>> : std::bool_constant<(std::is_same_v<Form, Kinds> || ...)> {};

template <class Form>
concept DocumentKindForm = !std::is_same_v<Form, std::monostate> && IsDocumentKind<Form, RenderViewRepVariant>::value;

template <class Form>
concept ConvertibleForm = DocumentKindForm<Form> || requires(const Form& form) { convert_named(form); };

template <class... Forms>
constexpr bool every_form_converts(const std::variant<std::monostate, Forms...>*) {
  return (ConvertibleForm<Forms> && ...);
}
static_assert(every_form_converts(static_cast<const NamedClassForm*>(nullptr)),
              "every form the decoder reads has a document kind");

}  // namespace

std::optional<RenderViewRepData> convert_named_class_object(const NamedClassObject& in) {
  std::optional<RenderViewRepData> data = std::visit(
      [](const auto& form) -> std::optional<RenderViewRepData> {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (DocumentKindForm<Form>) {
          return RenderViewRepData{form};
        } else if constexpr (requires { convert_named(form); }) {
          if (!holds_all_values(form)) return std::nullopt;
          return RenderViewRepData{convert_named(form)};
        } else {
          return std::nullopt;
        }
      },
      in.form);
  // Both lists of kinds keep one order, so the kind of the record is the kind of the form.
  if (data && data->value.index() != in.form.index()) return std::nullopt;
  return data;
}

}  // namespace zaruziru
