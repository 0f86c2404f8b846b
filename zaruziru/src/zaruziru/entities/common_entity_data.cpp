/*
 * Reads and compares an entity's common data and converts its transparency to and from the DXF
 * form. The stored byte runs opposite to the DXF alpha, so both directions subtract from 255.
 */
#include "zaruziru/entities/common_entity_data.hpp"

namespace zaruziru {

const CommonEntityExtras& CommonEntityData::extra() const {
  // One shared constant record, so reading never allocates a block and the returned reference
  // outlives the entity in this case.
  static const CommonEntityExtras kEmpty;
  return extras ? *extras : kEmpty;
}

bool CommonEntityData::operator==(const CommonEntityData& o) const {
  // Ends by comparing extra() rather than the boxes, so an absent block equals an allocated but
  // empty one. New fields have to be added by hand.
  return handle == o.handle && owner_handle == o.owner_handle && layer == o.layer && linetype == o.linetype &&
         color == o.color && line_weight == o.line_weight && linetype_scale == o.linetype_scale &&
         transparency == o.transparency && invisible == o.invisible && space == o.space &&
         material_flags == o.material_flags && shadow_flags == o.shadow_flags &&
         plot_style_flags == o.plot_style_flags && has_ds_data == o.has_ds_data &&
         transparency_kind == o.transparency_kind &&
         line_weight_by_layer_as_28 == o.line_weight_by_layer_as_28 && extra() == o.extra();
}

std::uint8_t transparency_from_dxf(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  if ((bits & 0xFE000000u) != 0x02000000u) return 0;
  // Alpha 127 gives 128; alpha 255 gives 0.
  return static_cast<std::uint8_t>(255 - (bits & 0xFF));
}

std::int32_t transparency_to_dxf(std::uint8_t transparency) {
  return static_cast<std::int32_t>(0x02000000u | static_cast<std::uint32_t>(255 - transparency));
}

std::uint8_t transparency_kind_from_dxf(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if ((bits & 0xFE000000u) == 0x02000000u) return transparency_kind::kByValue;
  if ((bits >> 24) == 1) return transparency_kind::kByBlock;
  return transparency_kind::kByLayer;
}

std::optional<std::int32_t> entity_transparency_to_dxf(const CommonEntityData& common) {
  // A nonzero byte wins over the kept kind, so an entity read as by layer and then made
  // transparent is written by value.
  if (common.transparency != 0) return transparency_to_dxf(common.transparency);
  switch (common.transparency_kind) {
    case transparency_kind::kByLayer: return 0;
    case transparency_kind::kByBlock: return 0x01000000;
    case transparency_kind::kByValue: return transparency_to_dxf(0);
    default: return std::nullopt;
  }
}

}  // namespace zaruziru
