// Light lists, animation paths, device properties, the VBA project, the geographic map image and
// the context data manager.
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

// The first 90 is the version and the second the number of lights. With values 1, 3 the version is
// 1 and three entries are built.
LightList build_light_list(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbLightList";
  LightList l;
  l.class_version = map.take_i32(m, 90);
  // The granted number, not the count in the file, sizes both the reservation and the loop, so a
  // huge or negative count cannot drive either.
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  l.lights.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    LightListEntry entry;
    // Light handles are code-5 values of the marker: the object's own handle came first.
    entry.handle = map.take_handle(m, 5);
    entry.name = map.take_text(m, 1);
    l.lights.push_back(std::move(entry));
  }
  return l;
}

// Two codes repeat: the three 340 handles are camera, target and view in that order, and the 90
// values are version, frame count and frame rate. Only the order of these takes tells them apart.
MotionPath build_motion_path(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbMotionPath";
  MotionPath p;
  p.class_version = map.take_i32(m, 90);
  p.camera_path = map.take_handle(m, 340);
  p.target_path = map.take_handle(m, 340);
  p.view_table_record = map.take_handle(m, 340);
  p.frame_count = map.take_i16(m, 90);
  p.frame_rate = map.take_i16(m, 90);
  p.corner_deceleration = take_flag(map, m, 290);
  return p;
}

CurvePath build_curve_path(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbCurvePath";
  CurvePath p;
  p.class_version = map.take_i32(m, 90);
  p.entity = map.take_handle(m, 340);
  return p;
}

// The version is read as a 16-bit value here, while the curve path reads its own as 32 bits.
PointPath build_point_path(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbPointPath";
  PointPath p;
  p.class_version = map.take_i16(m, 90);
  p.point = map.take_point3(m, 10);
  return p;
}

TvDeviceProperties build_tv_device_properties(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbTvDeviceProperties";
  TvDeviceProperties t;
  t.flags = map.take_i32(m, 90);
  t.max_regen_threads = map.take_i16(m, 70);
  t.palette_highlight_91 = map.take_i32(m, 91);
  t.palette_highlight_160 = map.take_i64(m, 160);
  t.palette_highlight_161 = map.take_i64(m, 161);
  t.geometry_shader = map.take_i64(m, 162);
  t.blending = map.take_i32(m, 92);
  t.antialiasing = map.take_f64(m, 40);
  t.reserved = map.take_f64(m, 41);
  return t;
}

// Each line is decoded by its own call, which keeps an odd last digit from pairing with the first
// digit of the next line. Lines "4D5" and "A90" give the bytes 4D and A9.
std::vector<std::uint8_t> decode_hex_chunks(const std::vector<std::string>& texts) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& text : texts) append_lenient_hex_bytes(bytes, trim_unicode_whitespace(text));
  return bytes;
}

VbaProject build_vba_project(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbVbaProject";
  // The byte count writers put first says nothing the decoded bytes do not.
  (void)map.take_i32(m, 90);
  // The chunks are joined into one byte sequence before parsing, since a structure of the compound
  // file may cross a line boundary.
  const std::vector<std::uint8_t> bytes = decode_hex_chunks(map.take_binary_chunks(m));
  return VbaProject{CompoundFile::parse(bytes)};
}

// The flag and the three bytes have separate codes. The bytes keep only the low 8 bits, so a
// stored 300 would become 44.
GeomapImage build_geomap_image(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbGeomapImage";
  GeomapImage g;
  g.class_version = map.take_i32(m, 90);
  g.origin = map.take_point3(m, 10);
  g.size = map.take_point2(m, 13);
  g.display_properties = map.take_i16(m, 70);
  g.clipping_enabled = take_flag(map, m, 280);
  g.brightness = take_byte16(map, m, 281);
  g.contrast = take_byte16(map, m, 282);
  g.fade = take_byte16(map, m, 283);
  return g;
}

// The nested lists are flat in the map: nothing ties a 350 or 3 value to its sub-manager except
// the order of the takes. The first 340 is the object context, and the following ones are the
// sub-manager handles.
ContextDataManager build_context_data_manager(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbContextDataManager";
  ContextDataManager c;
  c.object_context = map.take_handle(m, 340);
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  c.sub_managers.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ContextDataSubManager sub;
    sub.handle = map.take_handle(m, 340);
    // Each sub-manager takes the next 91 as its entry count. Counts 2, 1 give the first two 350
    // handles to the first sub-manager and the third to the second. The shared budget limits the
    // product of the counts: with 10 values held it starts at 200,020, so 100,000 sub-managers
    // leave 100,020. A first sub-manager asking for 100,000 entries leaves 20 for all the others.
    const std::size_t entries = budget.grant(clamp_count(map.take_i32(m, 91), kCountLimit));
    sub.entries.reserve(entries);
    for (std::size_t j = 0; j < entries; ++j) {
      ContextDataEntry entry;
      entry.handle = map.take_handle(m, 350);
      entry.name = map.take_text(m, 3);
      sub.entries.push_back(std::move(entry));
    }
    c.sub_managers.push_back(std::move(sub));
  }
  return c;
}

}  // namespace zaruziru::object_reading
