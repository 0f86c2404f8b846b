#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/texts.hpp"

namespace zaruziru {

// BLOCK: the header entity of a block definition.
struct Block : EntityRecord<EntityKind::Block, Block> {
  std::string name;         // DXF 2 and 3
  std::string description;  // DXF 4
  std::string xref_path;    // DXF 1
  Vector3 base_point;       // DXF 10

  Block() = default;
  Block(std::string block_name, const Vector3& base) : name(std::move(block_name)), base_point(base) {}
};

// ENDBLK: the end marker of a block definition.
struct BlockEnd : EntityRecord<EntityKind::BlockEnd, BlockEnd> {
  BlockEnd() = default;
};

// SEQEND: the end of a vertex or attribute sequence.
struct Seqend : EntityRecord<EntityKind::Seqend, Seqend> {
  Seqend() = default;
};

// INSERT (and MINSERT when it is a grid); the insertion point lies in the object coordinate system
// of the normal.
struct Insert : EntityRecord<EntityKind::Insert, Insert> {
  // References kept from reading; the first is the view-representation reference (DXF 330 in
  // AcDbViewRepBlockReference).
  std::array<std::optional<Handle>, 2> reference_handles;
  ShortString block_name;                // DXF 2
  std::vector<AttributeEntity> attributes;  // written after the INSERT with 66 = 1, then SEQEND
  Vector3 insertion_point;               // DXF 10
  double x_scale = 1.0;                  // DXF 41
  double y_scale = 1.0;                  // DXF 42
  double z_scale = 1.0;                  // DXF 43
  double rotation = 0.0;                 // DXF 50, radians
  Vector3 normal{0, 0, 1};               // DXF 210
  double column_spacing = 0.0;           // DXF 44
  double row_spacing = 0.0;              // DXF 45
  std::uint16_t column_count = 1;        // DXF 70
  std::uint16_t row_count = 1;           // DXF 71
  bool flag = false;                     // marks a MINSERT whatever the counts
  // The handle of the SEQEND record closing the attributes in a DWG file.
  std::optional<Handle> seqend_handle;

  Insert() = default;
  Insert(std::string_view name, const Vector3& at) : block_name(name), insertion_point(at) {}

  // Placement of the block's geometry in the world: OCS(normal) x T(insertion) x Rz(rotation) x
  // S(scales). The block's base point is not part of it; callers subtract it first.
  Matrix4 block_transform() const;
  // A grid reference (MINSERT): more than one column or row, or the flag set.
  bool is_multiple() const { return column_count >= 2 || row_count >= 2 || flag; }
};

}  // namespace zaruziru
