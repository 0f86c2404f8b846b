// The groups every entity record shares: the common entity head and the extrusion tail.
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

void DxfSectionWriter::write_entity_start(std::string_view record_name, const AnyEntity& entity, Handle owner) {
  writer.write_string(0, record_name);
  write_entity_head(entity.common, record_handle(&entity, entity.handle()), owner);
}

void DxfSectionWriter::write_entity_head(const CommonEntityData& common, Handle handle, Handle owner) {
  DxfStreamWriter& w = writer;
  const CommonEntityExtras& extra = common.extra();
  w.write_handle(5, handle);
  // An owner that does not pass is replaced by the model space record, so that 330 does not name
  // it. A null owner is written as it is, and so is a failing one when there is no model space
  // record.
  if (!owner.is_null() && !passes(owner) && !model_space_record.is_null()) owner = model_space_record;
  w.write_handle(330, owner);
  write_held_xdictionary(extra.xdictionary_handle);
  write_held_reactors(extra.reactors);
  w.write_string(100, "AcDbEntity");
  // Taken from the section writer's state, not from the entity's own paper-space marker.
  if (in_paper_space) w.write_i16(67, 1);
  w.write_string(8, common.layer.view());
  if (extra.proxy_graphics) {
    const auto& bytes = *extra.proxy_graphics;
    // The byte count goes ahead of the data: a 64-bit group 160 from AC1024 on, a 32-bit group 92
    // before.
    if (at_least(CadVersion::AC1024)) {
      w.write_i64(160, static_cast<std::int64_t>(bytes.size()));
    } else {
      w.write_i32(92, static_cast<std::int32_t>(bytes.size()));
    }
    w.write_binary_chunks(310, bytes);
  }
  const std::string_view linetype = common.linetype.view();
  // The comparison is exact, so a name spelled "BYLAYER" is written out.
  if (!linetype.empty() && linetype != "ByLayer") w.write_string(6, linetype);
  if (common.color.tag != Color::Tag::ByLayer) w.write_color(62, common.color);
  if (at_least(CadVersion::AC1018)) {
    // Comes in addition to group 62, which an RGB color has also passed through above.
    if (common.color.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(common.color.true_color_value()));
    if (extra.color_name) w.write_string(430, *extra.color_name);
  }
  // A scale within 1e-12 of 1 counts as the default: 1.0000000000001 is left out, 1.001 is
  // written.
  if (std::abs(common.linetype_scale - 1.0) > 1e-12) w.write_double(48, common.linetype_scale);
  if (common.line_weight.tag != LineWeight::Tag::ByLayer) w.write_i16(370, common.line_weight.to_number());
  if (common.invisible) w.write_i16(60, 1);
  if (at_least(CadVersion::AC1018))
    if (const auto transparency = entity_transparency_to_dxf(common)) w.write_i32(440, *transparency);
  if (at_least(CadVersion::AC1024))
    for (const auto& style : extra.visual_style_handles)
      if (style && !style->is_null() && passes(*style)) w.write_handle(348, *style);
}

// Leaves out the default direction (0, 0, 1). The test has no tolerance, so a z of 0.999999 is
// written.
void DxfSectionWriter::write_extrusion(const Vector3& direction) {
  // A NaN component compares unequal and is written.
  if (direction.x == 0.0 && direction.y == 0.0 && direction.z == 1.0) return;
  writer.write_point3(210, direction);
}

}  // namespace zaruziru
