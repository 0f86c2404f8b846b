// The render, background, light, index and similar objects a file knows only through its class
// list: the fields of each kind after the common head.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/named_class_records.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/view_rep_records.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

namespace {

// The most a BS count holds.
constexpr std::size_t kMaxShortCount = 32'767;
// Data-table column types whose cells have a form of their own.
constexpr std::int32_t kIntegerColumn = 1;
constexpr std::int32_t kRealColumn = 2;
constexpr std::int32_t kTextColumn = 3;
constexpr std::int32_t kObjectColumn = 6;

// The class version a render-settings record carries: the plain and mental-ray settings one higher
// from AC1027, the RapidRT settings one lower in AC1027 only.
std::int32_t written_class_version(std::int32_t stored, CadVersion version, bool rapid_rt) {
  // A stored version 2 becomes 1 for RapidRT settings in AC1027 and stays 2 in every other
  // version. For the other settings it stays 2 before AC1027 and becomes 3 from there on.
  if (rapid_rt) return version == CadVersion::AC1027 ? stored - 1 : stored;
  return version >= CadVersion::AC1027 ? stored + 1 : stored;
}

// Visitor that write_named_class_body hands to std::visit: the overload for the object's kind
// writes its fields, and the order of the calls in it is the record layout. `owner` is the handle
// of the object being written, passed along with texts and notes. The writer is held by reference,
// so the visitor must not outlive it.
struct KindFields {
  DwgObjectWriter& w;
  Handle owner;

