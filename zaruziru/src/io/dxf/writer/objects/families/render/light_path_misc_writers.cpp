// Bodies of the named-class kinds that hold data of their own: data tables and data links, the
// camera-animation paths, graphics device properties, the context data manager and the persistent
// sub-entity manager.
#include "io/dxf/writer/dxf_stream_writer.hpp"
#include "io/dxf/writer/objects/families/render/named_class_bodies.hpp"
#include "io/dxf/writer/objects/families/render/named_class_kind_record.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

void write_data_table(DxfStreamWriter& w, const DataTable& t) {
  w.write_i16(70, t.flags);
  // This count follows the list, while the row count below is a stored field. Changing the cells
  // does not change the row count by itself.
  w.write_i32(90, count_of(t.columns.size()));
  // The stored row count, which is how many cells a reader takes from each column.
  w.write_i32(91, t.row_count);
  w.write_string(1, t.name);
  for (const DataTableColumn& column : t.columns) {
    w.write_i32(92, column.column_type);
    w.write_string(2, column.name);
    for (const DataTableCell& cell : column.cells) {
      // Each cell writes all three values whatever the column's type, so a cell is always the same
      // run of 93, 40 and 3.
      w.write_i32(93, cell.int_value);
      w.write_double(40, cell.double_value);
      w.write_string(3, cell.text_value);
    }
  }
}

void write_data_link(DxfStreamWriter& w, const DataLink& d) {
  w.write_string(1, d.data_adapter);
  w.write_string(300, d.description);
  w.write_string(301, d.tooltip);
  w.write_string(302, d.connection_string);
  w.write_i32(90, d.option);
  w.write_i32(91, d.update_option);
  w.write_i32(92, d.flags);
  const DateTimeStamp& t = d.update_time;
  // The time is split into seven 16-bit groups, 170 to 176. The 177 after them is the path option
  // and not a part of the time.
  w.write_i16(170, t.year);
  w.write_i16(171, t.month);
  w.write_i16(172, t.day);
  w.write_i16(173, t.hour);
  w.write_i16(174, t.minute);
  w.write_i16(175, t.second);
  w.write_i16(176, t.millisecond);
  w.write_i16(177, d.path_option);
  w.write_i32(93, d.update_status);
  w.write_string(304, d.update_status_message);
  // The count and both map markers are written for an empty map too. Two entries give 94 = 2, the
  // opening groups, two pairs of 330 and 304, and then the end marker.
  w.write_i32(94, count_of(d.custom_data.size()));
  w.write_string(305, "CUSTOMDATA");
  w.write_string(1, "DATAMAP_BEGIN");
  for (const CustomDataEntry& entry : d.custom_data) {
    w.write_handle(330, entry.handle);
    // Code 304 was already used for the status message; inside the map it holds an entry's text.
    w.write_string(304, entry.text);
  }
  w.write_string(309, "DATAMAP_END");
  w.write_handle(360, d.hard_owner);
}

void write_motion_path(DxfStreamWriter& w, const MotionPath& p) {
  w.write_i32(90, p.class_version);
  // Three handles share 340 and three numbers share 90, so their order is all that identifies
  // them. Leaving one out would shift the meaning of those after it.
  w.write_handle(340, p.camera_path);
  w.write_handle(340, p.target_path);
  w.write_handle(340, p.view_table_record);
  w.write_i32(90, p.frame_count);
  w.write_i32(90, p.frame_rate);
  w.write_bool(290, p.corner_deceleration);
}

void write_tv_device_properties(DxfStreamWriter& w, const TvDeviceProperties& t) {
  w.write_i32(90, t.flags);
  w.write_i16(70, t.max_regen_threads);
  w.write_i32(91, t.palette_highlight_91);
  // The three values from 160 to 162 are 64-bit groups, unlike the 32-bit ones around them.
  w.write_i64(160, t.palette_highlight_160);
  w.write_i64(161, t.palette_highlight_161);
  w.write_i64(162, t.geometry_shader);
  w.write_i32(92, t.blending);
  w.write_double(40, t.antialiasing);
  w.write_double(41, t.reserved);
}

void write_context_data_manager(DxfStreamWriter& w, const ContextDataManager& c) {
  w.write_handle(340, c.object_context);
  // Counts are nested: the number of sub-managers, then for each its handle, its number of entries
  // and the entries as pairs of 350 and 3. A sub-manager without entries still writes 91 = 0.
  w.write_i32(90, count_of(c.sub_managers.size()));
  for (const ContextDataSubManager& sub : c.sub_managers) {
    w.write_handle(340, sub.handle);
    w.write_i32(91, count_of(sub.entries.size()));
    for (const ContextDataEntry& entry : sub.entries) {
      w.write_handle(350, entry.handle);
      w.write_string(3, entry.name);
    }
  }
}

// The length and the values use the same code, so the length must come first to show where the
// list ends. The list 7, 9 goes out as 90 = 2, 90 = 7, 90 = 9, and an empty list as 90 = 0.
void write_values_with_length(DxfStreamWriter& w, const std::vector<std::int32_t>& values) {
  w.write_i32(90, count_of(values.size()));
  for (std::int32_t v : values) w.write_i32(90, v);
}

// The declared counts are kept as the file gave them, beside the lists' own lengths.
void write_pers_subent_manager(DxfStreamWriter& w, const PersSubentManager& m) {
  // Every group of this body has code 90, so the record is read by position alone. With 3 steps
  // declared but the single step 5 held, the fourth group is 3 and the steps list is still written
  // as 1, 5.
  w.write_i32(90, m.class_version);
  w.write_i32(90, m.reserved_1);
  w.write_i32(90, m.reserved_2);
  w.write_i32(90, m.steps_declared);
  w.write_i32(90, m.subentities_declared);
  write_values_with_length(w, m.steps);
  write_values_with_length(w, m.subentities);
}

}  // namespace

void write_data_object_body(ObjectSection& o, const MiscObjectRecord& object) {
  DxfStreamWriter& w = o.w;
  // The head and the first marker are already written when this runs, so the cases add only the
  // groups after them.
  switch (object.value.kind) {
    case MiscObjectKind::DataTable: write_data_table(w, named_class_record<DataTable>(object)); return;
    case MiscObjectKind::DataLink: write_data_link(w, named_class_record<DataLink>(object)); return;
    case MiscObjectKind::MotionPath: write_motion_path(w, named_class_record<MotionPath>(object)); return;
    // The braces give the local reference its own scope; without them the later case labels would
    // jump past its initialisation, which does not compile.
    case MiscObjectKind::CurvePath: {
      const CurvePath& p = named_class_record<CurvePath>(object);
      w.write_i32(90, p.class_version);
      w.write_handle(340, p.entity);
      return;
    }
    case MiscObjectKind::PointPath: {
      const PointPath& p = named_class_record<PointPath>(object);
      w.write_i32(90, p.class_version);
      w.write_point3(10, p.point);
      return;
    }
    case MiscObjectKind::TvDeviceProperties:
      write_tv_device_properties(w, named_class_record<TvDeviceProperties>(object));
      return;
    case MiscObjectKind::ContextDataManager:
      write_context_data_manager(w, named_class_record<ContextDataManager>(object));
      return;
    case MiscObjectKind::PersSubentManager:
      write_pers_subent_manager(w, named_class_record<PersSubentManager>(object));
      return;
    // A kind of another group adds nothing here.
    default: return;
  }
}

}  // namespace zaruziru
