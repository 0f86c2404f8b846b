// INSERT records (MINSERT grids and view-representation references among them) with the ATTRIB
// records and the SEQEND that follow an insert that has attributes.
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"

namespace zaruziru {

void write_entity_record(DxfSectionWriter& s, const Insert& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  const std::optional<Handle>& view_representation = e.reference_handles[0];
  const Handle handle =
      write_record_start(s, view_representation ? "ACDBVIEWREPBLOCKREFERENCE" : "INSERT", e, owner);
  w.write_string(100, e.is_multiple() ? "AcDbMInsertBlock" : "AcDbBlockReference");
  if (!e.attributes.empty()) w.write_i16(66, 1);
  w.write_string(2, e.block_name);
  w.write_point3(10, e.insertion_point);
  if (e.x_scale != 1.0) w.write_double(41, e.x_scale);
  if (e.y_scale != 1.0) w.write_double(42, e.y_scale);
  if (e.z_scale != 1.0) w.write_double(43, e.z_scale);
  if (e.rotation != 0.0) w.write_double(50, e.rotation * kDegreesPerRadian);
  if (e.column_count >= 2) w.write_i16(70, static_cast<std::int16_t>(e.column_count));
  if (e.row_count >= 2) w.write_i16(71, static_cast<std::int16_t>(e.row_count));
  if (e.column_spacing != 0.0) w.write_double(44, e.column_spacing);
  if (e.row_spacing != 0.0) w.write_double(45, e.row_spacing);
  s.write_extrusion(e.normal);
  if (view_representation) {
    w.write_string(100, "AcDbViewRepBlockReference");
    w.write_handle(330, *view_representation);
  }
  // The attributes and their SEQEND follow the complete INSERT record, extended data included.
  write_extended_data(w, e.common.extra().extended_data.records);
  if (e.attributes.empty()) return;
  for (const AttributeEntity& attribute : e.attributes) write_attribute_record(s, attribute, handle);
  write_seqend(s, handle, e.common.layer.view());
}

}  // namespace zaruziru
