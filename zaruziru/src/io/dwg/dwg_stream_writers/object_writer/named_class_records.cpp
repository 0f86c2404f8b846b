// The render, background, light, index and similar objects a file knows only through its class
// list: the fields of each kind after the common head.
#include "io/dwg/dwg_stream_writers/object_writer/named_class_records.hpp"

#include "io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "objects/render_viewrep_records.hpp"

namespace zaruziru {

namespace {

// The class version a render-settings record carries: the plain and mental-ray settings one higher
// from AC1027, the RapidRT settings one lower in AC1027 only.
std::int32_t written_class_version(std::int32_t stored, CadVersion version, bool rapid_rt) {
  // A stored version of 2 is written as 1 in AC1027 and as 2 in any other version.
  if (rapid_rt) return version == CadVersion::AC1027 ? stored - 1 : stored;
  // A stored version of 1 stays 1 before AC1027 and becomes 2 from AC1027 on. The test relies on
  // the CadVersion values being in order of age.
  return version >= CadVersion::AC1027 ? stored + 1 : stored;
}

// A visitor with one overload per kind, used by write_named_class_body through std::visit. Data
// fields and texts are written in the order of the calls, while handles mostly go to the separate
// handle stream. The order and width of the calls are the record layout, so a member moved or
// widened here changes what a reader finds in every later field.
struct KindFields {
  DwgObjectWriter& w;
  // The handle of the object being written, not of the object that owns it; it goes along with
  // each text.
  Handle owner;

  // Const does not stop the writing, because the writer is held by reference and the changes are
  // made in its current record.
  BitWriter& d() const { return w.record().data; }

  // The part that the plain, mental-ray and RapidRT settings have in common. The flag picks the
  // version rule and decides whether the preset flag belongs here or is left to the caller.
  void render_settings_head(const RenderSettings& s, bool rapid_rt) const {
    // Just this leading version is adjusted. The mental-ray and RapidRT parts write a second class
    // version of their own, exactly as stored.
    d().write_bit_long(written_class_version(s.class_version, w.version(), rapid_rt));
    w.write_text(s.name, owner);
    d().write_bit(s.fog_enabled);
    d().write_bit(s.fog_background_enabled);
    d().write_bit(s.backfaces_enabled);
    d().write_bit(s.environment_image_enabled);
    w.write_text(s.environment_image_file_name, owner);
    w.write_text(s.description, owner);
    d().write_bit_long(s.display_index);
    // Before AC1027 the plain and mental-ray records have no preset flag at all. RapidRT skips it
    // here in every version and writes it as its last field.
    if (!rapid_rt && w.version() >= CadVersion::AC1027) d().write_bit(s.predefined);
  }

