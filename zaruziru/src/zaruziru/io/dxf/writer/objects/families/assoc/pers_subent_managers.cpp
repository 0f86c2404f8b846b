// The two persistent subentity managers.
#include <vector>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

void write_counted(DxfStreamWriter& w, const std::vector<std::int32_t>& values) {
  w.write_i32(90, static_cast<std::int32_t>(values.size()));
  for (std::int32_t v : values) w.write_i32(90, v);
}

}  // namespace

// Every number after the first list is read back as the second list, so that list goes out
// without a count of its own.
void write_assoc_pers_subent_manager(DxfStreamWriter& w, const AssocPersSubentManager& manager) {
  w.write_string(100, "AcDbAssocPersSubentManager");
  w.write_i32(90, manager.int32_1);
  w.write_i32(90, manager.int32_2);
  w.write_i32(90, manager.int32_3);
  w.write_i32(90, manager.int32_4);
  write_counted(w, manager.values_1);
  w.write_i32(90, manager.int32_5);
  for (std::int32_t v : manager.values_2) w.write_i32(90, v);
  w.write_bool(290, manager.flag_1);
}

void write_pers_subent_mgr(DxfStreamWriter& w, const PersSubentManager& manager) {
  w.write_string(100, "AcDbPersSubentManager");
  w.write_i32(90, manager.class_version);
  w.write_i32(90, manager.reserved_1);
  w.write_i32(90, manager.reserved_2);
  w.write_i32(90, manager.steps_declared);
  w.write_i32(90, manager.subentities_declared);
  write_counted(w, manager.steps);
  if (manager.subentities_declared != 0 || !manager.subentities.empty()) write_counted(w, manager.subentities);
}

}  // namespace zaruziru