  BitWriter& d() const { return w.record().data; }
  // The codes used below are 2 for a soft owner, 3 for a hard owner, 4 for a soft pointer and 5
  // for a hard pointer. These handles go to the handle stream and take no place among the data
  // fields.
  void handle(std::uint8_t code, Handle h) const { w.record().handles.write_handle(code, h); }
  // A list's count as its BL holds it.
  void count(std::size_t n) const {
    // The size is capped before the cast so that it cannot turn negative: 3,000,000,000 would be
    // written as 2,147,483,647.
    d().write_bit_long(static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max())));
  }
  void date_time(const DateTimeStamp& t) const {
    // Seven BS values in a fixed order, from year down to millisecond, with no packing into a day
    // number.
    for (std::int16_t v : {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}) d().write_bit_short(v);
  }

  // Shared by the three kinds of render settings. `rapid_rt` changes two things: how the class
  // version is adjusted, and whether the preset flag may appear at the end of the head.
  void render_settings_head(const RenderSettings& s, bool rapid_rt) const {
    d().write_bit_long(written_class_version(s.class_version, w.version(), rapid_rt));
    w.write_text(s.name, owner);
    d().write_bit(s.fog_enabled);
    d().write_bit(s.fog_background_enabled);
    d().write_bit(s.backfaces_enabled);
    d().write_bit(s.environment_image_enabled);
    w.write_text(s.environment_image_file_name, owner);
    w.write_text(s.description, owner);
    d().write_bit_long(s.display_index);
    // Before AC1027 the preset flag of these settings has no place in the record and is not
    // written.
    if (!rapid_rt && w.version() >= CadVersion::AC1027) d().write_bit(s.predefined);
  }

  void operator()(const SpatialIndex& s) const {
    d().write_bit_long(s.updated_day);
    d().write_bit_long(s.updated_ms);
    for (double v : s.extents) d().write_bit_double(v);
    // The indexed objects go into the data stream.
    d().write_bit_long(static_cast<std::int32_t>(s.indexed_objects.size()));
    // The handles are written through the data writer, not through handle(), so they sit between
    // the count and the closing zero.
    for (Handle h : s.indexed_objects) d().write_handle(5, h);
    d().write_bit_long(0);
  }
  void operator()(const LayerFilter& f) const {
    d().write_bit_long(static_cast<std::int32_t>(f.names.size()));
    for (const std::string& name : f.names) w.write_text(name, owner);
  }
  void operator()(const LightList& l) const {
    d().write_bit_long(l.class_version);
    d().write_bit_long(static_cast<std::int32_t>(l.lights.size()));
    for (const LightListEntry& e : l.lights) {
      // Handle and name travel in different streams and belong together by position: the third
      // handle goes with the third name. Every entry therefore needs both, even when one is empty.
      w.record().handles.write_handle(5, e.handle);
      w.write_text(e.name, owner);
    }
  }
  void operator()(const Sun& s) const {
    d().write_bit_long(s.class_version);
    d().write_bit(s.status);
    d().write_cmc_color(s.color);
    d().write_bit_double(s.intensity);
    d().write_bit(s.shadows);
    d().write_bit_long(s.julian_day);
    d().write_bit_long(s.time);
    d().write_bit(s.daylight_saving);
    d().write_bit_long(s.shadow_type);
    d().write_bit_short(s.shadow_map_size);
    d().write_byte(s.shadow_softness);
  }
  // Plain settings are the shared head and nothing more.
  void operator()(const RenderSettings& s) const { render_settings_head(s, false); }
  void operator()(const MentalRayRenderSettings& s) const {
    BitWriter& o = d();
    // The version inside the head is adjusted for the file version, while the mental-ray part's
    // own version, written next, goes out as stored.
    render_settings_head(s.base, false);
    o.write_bit_long(s.class_version);
    o.write_bit_long(s.sampling_min);
    o.write_bit_long(s.sampling_max);
    o.write_bit_short(s.sampling_filter_type);
    o.write_bit_double(s.filter_width);
    o.write_bit_double(s.filter_height);
    // The contrast values have no count, so their number is fixed by the type of the field.
    for (double v : s.sampling_contrast) o.write_bit_double(v);
    o.write_bit_short(s.shadow_mode);
    o.write_bit(s.shadow_maps_enabled);
    o.write_bit(s.ray_tracing_enabled);
    o.write_bit_long(s.ray_trace_depth_reflections);
    o.write_bit_long(s.ray_trace_depth_refractions);
    o.write_bit_long(s.ray_trace_depth_max);
    // The enabled flags here and below do not gate what follows them. Sample counts, radii and
    // depths are written for a disabled feature as well, so the record keeps one layout.
    o.write_bit(s.global_illumination_enabled);
    o.write_bit_long(s.gi_sample_count);
    o.write_bit(s.gi_sample_radius_enabled);
    o.write_bit_double(s.gi_sample_radius);
    o.write_bit_long(s.gi_photons_per_light);
    o.write_bit_long(s.photon_trace_depth_reflections);
    o.write_bit_long(s.photon_trace_depth_refractions);
    o.write_bit_long(s.photon_trace_depth_max);
    o.write_bit(s.final_gathering_enabled);
    o.write_bit_long(s.fg_ray_count);
    o.write_bit(s.fg_sample_radius_min_enabled);
    o.write_bit(s.fg_sample_radius_max_enabled);
    o.write_bit(s.fg_sample_radius_in_pixels);
    o.write_bit_double(s.fg_sample_radius_min);
    o.write_bit_double(s.fg_sample_radius_max);
    o.write_bit_double(s.light_luminance_scale);
    o.write_bit_short(s.diagnostic_mode);
    o.write_bit_short(s.diagnostic_grid_mode);
    o.write_bit_double(s.diagnostic_grid_size);
    o.write_bit_short(s.diagnostic_photon_mode);
    o.write_bit_short(s.diagnostic_bsp_mode);
    o.write_bit(s.export_mi_enabled);
    w.write_text(s.mr_description, owner);
    o.write_bit_long(s.tile_size);
    o.write_bit_short(s.tile_order);
    o.write_bit_long(s.memory_limit);
    o.write_bit(s.diagnostic_samples_mode);
    o.write_bit_double(s.energy_multiplier);
  }
  // The RapidRT part ends with the preset flag the other settings carry in their head.
  void operator()(const RapidRTRenderSettings& s) const {
    BitWriter& o = d();
    // Passing true leaves the preset flag out of the head in every version, so it is written once
    // only, at the end of this part.
    render_settings_head(s.base, true);
    o.write_bit_long(s.class_version);
    o.write_bit_long(s.render_target);
    o.write_bit_long(s.render_level);
    o.write_bit_long(s.render_time);
    o.write_bit_long(s.lighting_model);
    o.write_bit_long(s.filter_type);
    o.write_bit_double(s.filter_width);
    o.write_bit_double(s.filter_height);
    o.write_bit(s.base.predefined);
  }
  void operator()(const GradientBackground& g) const {
    BitWriter& o = d();
    o.write_bit_long(g.class_version);
    // The colours are plain BL numbers here, not the CMC form that the sun and the section
    // geometry use.
    o.write_bit_long(g.color_top);
    o.write_bit_long(g.color_middle);
    o.write_bit_long(g.color_bottom);
    o.write_bit_double(g.horizon);
    o.write_bit_double(g.height);
    o.write_bit_double(g.rotation);
  }
  void operator()(const GroundPlaneBackground& g) const {
    BitWriter& o = d();
    o.write_bit_long(g.class_version);
    // The order of this list is the order in the record: sky, underground, then ground plane from
    // near to far.
    for (std::int32_t c : {g.color_sky_zenith, g.color_sky_horizon, g.color_underground_horizon,
                           g.color_underground_azimuth, g.color_near, g.color_far})
      o.write_bit_long(c);
  }
  void operator()(const IBLBackground& e) const {
    BitWriter& o = d();
    o.write_bit_long(e.class_version);
    o.write_bit(e.enabled);
    w.write_text(e.image_name, owner);
    o.write_bit_double(e.rotation);
    o.write_bit(e.display_image);
    w.record().handles.write_handle(5, e.secondary_background);
  }
  void operator()(const ImageBackground& i) const {
    BitWriter& o = d();
    o.write_bit_long(i.class_version);
    w.write_text(i.file_name, owner);
    o.write_bit(i.fit_to_screen);
    o.write_bit(i.maintain_aspect_ratio);
    o.write_bit(i.use_tiling);
    // Offset and scale are each written as an x, y pair in one call.
    o.write_2bit_double(i.offset_x, i.offset_y);
    o.write_2bit_double(i.scale_x, i.scale_y);
  }
  void operator()(const SkyBackground& s) const {
    d().write_bit_long(s.class_version);
    // The sky itself has no further values; it only points to a sun object, so the data stream
    // holds nothing but the version.
    w.record().handles.write_handle(5, s.sun);
  }
  void operator()(const SolidBackground& s) const {
    d().write_bit_long(s.class_version);
    d().write_bit_long(s.color);
  }
  void operator()(const RenderEnvironment& e) const {
    BitWriter& o = d();
    o.write_bit_long(e.class_version);
    o.write_bit(e.fog_enabled);
    o.write_bit(e.fog_background_enabled);
    // The fog colour goes out as single raw bytes without a count, unlike the BL and CMC colours
    // of other kinds.
    for (std::uint8_t c : e.fog_color) o.write_byte(c);
    o.write_bit_double(e.fog_density_near);
    o.write_bit_double(e.fog_density_far);
    o.write_bit_double(e.near_distance);
    o.write_bit_double(e.far_distance);
    o.write_bit(e.environment_image_enabled);
    w.write_text(e.environment_image_file_name, owner);
  }
  void operator()(const RenderGlobal& g) const {
    BitWriter& o = d();
    o.write_bit_long(g.class_version);
    o.write_bit_long(g.render_procedure);
    o.write_bit_long(g.render_destination);
    o.write_bit(g.save_enabled);
    w.write_text(g.save_file_name, owner);
    o.write_bit_long(g.image_width);
    o.write_bit_long(g.image_height);
    o.write_bit(g.predefined_presets_first);
    o.write_bit(g.high_info_level);
  }
  void operator()(const RenderEntry& e) const {
    BitWriter& o = d();
    o.write_bit_long(e.class_version);
    w.write_text(e.image_file_name, owner);
    w.write_text(e.preset_name, owner);
    w.write_text(e.view_name, owner);
    o.write_bit_long(e.dimension_x);
    o.write_bit_long(e.dimension_y);
    // Each time takes seven BS values, so fourteen stand between the dimensions and the render
    // time.
    date_time(e.start_time);
    date_time(e.end_time);
    o.write_bit_double(e.render_time);
    for (std::int32_t v : {e.memory_amount, e.material_count, e.light_count, e.triangle_count, e.display_index})
      o.write_bit_long(v);
  }
  void operator()(const PartialViewingIndex& p) const {
    // An index without entries is its count alone.
    count(p.entries.size());
    // Returning here also leaves out the has_entries bit, which a record with a zero count does
    // not carry.
    if (p.entries.empty()) return;
    d().write_bit(p.has_entries);
    for (const PartialViewingEntry& e : p.entries) {
      d().write_3bit_double(e.extents_min);
      d().write_3bit_double(e.extents_max);
      // Only the extents are in the data stream; the object's handle goes to the handle stream, in
      // the same order as the entries.
      handle(5, e.object);
    }
  }
  void operator()(const VbaProject& v) const {
    // The project is turned into bytes before anything is written, because the count in front of
    // them must be their final length.
    const std::vector<std::uint8_t> bytes = v.project.to_bytes();
    count(bytes.size());
    d().write_bytes(bytes);
  }
  void operator()(const SectionManager& m) const {
    d().write_bit(m.live);
    std::size_t n = m.sections.size();
    // The count is a BS, a signed 16-bit value. For 40,000 sections the cast would give -25,536,
    // so the list is cut to 32,767, the last 7,233 sections are dropped and a note on the object
    // records it. Count and loop both use the reduced n, which keeps them in step.
    if (n > kMaxShortCount) {
      w.note(owner, fmt::format("a section manager of {} sections keeps the first {} its count holds", n, kMaxShortCount));
      n = kMaxShortCount;
    }
    d().write_bit_short(static_cast<std::int16_t>(n));
    for (std::size_t i = 0; i < n; ++i) handle(5, m.sections[i]);
  }
  void operator()(const SectionSettings& s) const {
    BitWriter& o = d();
    o.write_bit_long(s.current_type);
    // Three levels of lists nest here: types, and within each type its sources and its geometries.
    // Each list has its count directly before it in the data stream, and an empty list is a zero.
    count(s.types.size());
    for (const SectionTypeSettings& t : s.types) {
      o.write_bit_long(t.section_type);
      o.write_bit_long(t.second_value);
      count(t.sources.size());
      for (Handle h : t.sources) handle(5, h);
      // The sources are hard pointers, the destination block a soft one. For a type with two
      // sources the handle stream gets codes 5, 5, 4.
      handle(4, t.destination_block);
      w.write_text(t.destination_file, owner);
      count(t.geometries.size());
      for (const SectionGeometrySettings& g : t.geometries) {
        o.write_bit_long(g.first_value);
        o.write_bit_long(g.second_value);
        o.write_bit_long(g.third_value);
        o.write_cmc_color(g.color);
        w.write_text(g.layer, owner);
        w.write_text(g.linetype, owner);
        o.write_bit_double(g.first_double);
        w.write_text(g.text_value, owner);
        // Files before R2000 have no line weight here, so the three shorts follow the text value
        // directly.
        if (since(w.family(), R2000)) o.write_bit_long(g.line_weight);
        o.write_bit_short(g.first_short);
        o.write_bit_short(g.second_short);
        o.write_bit_short(g.third_short);
        w.write_text(g.name, owner);
        o.write_bit_double(g.second_double);
        o.write_bit_double(g.third_double);
        o.write_bit_double(g.fourth_double);
      }
    }
  }
  void operator()(const SunStudy& s) const {
    BitWriter& o = d();
    o.write_bit_long(s.class_version);
    w.write_text(s.setup_name, owner);
    w.write_text(s.description, owner);
    o.write_bit_long(s.output_type);
    // The sheet-set group belongs to the sheet-set output (0) only.
    if (s.output_type == 0) {
      o.write_bit(s.use_subset);
      w.write_text(s.sheet_set_name, owner);
      w.write_text(s.sheet_subset_name, owner);
    }
    o.write_bit(s.select_dates_from_calendar);
    count(s.dates.size());
    for (const SunStudyDate& date : s.dates) {
      o.write_bit_long(date.julian_day);
      o.write_bit_long(date.time);
    }
    o.write_bit(s.select_range_of_dates);
    // The bit just written announces the three range fields. When it is 0 they are left out and
    // the hour count follows at once.
    if (s.select_range_of_dates) {
      o.write_bit_long(s.start_time);
      o.write_bit_long(s.end_time);
      o.write_bit_long(s.interval);
    }
    count(s.hours.size());
    // Each hour is a single bit behind the BL count, so 24 hours take 24 bits and not 24 numbers.
    for (bool hour : s.hours) o.write_bit(hour);
    o.write_bit_long(s.shade_plot_type);
    o.write_bit_long(s.views_per_page);
    o.write_bit_long(s.view_rows);
    o.write_bit_long(s.view_columns);
    o.write_bit_double(s.spacing);
    o.write_bit(s.lock_viewports);
    o.write_bit(s.label_viewports);
    // These four handles always go out in this order, two hard pointers and then two soft owners,
    // whatever options were written above.
    handle(5, s.page_setup_wizard);
    handle(5, s.view);
    handle(2, s.visual_style);
    handle(2, s.text_style);
  }
  void operator()(const MotionPath& m) const {
    d().write_bit_long(m.class_version);
    // The three handles are written even when a path is not set, since a reader tells them apart
    // only by their order.
    handle(5, m.camera_path);
    handle(5, m.target_path);
    handle(5, m.view_table_record);
    d().write_bit_short(m.frame_count);
    d().write_bit_short(m.frame_rate);
    d().write_bit(m.corner_deceleration);
  }
  void operator()(const CurvePath& c) const {
    d().write_bit_long(c.class_version);
    handle(5, c.entity);
  }
  void operator()(const PointPath& p) const {
    // The version is a BS here, whereas the curve path and the motion path write theirs as a BL.
    d().write_bit_short(p.class_version);
    d().write_3bit_double(p.point);
  }
  void operator()(const TvDeviceProperties& p) const {
    BitWriter& o = d();
    o.write_bit_long(p.flags);
    o.write_bit_short(p.max_regen_threads);
    o.write_bit_long(p.palette_highlight_91);
    // These 64-bit values go through the object writer, not the bit writer. The cast to unsigned
    // keeps the bit pattern, so -1 becomes a value with all 64 bits set.
    w.write_long_long(static_cast<std::uint64_t>(p.palette_highlight_160), owner);
    w.write_long_long(static_cast<std::uint64_t>(p.palette_highlight_161), owner);
    w.write_long_long(static_cast<std::uint64_t>(p.geometry_shader), owner);
    o.write_bit_long(p.blending);
    o.write_bit_double(p.antialiasing);
    o.write_bit_double(p.reserved);
  }
  // Both point cloud definition kinds share this layout, so a change here affects the records of
  // both.
  void point_cloud_definition(const PointCloudDefFields& p) const {
    d().write_bit_long(p.version);
    w.write_text(p.file, owner);
    d().write_bit(p.loaded);
    // The point count is a raw 64-bit value of fixed size, not a BL, so it can exceed the 32-bit
    // range.
    d().write_raw_long_long(static_cast<std::uint64_t>(p.point_count));
    d().write_3bit_double(p.extents_min);
    d().write_3bit_double(p.extents_max);
  }
  void operator()(const PointCloudDef& p) const { point_cloud_definition(p); }
  void operator()(const PointCloudDefEx& p) const { point_cloud_definition(p); }
  // Written twice by the colour map, once for its ramps and once for its classification ramps.
  // Each call starts with its own count, so an empty list still gives a zero and the second list
  // stays findable.
  void color_ramps(const std::vector<PointCloudColorRamp>& ramps) const {
    count(ramps.size());
    for (const PointCloudColorRamp& r : ramps) {
      d().write_bit_short(r.version);
      count(r.entries.size());
      for (const std::string& name : r.entries) w.write_text(name, owner);
    }
  }
  void operator()(const PointCloudColorMap& m) const {
    d().write_bit_short(m.version);
    w.write_text(m.default_intensity, owner);
    w.write_text(m.default_elevation, owner);
    w.write_text(m.default_classification, owner);
    color_ramps(m.ramps);
    color_ramps(m.classification_ramps);
  }
  void operator()(const NavisworksModelDef& m) const {
    d().write_bit_short(m.flags);
    w.write_text(m.path, owner);
    d().write_bit(m.status);
    d().write_3bit_double(m.extents_min);
    d().write_3bit_double(m.extents_max);
    d().write_bit(m.host_visible);
  }
  void operator()(const ContextDataManager& m) const {
    // Handles and data interleave per sub-manager. With one sub-manager of two entries the handle
    // stream gets codes 5, 5, 2, 2 and the data stream gets 1, 2 and the two names.
    handle(5, m.object_context);
    count(m.sub_managers.size());
    for (const ContextDataSubManager& sub : m.sub_managers) {
      handle(5, sub.handle);
      count(sub.entries.size());
      for (const ContextDataEntry& e : sub.entries) {
        handle(2, e.handle);
        w.write_text(e.name, owner);
      }
    }
  }
  void operator()(const DataTable& t) const {
    BitWriter& o = d();
    // Every column holds as many cells as the table has rows: a shorter column is filled with
    // empty cells, and the row count is that of the longest column.
    std::size_t rows = 0;
    // Columns of 3 and 5 cells give 5 rows, and the first column is then filled up with two empty
    // cells.
    for (const DataTableColumn& c : t.columns) rows = std::max(rows, c.cells.size());
    // The stored row_count matters only for a table without columns, where no cells can give a
    // number; a negative one counts as 0. With columns it is ignored.
    if (t.columns.empty()) rows = static_cast<std::size_t>(std::max(t.row_count, 0));
    o.write_bit_short(t.flags);
    // The column count precedes the row count, and the rows have no count per column, so a reader
    // relies on every column having exactly `rows` cells.
    count(t.columns.size());
    count(rows);
    w.write_text(t.name, owner);
    // One default cell serves as the filler for all short columns.
    const DataTableCell empty;
    for (const DataTableColumn& c : t.columns) {
      o.write_bit_long(c.column_type);
      w.write_text(c.name, owner);
      for (std::size_t i = 0; i < rows; ++i) {
        const DataTableCell& cell = i < c.cells.size() ? c.cells[i] : empty;
        // The column type, written ahead of the cells, decides the form of every cell in the
        // column, so the filler cells take the same form as the real ones.
        switch (c.column_type) {
          case kIntegerColumn: o.write_bit_long(cell.int_value); break;
          case kRealColumn: o.write_bit_double(cell.double_value); break;
          case kTextColumn: w.write_text(cell.text_value, owner); break;
          case kObjectColumn: handle(5, cell.object); break;
          // A type without a form of its own writes all three values for each cell: integer, real
          // and text, in that order. The cell's object handle is not part of it.
          default:
            o.write_bit_long(cell.int_value);
            o.write_bit_double(cell.double_value);
            w.write_text(cell.text_value, owner);
        }
      }
    }
  }
  void operator()(const DataLink& l) const {
    BitWriter& o = d();
    w.write_text(l.data_adapter, owner);
    w.write_text(l.description, owner);
    w.write_text(l.tooltip, owner);
    w.write_text(l.connection_string, owner);
    o.write_bit_long(l.option);
    o.write_bit_long(l.update_option);
    o.write_bit_long(l.flags);
    date_time(l.update_time);
    o.write_bit_short(l.path_option);
    o.write_bit_long(l.update_status);
    w.write_text(l.update_status_message, owner);
    count(l.custom_data.size());
    for (const CustomDataEntry& e : l.custom_data) {
      // Code 3 makes each custom data object hard-owned by the link.
      handle(3, e.handle);
      w.write_text(e.text, owner);
    }
    // This handle comes after those of the custom data, so its position in the handle stream
    // depends on how many entries there are.
    handle(3, l.hard_owner);
  }
  void operator()(const PersSubentManager& m) const {
    BitWriter& o = d();
    // The two declared numbers go out as stored and are not derived from the lists. The real
    // lengths are written separately by count() below, so the two may differ.
    for (std::int32_t v : {m.class_version, m.reserved_1, m.reserved_2, m.steps_declared, m.subentities_declared})
      o.write_bit_long(v);
    count(m.steps.size());
    for (std::int32_t v : m.steps) o.write_bit_long(v);
    count(m.subentities.size());
    for (std::int32_t v : m.subentities) o.write_bit_long(v);
  }
  void operator()(const GeomapImage& g) const {
    BitWriter& o = d();
    o.write_bit_long(g.class_version);
    // The origin and size are raw doubles of eight bytes each, not the compressed BD form that
    // most kinds here use.
    o.write_raw_double(g.origin.x);
    o.write_raw_double(g.origin.y);
    o.write_raw_double(g.origin.z);
    o.write_raw_point2(g.size.x, g.size.y);
    o.write_bit_short(g.display_properties);
    o.write_bit(g.clipping_enabled);
    o.write_byte(g.brightness);
    o.write_byte(g.contrast);
    o.write_byte(g.fade);
  }
  // The options as the record stores them, after their byte count.
  void operator()(const CsacDocumentOptions& c) const {
    // Options of 40,000 bytes are cut to 32,767, since a BS holds no more, and the note is given
    // only when something was lost.
    const std::size_t n = std::min<std::size_t>(c.options.size(), kMaxShortCount);
    if (n < c.options.size())
      w.note(owner, fmt::format("document options of {} bytes were cut to the {} their count holds", c.options.size(), n));
    d().write_bit_short(static_cast<std::int16_t>(n));
    // The span covers the first n bytes only, so the bytes written match the count even after a
    // cut.
    d().write_bytes(std::span(c.options.data(), n));
  }
  // For this kind and the four after it the version is the entire body: a BL for the two reactors,
  // a BS for the rest.
  void operator()(const PointCloudDefReactor& r) const { d().write_bit_long(r.version); }
  void operator()(const PointCloudDefReactorEx& r) const { d().write_bit_long(r.version); }
  void operator()(const AcMeCommandHistory& a) const { d().write_bit_short(a.class_version); }
  void operator()(const AcMeScope& a) const { d().write_bit_short(a.class_version); }
  void operator()(const AcMeStateMgr& a) const { d().write_bit_short(a.class_version); }
  // This kind has no fields after the common head, but the overload must exist because std::visit
  // needs one for every alternative.
  void operator()(const ViewRepOrientationDef&) const {}
  // Takes each kind that write_view_rep_kind accepts. The constraint keeps it away from other
  // types, so a new alternative with neither an overload above nor a view writer fails to compile
  // instead of giving an empty record.
  template <class ViewKind>
    requires requires(DwgObjectWriter& writer, Handle h, const ViewKind& v) { write_view_rep_kind(writer, h, v); }
  void operator()(const ViewKind& v) const {
    write_view_rep_kind(w, owner, v);
  }
  // The kind without a class name has no record (see `named_class_object_writable`).
  void operator()(const std::monostate&) const {}
};

}  // namespace

// Meant to be asked before a record is begun: write_named_class_body repeats none of these checks
// except the one for missing data.
bool named_class_object_writable(const MiscObjectRecord& object, CadVersion version) {
  const RenderViewRepData* data = object.value.data.get();
  // The record is numbered by the class of the object's kind, which its data must be.
  if (!data || data->value.index() != static_cast<std::size_t>(object.value.kind)) return false;
  // The kind without a class name has no type code a reader resolves; a VBA project has no record
  // before AC1015.
  if (std::holds_alternative<std::monostate>(data->value)) return false;
  // The answer depends on the file version for this kind alone.
  if (std::holds_alternative<VbaProject>(data->value)) return version >= CadVersion::AC1015;
  return true;
}

void write_named_class_body(DwgObjectWriter& w, const MiscObjectRecord& object) {
  // An object without data writes nothing here and raises no note. The visitor is given the
  // object's own handle as `owner`.
  if (const RenderViewRepData* data = object.value.data.get()) std::visit(KindFields{w, object.handle}, data->value);
}

}  // namespace zaruziru