  void operator()(const SpatialIndex& s) const {
    d().write_bit_long(s.updated_day);
    d().write_bit_long(s.updated_ms);
    for (double v : s.extents) d().write_bit_double(v);
    // The indexed objects go into the data stream.
    d().write_bit_long(static_cast<std::int32_t>(s.indexed_objects.size()));
    for (Handle h : s.indexed_objects) d().write_handle(5, h);
    // This zero follows the list whatever its length, so an index without objects ends in two zero
    // longs.
    d().write_bit_long(0);
  }
  // The filter holds its layers by name, so the body is a count and that many texts, with no
  // handles.
  void operator()(const LayerFilter& f) const {
    d().write_bit_long(static_cast<std::int32_t>(f.names.size()));
    for (const std::string& name : f.names) w.write_text(name, owner);
  }
  // Each entry is split over two streams, the handle in one and the name in the other. They are
  // matched by position, so both have to be written in the same pass and for every entry counted.
  void operator()(const LightList& l) const {
    d().write_bit_long(l.class_version);
    d().write_bit_long(static_cast<std::int32_t>(l.lights.size()));
    for (const LightListEntry& e : l.lights) {
      w.record().handles.write_handle(5, e.handle);
      w.write_text(e.name, owner);
    }
  }
  // The widths differ from field to field: the shadow type is a bit long, the map size a bit short
  // and the softness a raw byte.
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
  // The plain settings are the shared head and nothing more, so a field added to the head also
  // shows up in the mental-ray and RapidRT records.
  void operator()(const RenderSettings& s) const { render_settings_head(s, false); }
  // The shared head comes first, then the mental-ray fields beginning with their own class
  // version.
  void operator()(const MentalRayRenderSettings& s) const {
    BitWriter& o = d();
    render_settings_head(s.base, false);
    o.write_bit_long(s.class_version);
    o.write_bit_long(s.sampling_min);
    o.write_bit_long(s.sampling_max);
    o.write_bit_short(s.sampling_filter_type);
    o.write_bit_double(s.filter_width);
    o.write_bit_double(s.filter_height);
    // No count goes before these values, so a reader has to know how many there are.
    for (double v : s.sampling_contrast) o.write_bit_double(v);
    o.write_bit_short(s.shadow_mode);
    o.write_bit(s.shadow_maps_enabled);
    o.write_bit(s.ray_tracing_enabled);
    o.write_bit_long(s.ray_trace_depth_reflections);
    o.write_bit_long(s.ray_trace_depth_refractions);
    o.write_bit_long(s.ray_trace_depth_max);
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
    // A second description, separate from the one already written in the shared head.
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
  // The three colors are plain bit longs here, not the color structure that the sun writes with
  // write_cmc_color.
  void operator()(const GradientBackground& g) const {
    BitWriter& o = d();
    o.write_bit_long(g.class_version);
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
    // The order inside the braces is the order in the record, from the sky down to the far ground.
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
    // The background behind this one is a separate object, so it is referred to by handle and none
    // of its fields are copied in.
    w.record().handles.write_handle(5, e.secondary_background);
  }
  void operator()(const ImageBackground& i) const {
    BitWriter& o = d();
    o.write_bit_long(i.class_version);
    w.write_text(i.file_name, owner);
    o.write_bit(i.fit_to_screen);
    o.write_bit(i.maintain_aspect_ratio);
    o.write_bit(i.use_tiling);
    o.write_2bit_double(i.offset_x, i.offset_y);
    o.write_2bit_double(i.scale_x, i.scale_y);
  }
  // The sun is referred to by handle; its fields belong to the record that the Sun overload fills.
  void operator()(const SkyBackground& s) const {
    d().write_bit_long(s.class_version);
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
    // The fog color goes out as raw bytes, one per component and without a count, unlike the long
    // used for the background colors.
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
  // The two point-cloud reactors carry their version as a bit long, the three AcMe kinds below as
  // a bit short.
  void operator()(const PointCloudDefReactor& r) const { d().write_bit_long(r.version); }
  void operator()(const PointCloudDefReactorEx& r) const { d().write_bit_long(r.version); }
  void operator()(const AcMeCommandHistory& a) const { d().write_bit_short(a.class_version); }
  void operator()(const AcMeScope& a) const { d().write_bit_short(a.class_version); }
  void operator()(const AcMeStateMgr& a) const { d().write_bit_short(a.class_version); }
  // An empty body is the complete record for this kind. The overload is listed in kWrittenKind,
  // which sets it apart from the kinds that fall to the template below and are not written.
  void operator()(const ViewRepOrientationDef&) const {}
  // The kinds without a writer yet (see `named_class_object_writable`).
  template <class Other>
  void operator()(const Other&) const {}
};

// This list and the overloads of KindFields have to be changed together. A kind with an overload
// but no entry here is reported as not writable; an entry without an overload would fall to the
// catch-all template and give a head with no fields.
template <class T>
constexpr bool kWrittenKind =
    std::is_same_v<T, SpatialIndex> || std::is_same_v<T, LayerFilter> || std::is_same_v<T, LightList> ||
    std::is_same_v<T, Sun> || std::is_same_v<T, RenderSettings> || std::is_same_v<T, MentalRayRenderSettings> ||
    std::is_same_v<T, RapidRTRenderSettings> || std::is_same_v<T, GradientBackground> ||
    std::is_same_v<T, GroundPlaneBackground> || std::is_same_v<T, IBLBackground> ||
    std::is_same_v<T, ImageBackground> || std::is_same_v<T, SkyBackground> || std::is_same_v<T, SolidBackground> ||
    std::is_same_v<T, RenderEnvironment> || std::is_same_v<T, RenderGlobal> ||
    std::is_same_v<T, PointCloudDefReactor> || std::is_same_v<T, PointCloudDefReactorEx> ||
    std::is_same_v<T, AcMeCommandHistory> || std::is_same_v<T, AcMeScope> || std::is_same_v<T, AcMeStateMgr> ||
    std::is_same_v<T, ViewRepOrientationDef>;

}  // namespace

// An object without data, with data of another kind than it claims, or of a kind outside
// kWrittenKind gives false. The second check relies on the kinds being numbered in the order of
// the variant's alternatives.
bool named_class_object_writable(const MiscObjectRecord& object) {
  const RenderViewRepData* data = object.value.data.get();
  // The record is numbered by the class of the object's kind, which its data must be.
  if (!data || data->value.index() != static_cast<std::size_t>(object.value.kind)) return false;
  // The visitor sees each value as a const reference, so the type is decayed first; otherwise it
  // would match no entry of the list.
  return std::visit([](const auto& v) { return kWrittenKind<std::decay_t<decltype(v)>>; }, data->value);
}

// The common head has to be in the record already. Without data this adds nothing, and it does not
// compare kind and data again, so named_class_object_writable is the check to make beforehand.
void write_named_class_body(DwgObjectWriter& w, const MiscObjectRecord& object) {
  if (const RenderViewRepData* data = object.value.data.get()) std::visit(KindFields{w, object.handle}, data->value);
}

}  // namespace zaruziru
