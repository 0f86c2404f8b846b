// Section settings, the section manager, the spatial and partial-viewing indexes and the layer filter.
#include <algorithm>
#include <cstdint>

#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

// 24 x 60 x 60 x 1000, the divisor that turns a time of day into a fraction of a day.
constexpr double kMillisecondsPerDay = 86'400'000.0;

// One block between an opening string in group 2 and a closing string in group 3. Group 2 comes
// again inside the block for the name, so the first 2 is the opening and the second is data.
void write_section_geometry(DxfStreamWriter& w, const SectionGeometrySettings& g) {
  w.write_string(2, "SectionGeometrySettings");
  w.write_i32(90, g.first_value);
  w.write_i32(91, g.second_value);
  w.write_i32(92, g.third_value);
  w.write_color(62, g.color);
  w.write_string(8, g.layer);
  w.write_string(6, g.linetype);
  w.write_double(40, g.first_double);
  w.write_string(1, g.text_value);
  w.write_i16(370, static_cast<std::int16_t>(g.line_weight));
  w.write_i16(70, g.first_short);
  w.write_i16(71, g.second_short);
  w.write_i16(72, g.third_short);
  w.write_string(2, g.name);
  w.write_double(41, g.second_double);
  w.write_double(42, g.third_double);
  w.write_double(43, g.fourth_double);
  w.write_string(3, "SectionGeometrySettingsEnd");
}

// Sources are counted under 92 and geometry blocks under 93. Both counts are written even when
// zero, and the destination block and file stand between the two lists, so neither list can run
// into the other.
void write_section_type(DxfStreamWriter& w, const SectionTypeSettings& type) {
  w.write_string(1, "SectionTypeSettings");
  w.write_i32(90, type.section_type);
  w.write_i32(91, type.second_value);
  w.write_i32(92, count_of(type.sources.size()));
  for (Handle h : type.sources) w.write_handle(330, h);
  w.write_handle(331, type.destination_block);
  w.write_string(1, type.destination_file);
  w.write_i32(93, count_of(type.geometries.size()));
  for (const SectionGeometrySettings& geometry : type.geometries) write_section_geometry(w, geometry);
  w.write_string(3, "SectionTypeSettingsEnd");
}

}  // namespace

void write_render_kind(DxfStreamWriter& w, CadVersion, const SectionSettings& settings) {
  w.write_i32(90, settings.current_type);
  w.write_i32(91, count_of(settings.types.size()));
  for (const SectionTypeSettings& type : settings.types) write_section_type(w, type);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const SectionManager& manager) {
  // The live flag goes out as a 16-bit 0 or 1 under group 70, not as a group 290 boolean.
  w.write_i16(70, manager.live ? 1 : 0);
  w.write_i32(90, count_of(manager.sections.size()));
  for (Handle h : manager.sections) w.write_handle(330, h);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const SpatialIndex& index) {
  // Day number plus the fraction of the day gone by: day 2460000 with 21,600,000 ms gives
  // 2460000.25.
  const double julian_date =
      static_cast<double>(index.updated_day) + static_cast<double>(index.updated_ms) / kMillisecondsPerDay;
  w.write_double(40, julian_date);
  w.write_string(100, "AcDbSpatialIndex");
  // An index read with its extents and indexed objects keeps them; one without writes the
  // marker alone, as the index usually stands in a file.
  const bool has_extents = std::any_of(index.extents.begin(), index.extents.end(), [](double v) { return v != 0.0; });
  // Both parts must be missing to stop here. All-zero extents are still written when there are
  // indexed objects, since the extents come before the object count and carry no count of their
  // own.
  if (!has_extents && index.indexed_objects.empty()) return;
  for (double v : index.extents) w.write_double(40, v);
  w.write_i32(90, count_of(index.indexed_objects.size()));
  for (Handle h : index.indexed_objects) w.write_handle(330, h);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const PartialViewingIndex& index) {
  w.write_i32(90, count_of(index.entries.size()));
  // The flag is written as the record holds it and is not worked out from the entry list.
  w.write_bool(290, index.has_entries);
  for (const PartialViewingEntry& entry : index.entries) {
    w.write_point3(10, entry.extents_min);
    w.write_point3(11, entry.extents_max);
    w.write_handle(330, entry.object);
  }
}

// The count goes first under 90, then one group 8 per name in list order; a filter without names
// writes just the 0.
void write_render_kind(DxfStreamWriter& w, CadVersion, const LayerFilter& filter) {
  w.write_i32(90, count_of(filter.names.size()));
  for (const std::string& name : filter.names) w.write_string(8, name);
}

}  // namespace zaruziru
