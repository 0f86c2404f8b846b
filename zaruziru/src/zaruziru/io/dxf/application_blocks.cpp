/*
 * Converts an annotative flag and a transparency from and to extended-data blocks found by
 * application name. The two `_in` functions read the value from the kept blocks, and the two
 * `_block` functions build a block for a value, or none for false or 0. with_own_block then merges
 * such a block into the kept list and leaves the blocks of other applications in their order.
 */
#include "zaruziru/io/dxf/application_blocks.hpp"

#include "zaruziru/entities/common_entity_data.hpp"

namespace zaruziru {

namespace {

// The first block of the name wins. The result points into `blocks`, so it holds only while that
// vector is unchanged; it is null when no block matches.
const ExtendedDataRecord* find_block(const std::vector<ExtendedDataRecord>& blocks, std::string_view application) {
  for (const ExtendedDataRecord& block : blocks)
    if (block.application_name == application) return &block;
  return nullptr;
}

}  // namespace

bool annotative_in(const std::vector<ExtendedDataRecord>& blocks) {
  const ExtendedDataRecord* block = find_block(blocks, kAnnotativeApplication);
  if (!block) return false;
  std::optional<std::int16_t> last;
  // Each Integer16 overwrites the one before, so values 1, 0 give false and 1, 1 give true; a
  // block with none gives false.
  for (const ExtendedDataValue& v : block->values)
    if (const auto* i = v.as_int16(); i && v.kind == ExtendedDataKind::Integer16) last = *i;
  return last.has_value() && *last != 0;
}

std::uint8_t transparency_in(const std::vector<ExtendedDataRecord>& blocks) {
  const ExtendedDataRecord* block = find_block(blocks, kTransparencyApplication);
  if (!block) return 0;
  for (const ExtendedDataValue& v : block->values)
    if (const auto* value = v.as_int32(); value && v.kind == ExtendedDataKind::Integer32)
      return transparency_from_dxf(*value);
  return 0;
}

std::optional<ExtendedDataRecord> annotative_block(bool annotative) {
  if (!annotative) return std::nullopt;
  return ExtendedDataRecord{std::string(kAnnotativeApplication),
                            {ExtendedDataValue::string("AnnotativeData"), ExtendedDataValue::control_string("{"),
                             ExtendedDataValue::int16(1), ExtendedDataValue::int16(1),
                             ExtendedDataValue::control_string("}")}};
}

std::optional<ExtendedDataRecord> transparency_block(std::uint8_t transparency) {
  if (transparency == 0) return std::nullopt;
  // The low byte counts the other way round, 255 minus the transparency: 55 gives 0x02000000 + 200
  // = 0x020000C8.
  return ExtendedDataRecord{std::string(kTransparencyApplication),
                            {ExtendedDataValue::int32(static_cast<std::int32_t>(0x02000000u + (255u - transparency)))}};
}

std::vector<ExtendedDataRecord> with_own_block(const std::vector<ExtendedDataRecord>& kept,
                                               std::string_view application, bool kept_agrees,
                                               std::optional<ExtendedDataRecord> own) {
  std::vector<ExtendedDataRecord> out;
  out.reserve(kept.size() + 1);
  bool placed = false;
  for (const ExtendedDataRecord& block : kept) {
    if (block.application_name != application) {
      out.push_back(block);
    } else if (!placed) {
      // Set even when nothing is pushed: a block left out here is then not appended after the
      // loop, further blocks of the application are dropped, and `own` is moved from at most once.
      placed = true;
      if (kept_agrees) out.push_back(block);
      else if (own) out.push_back(std::move(*own));
    }
  }
  if (!placed && own) out.push_back(std::move(*own));
  return out;
}

}  // namespace zaruziru
