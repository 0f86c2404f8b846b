/*
 * Builds the inspector's groups for a whole document. The drawing summary comes first, then the
 * groups of single objects in the order of the object map, then the line style and standard object
 * tables, which are left out when they have nothing to show. Only after that does
 * retain_named_entries limit repeated titles, so its report closes the list and counts groups from
 * every earlier step. Three separate limits apply: groups per title, standard rows and line style
 * rows. Each cut leaves a row that says how much was dropped.
 */
#include "scene/inspector/object_property_groups.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "scene/inspector/record_format.hpp"
#include "scene/inspector/render_object_groups.hpp"
#include "scene/inspector/standard_object_summary.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

namespace {

using namespace zaruziru;

// Applies to groups that share a title, whichever objects they came from; the fifth and later ones
// are only counted.
constexpr std::size_t kMaxGroupsPerTitle = 4;
// The closing "omitted" row is not part of this limit, so a full group can hold 257 rows. The line
// style limit works the same way and allows 129.
constexpr std::size_t kMaxStandardRows = 256;
constexpr std::size_t kMaxLinestyleRows = 128;

// retain_named_entries recognises this group by its title, so the text "Drawing" has to match in
// both places or the summary loses its exemption from the limit.
ObjectPropertyGroup drawing_group(const Document& document) {
  return ObjectPropertyGroup{
      "Drawing",
      {
          new_object_property("Version", std::string(display_text(document.version))),
          new_object_property("Entities", fmt::format("{}", document.entity_count())),
          new_object_property("Objects", fmt::format("{}", document.objects.size())),
          new_object_property("Layers", fmt::format("{}", document.layers.size())),
          new_object_property("Blocks", fmt::format("{}", document.block_records.size())),
      }};
}

// Positions and directions are written with 8 decimals and scale factors with 12. The coordinate
// system texts can be very long, so each is cut to 512 or 1024 characters to keep a row
// displayable.
ObjectPropertyGroup geographic_group(const GeoData& geo) {
  return ObjectPropertyGroup{
      "Geographic Location",
      {
          new_object_property("Version", fmt::format("{}", geo.version)),
          new_object_property("Coordinate Type", fmt::format("{}", geo.coordinate_type)),
          new_object_property("Design Point", format_point(geo.design_point, 8, ", ")),
          new_object_property("Reference Point", format_point(geo.reference_point, 8, ", ")),
          new_object_property("North", fmt::format("{}, {}", fixed(geo.north_direction.x, 8),
                                                   fixed(geo.north_direction.y, 8))),
          new_object_property("Up", format_point(geo.up_direction, 8, ", ")),
          new_object_property("Units / Scale",
                              fmt::format("horizontal {} \u00d7 {}; vertical {} \u00d7 {}; user {}",
                                          geo.horizontal_units, fixed(geo.horizontal_unit_scale, 12),
                                          geo.vertical_units, fixed(geo.vertical_unit_scale, 12),
                                          fixed(geo.user_scale_factor, 12))),
          new_object_property("Sea Level", fmt::format("enabled {}; elevation {}; radius {}", geo.sea_level_correction,
                                                       fixed(geo.sea_level_elevation, 8),
                                                       fixed(geo.coordinate_projection_radius, 8))),
          new_object_property("Coordinate System", truncate_chars(geo.coordinate_system, 1024)),
          new_object_property("Datum", truncate_chars(geo.text_303, 512)),
          new_object_property("WKT", truncate_chars(geo.text_304, 1024)),
          new_object_property("Transformation Mesh",
                              fmt::format("{} points; {} faces", geo.mesh_points.size(), geo.mesh_faces.size())),
          new_object_property("Observation",
                              fmt::format("{} \u2192 {}; coverage {}; RSS {}", geo.observation_from_tag,
                                          geo.observation_to_tag, geo.observation_coverage_tag, geo.geo_rss_tag)),
      }};
}

ObjectPropertyGroup raster_group(const RasterVariables& raster) {
  return ObjectPropertyGroup{"Raster Settings",
                             {
                                 new_object_property("Version", fmt::format("{}", raster.class_version)),
                                 new_object_property("Display Frame", fmt::format("{}", raster.display_frame)),
                                 new_object_property("Quality", fmt::format("{}", raster.display_quality)),
                                 new_object_property("Units", fmt::format("{}", raster.units)),
                             }};
}

ObjectPropertyGroup wipeout_group(const WipeoutVariables& wipeout) {
  return ObjectPropertyGroup{"Wipeout Settings",
                             {new_object_property("Display Frame", fmt::format("{}", wipeout.display_frame))}};
}

// Each case dereferences get_if directly, which relies on kind() naming the type the object really
// holds; a new case must pair the two correctly. Kinds not listed give nullopt and so no group.
std::optional<ObjectPropertyGroup> object_group(const CadObject& object) {
  switch (object.kind()) {
    case ObjectKind::GeoData: return geographic_group(*object.get_if<GeoData>());
    case ObjectKind::RasterVariables: return raster_group(*object.get_if<RasterVariables>());
    case ObjectKind::WipeoutVariables: return wipeout_group(*object.get_if<WipeoutVariables>());
    case ObjectKind::MiscObject: return render_object_group(*object.get_if<MiscObjectRecord>());
    default: return std::nullopt;
  }
}

std::optional<ObjectPropertyGroup> dgn_linestyle_group(const Document& document) {
  if (document.dgn_linestyle_definitions.empty()) return std::nullopt;
  // Holds pointers into the document's map rather than copies, so they are valid only while the
  // document is unchanged, which covers this call.
  std::vector<const DgnLinestyleDefinition*> definitions;
  for (const auto& [key, definition] : document.dgn_linestyle_definitions) definitions.push_back(&definition);
  // Sorting by handle makes the rows independent of the map's keys. Definitions with equal handles
  // keep the order in which the map gave them.
  std::stable_sort(definitions.begin(), definitions.end(),
                   [](const auto* a, const auto* b) { return a->handle < b->handle; });
  // This is the total for the document, so every row of the group shows the same components
  // number.
  const std::size_t components = document.dgn_linestyle_components.size();
  ObjectPropertyGroup group{"DGN Line Styles", {}};
  for (std::size_t i = 0; i < definitions.size() && i < kMaxLinestyleRows; ++i)
    group.properties.push_back(new_object_property(
        definitions[i]->name, fmt::format("handle {}; root {}; components {}", format_optional_handle(definitions[i]->handle),
                                          format_optional_handle(definitions[i]->root), components)));
  // With 130 definitions the loop writes 128 rows and this adds one that says "2 omitted".
  if (definitions.size() > kMaxLinestyleRows)
    group.properties.push_back(
        new_object_property("More Definitions", fmt::format("{} omitted", definitions.size() - kMaxLinestyleRows)));
  return group;
}

std::optional<ObjectPropertyGroup> standard_object_group(const Document& document) {
  std::vector<ObjectProperty> rows = standard_object_rows(document);
  if (rows.empty()) return std::nullopt;
  // The sort has to come before the cut, because it decides which rows survive: the first 256 by
  // label. Rows with the same label keep the order in which they were gathered.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ObjectProperty& a, const ObjectProperty& b) { return a.label < b.label; });
  if (rows.size() > kMaxStandardRows) {
    // Taken before the resize, which would otherwise lose the count: 300 rows give 44 omitted. The
    // notice is added after sorting, so it stays last whatever its label.
    const std::size_t omitted = rows.size() - kMaxStandardRows;
    rows.resize(kMaxStandardRows);
    rows.push_back(new_object_property("More Standard Objects", fmt::format("{} omitted", omitted)));
  }
  return ObjectPropertyGroup{"Standard Object Data", std::move(rows)};
}

}  // namespace

