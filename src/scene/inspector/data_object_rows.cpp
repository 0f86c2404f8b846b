// Rows of the point cloud definitions, reactors and colour maps, coordination models, context data
// managers, data tables and links, persistent subentity managers and geographic map images.
#include "scene/inspector/kind_rows.hpp"
#include "scene/inspector/record_format.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

using namespace zaruziru;

namespace {

// Both definition records are read through the PointCloudDefFields they share, so a row added here
// shows up for the two kinds alike. The file path is shown as stored.
ObjectPropertyGroup point_cloud_group(const PointCloudDefFields& v) {
  return ObjectPropertyGroup{"Point Cloud Definition",
                             {
                                 new_object_property("Version", fmt::format("{}", v.version)),
                                 new_object_property("File", v.file),
                                 new_object_property("Loaded", fmt::format("{}", v.loaded)),
                                 new_object_property("Points", fmt::format("{}", v.point_count)),
                                 new_object_property("Extents", format_extents(v.extents_min, v.extents_max, 6)),
                             }};
}

// Takes the bare version number instead of a record, so the two reactor types can share it without
// a common base.
ObjectPropertyGroup point_cloud_reactor_group(std::int32_t version) {
  return ObjectPropertyGroup{"Point Cloud Reactor", {new_object_property("Version", fmt::format("{}", version))}};
}

}  // namespace

// One overload of kind_group per record type: the compiler picks it from the argument's static
// type, so a new kind needs its own overload. The ones here return a filled group whatever the
// record holds, and empty values still get their row.
OptionalGroup kind_group(const PointCloudDef& v) { return point_cloud_group(v); }
OptionalGroup kind_group(const PointCloudDefEx& v) { return point_cloud_group(v); }
OptionalGroup kind_group(const PointCloudDefReactor& v) { return point_cloud_reactor_group(v.version); }
OptionalGroup kind_group(const PointCloudDefReactorEx& v) { return point_cloud_reactor_group(v.version); }

// The default names stand in quotes so that an unset one stays visible: an empty intensity name
// reads "intensity ''". Both ramp lists go through the same formatter and differ just in their
// label.
OptionalGroup kind_group(const PointCloudColorMap& v) {
  return ObjectPropertyGroup{
      "Point Cloud Color Map",
      {
          new_object_property("Version", fmt::format("{}", v.version)),
          new_object_property("Defaults", fmt::format("intensity '{}'; elevation '{}'; classification '{}'",
                                                      v.default_intensity, v.default_elevation,
                                                      v.default_classification)),
          new_object_property("Ramps", join_color_ramps(v.ramps)),
          new_object_property("Classification Ramps", join_color_ramps(v.classification_ramps)),
      }};
}

// Three stored values share the State row as raw numbers or flags, for example "flags 3; status 0;
// ...", with no translation into names. The placeholders are filled by position, so keep the
// arguments in the order of the labels.
OptionalGroup kind_group(const NavisworksModelDef& v) {
  return ObjectPropertyGroup{
      "Coordination Model Definition",
      {
          new_object_property("Path", v.path),
          new_object_property("State",
                              fmt::format("flags {}; status {}; host visible {}", v.flags, v.status, v.host_visible)),
          new_object_property("Extents", format_extents(v.extents_min, v.extents_max, 6)),
      }};
}

// The object context is an optional handle, so its formatting is left to a helper that accepts an
// absent one; the row itself is present either way.
OptionalGroup kind_group(const ContextDataManager& v) {
  return ObjectPropertyGroup{"Context Data Manager",
                             {
                                 new_object_property("Object Context", format_optional_handle(v.object_context)),
                                 new_object_property("Sub-Managers", join_sub_managers(v.sub_managers)),
                             }};
}

// The table's name goes into the group title after a middle dot (U+00B7), not into a row. An empty
// name leaves the title ending after the dot and a space.
OptionalGroup kind_group(const DataTable& v) {
  // The row count is the number stored in the record, while the column count is the size of the
  // list actually read. A table with a stored count of 5 and two columns reads "5 rows; 2
  // columns", whatever the columns hold.
  return ObjectPropertyGroup{
      fmt::format("Data Table \u00b7 {}", v.name),
      {
          new_object_property("Shape", fmt::format("{} rows; {} columns; flags {}", v.row_count, v.columns.size(),
                                                   v.flags)),
          new_object_property("Columns", join_table_columns(v.columns)),
      }};
}

// The connection string is passed through truncate_chars with a limit of 1024 to bound the row;
// adapter, description, tooltip and status message go in at full length. The status message is
// quoted, so an empty one reads as ''.
OptionalGroup kind_group(const DataLink& v) {
  // The Options row packs six values: option 1 with update option 2 begins "1 / update 2". The two
  // options are easy to swap, since both are plain values filled in by position.
  return ObjectPropertyGroup{
      "Data Link",
      {
          new_object_property("Adapter", v.data_adapter),
          new_object_property("Description", v.description),
          new_object_property("Tooltip", v.tooltip),
          new_object_property("Connection", truncate_chars(v.connection_string, 1024)),
          new_object_property("Options", fmt::format("{} / update {}; flags {}; path {}; status {} '{}'", v.option,
                                                     v.update_option, v.flags, v.path_option, v.update_status,
                                                     v.update_status_message)),
          new_object_property("Updated", format_date(v.update_time)),
          new_object_property("Owner", format_optional_handle(v.hard_owner)),
          new_object_property("Custom Data", join_custom_data(v.custom_data)),
      }};
}

// Steps and subentities each show the count the record declares beside the list that was read. The
// two are not reconciled: a record declaring 3 but holding two entries shows "3 declared" and two
// numbers, which makes the mismatch visible.
OptionalGroup kind_group(const PersSubentManager& v) {
  // The two reserved values are printed as stored, as in "0/1", without an interpretation.
  return ObjectPropertyGroup{
      "Persistent Subentity Manager",
      {
          new_object_property("Version", fmt::format("{}", v.class_version)),
          new_object_property("Reserved", fmt::format("{}/{}", v.reserved_1, v.reserved_2)),
          new_object_property("Steps", fmt::format("{} declared; [{}]", v.steps_declared, join_integers(v.steps))),
          new_object_property("Subentities",
                              fmt::format("{} declared; [{}]", v.subentities_declared, join_integers(v.subentities))),
      }};
}

// The origin is formatted with a precision argument of 8 and the size with 4, so the position
// keeps the finer detail. The size reads width, multiplication sign (U+00D7), height.
OptionalGroup kind_group(const GeomapImage& v) {
  // The Display row prints the stored settings unscaled and unchecked, so an out-of-range
  // brightness or fade appears as the record has it.
  return ObjectPropertyGroup{
      "Geographic Map Image",
      {
          new_object_property("Version", fmt::format("{}", v.class_version)),
          new_object_property("Origin / Size", fmt::format("{} / {}\u00d7{}", format_point(v.origin, 8, ","),
                                                           fixed(v.size.x, 4), fixed(v.size.y, 4))),
          new_object_property("Display", fmt::format("properties {}; clip {}; brightness {}; contrast {}; fade {}",
                                                     v.display_properties, v.clipping_enabled, v.brightness, v.contrast,
                                                     v.fade)),
      }};
}

}  // namespace vorn::scene
