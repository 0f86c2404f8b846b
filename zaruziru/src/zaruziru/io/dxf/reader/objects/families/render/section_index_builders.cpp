// Section settings, the section manager, the spatial and partial-viewing indexes and the layer filter.
#include <cmath>
#include <limits>

#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {

// Builds section settings, the section manager, two index objects and the layer filter from
// lookups by marker and code. Section settings are nested: a type count leads to type settings,
// which in turn read their sources and geometry settings. These levels draw on the same marker, so
// depth-first reading keeps the values aligned. Counts from the file are limited and then granted
// by an entry budget that the nested levels share.
constexpr std::string_view kSettings = "AcDbSectionSettings";
// Bounds the outermost count in build_section_settings: a file count of 9 is put to the budget as
// 4.
constexpr std::int64_t kSectionTypeLimit = 4;

SectionGeometrySettings take_geometry_settings(DxfSubclassMap& map) {
  SectionGeometrySettings g;
  g.first_value = map.take_i32(kSettings, 90);
  g.second_value = map.take_i32(kSettings, 91);
  g.third_value = map.take_i32(kSettings, 92);
  g.color = take_color(map, kSettings, 62);
  g.layer = map.take_text(kSettings, 8);
  g.linetype = map.take_text(kSettings, 6);
  g.first_double = map.take_f64(kSettings, 40);
  g.text_value = map.take_text(kSettings, 1);
  g.line_weight = map.take_i32(kSettings, 370);
  g.first_short = map.take_i16(kSettings, 70);
  g.second_short = map.take_i16(kSettings, 71);
  g.third_short = map.take_i16(kSettings, 72);
  // Code 2 can also carry the literal SectionGeometrySettings, which is passed over so that it is
  // not stored as the name.
  g.name = take_text_skipping(map, 2, "SectionGeometrySettings");
  g.second_double = map.take_f64(kSettings, 41);
  g.third_double = map.take_f64(kSettings, 42);
  g.fourth_double = map.take_f64(kSettings, 43);
  return g;
}

// Sources and both destination values are taken before the geometries, because the geometries go
// on with codes 1, 90, 91 and 92 under the same marker.
SectionTypeSettings take_type_settings(DxfSubclassMap& map, EntryBudget& budget) {
  SectionTypeSettings t;
  t.section_type = map.take_i32(kSettings, 90);
  t.second_value = map.take_i32(kSettings, 91);
  const std::size_t sources = budget.grant(clamp_count(map.take_i32(kSettings, 92), kCountLimit));
  t.sources.reserve(sources);
  for (std::size_t i = 0; i < sources; ++i) t.sources.push_back(map.take_handle(kSettings, 330));
  t.destination_block = map.take_handle(kSettings, 331);
  t.destination_file = take_text_skipping(map, 1, "SectionTypeSettings");
  const std::size_t geometries = budget.grant(clamp_count(map.take_i32(kSettings, 93), kCountLimit));
  t.geometries.reserve(geometries);
  for (std::size_t i = 0; i < geometries; ++i) t.geometries.push_back(take_geometry_settings(map));
  return t;
}

// Casting an out-of-range double to an integer is undefined behaviour, so the value is pinned to
// the int32 limits first: 3e9 gives 2147483647.
std::int32_t saturate_to_i32(double value) {
  // NaN fails both comparisons below and would reach the cast, so it is caught here.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace

// Takes texts of one code until one differs from skip, using up those it passes over. For
// "SectionTypeSettings" followed by "plan" it returns "plan"; if nothing else is left the result
// is empty.
std::string take_text_skipping(DxfSubclassMap& map, std::int32_t code, std::string_view skip) {
  while (map.remaining(kSettings, code) > 0) {
    std::string text = map.take_text(kSettings, code);
    if (text != skip) return text;
  }
  return {};
}

SectionSettings build_section_settings(DxfSubclassMap& map, EntryBudget& budget) {
  SectionSettings s;
  s.current_type = map.take_i32(kSettings, 90);
  const std::size_t types = budget.grant(clamp_count(map.take_i32(kSettings, 91), kSectionTypeLimit));
  s.types.reserve(types);
  // With one type holding one geometry, code 91 yields the type count, the type's second_value and
  // the geometry's second_value, in that order.
  for (std::size_t i = 0; i < types; ++i) s.types.push_back(take_type_settings(map, budget));
  return s;
}

SectionManager build_section_manager(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbSectionManager";
  SectionManager s;
  s.live = take_flag(map, m, 70);
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  s.sections.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.sections.push_back(map.take_handle(m, 330));
  return s;
}

// 2451545.25 becomes day 2451545 and 21600000 ms. Flooring keeps the fraction non-negative below
// zero too: -1.5 becomes day -2 and 43200000 ms. NaN gives zero for both parts.
JulianSplit split_julian_date(double date) {
  const double day = std::floor(date);
  // std::round rounds halves away from zero.
  const double ms = std::round((date - day) * 86'400'000.0);
  return JulianSplit{saturate_to_i32(day), saturate_to_i32(ms)};
}

SpatialIndex build_spatial_index(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbSpatialIndex";
  SpatialIndex s;
  // The date sits under the AcDbIndex marker, so it does not use up one of the extents, which have
  // the same code under another marker.
  const JulianSplit updated = split_julian_date(map.take_f64("AcDbIndex", 40));
  s.updated_day = updated.day;
  s.updated_ms = updated.ms;
  for (double& value : s.extents) value = map.take_f64(m, 40);
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  s.indexed_objects.reserve(n);
  for (std::size_t i = 0; i < n; ++i) s.indexed_objects.push_back(map.take_handle(m, 330));
  return s;
}

PartialViewingIndex build_partial_viewing_index(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "OdDbPartialViewingIndex";
  PartialViewingIndex p;
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  // The flag is stored as read; the loop depends on the granted count alone.
  p.has_entries = take_flag(map, m, 290);
  p.entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    PartialViewingEntry entry;
    entry.extents_min = map.take_point3(m, 10);
    entry.extents_max = map.take_point3(m, 11);
    entry.object = map.take_handle(m, 330);
    p.entries.push_back(entry);
  }
  return p;
}

LayerFilter build_layer_filter(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbLayerFilter";
  LayerFilter f;
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  f.names.reserve(n);
  for (std::size_t i = 0; i < n; ++i) f.names.push_back(map.take_text(m, 8));
  return f;
}

}  // namespace zaruziru::object_reading