// Filters in one pass and keeps the first four groups of each title. With six groups titled
// "Geographic Location" the first four stay in place, and the report gets the row "Geographic
// Location" with "2 more records". The list is rebuilt and then replaced, so references into the
// old list do not survive the call.
void retain_named_entries(ObjectPropertyList& groups) {
  std::map<std::string, std::size_t> kept;
  std::map<std::string, std::size_t> dropped;  // ordered: the report lists titles byte by byte
  ObjectPropertyList retained;
  retained.reserve(groups.size());
  for (ObjectPropertyGroup& group : groups) {
    if (group.title != "Drawing") {
      // A title met for the first time starts at zero. The reference lets the same entry be tested
      // and then raised without a second lookup.
      std::size_t& count = kept[group.title];
      if (count == kMaxGroupsPerTitle) {
        ++dropped[group.title];
        continue;
      }
      ++count;
    }
    // The group is moved only after its title has been used as a key; a dropped group never gets
    // here and goes away with the old list.
    retained.push_back(std::move(group));
  }
  groups = std::move(retained);
  if (dropped.empty()) return;
  ObjectPropertyGroup report{"Additional Standard Objects", {}};
  for (const auto& [title, count] : dropped)
    report.properties.push_back(new_object_property(title, fmt::format("{} more records", count)));
  // Appended after the filtering, so the report itself is not counted against the limit.
  groups.push_back(std::move(report));
}

ObjectPropertyList object_property_groups(const Document& document) {
  ObjectPropertyList groups;
  groups.push_back(drawing_group(document));
  // The object map is ordered by handle value already.
  for (const auto& [handle, object] : document.objects) {
    if (!object) continue;
    // An empty result means the object's kind has no group here; such an object still counts in
    // the "Objects" row of the drawing summary.
    if (auto group = object_group(*object)) groups.push_back(std::move(*group));
  }
  if (auto group = dgn_linestyle_group(document)) groups.push_back(std::move(*group));
  if (auto group = standard_object_group(document)) groups.push_back(std::move(*group));
  // Has to run after all groups are gathered, otherwise later ones would escape the limit and
  // follow the report.
  retain_named_entries(groups);
  return groups;
}

}  // namespace vorn::scene
