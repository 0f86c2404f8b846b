// Records of names without a kind of their own: kept as UnknownEntity with their pairs, or, for the
// foreign classes known by name, as registered-class extended entities.
#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"
#include "zaruziru/io/dxf/reader/records/class_names.hpp"
#include "zaruziru/io/dxf/reader/records/group_values.hpp"

namespace zaruziru::entity_reading {

// Each pair is first offered to the common entity codes. What they do not take is kept as code and
// text in file order, so the specific part of the record survives without being understood.
CadResult<UnknownEntity> read_unknown_entity(DxfSectionReader& section, std::string_view name) {
  UnknownEntity entity = UnknownEntity::with_name(name);
  std::vector<std::pair<std::int32_t, std::string>> pairs;
  auto read = read_record_pairs(section.stream, [&](const DxfPair& pair) -> CadResult<void> {
    // Layer, colour and geometry stay in the list: they are written back as they were read.
    auto taken = read_common_entity_code(section, pair, entity.common);
    if (!taken) return std::unexpected(std::move(taken.error()));
    // The text is copied into a string owned by the list, so the entry does not depend on the pair
    // after the callback returns.
    if (!*taken) pairs.emplace_back(pair.raw_code, pair.text());
    return {};
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // A record that held only common codes leaves raw_pairs as with_name set it.
  if (!pairs.empty()) entity.raw_pairs = std::move(pairs);
  return entity;
}

// Pairs take one of two ways, into the common data or into the payload, depending on the last
// group 100 marker. For 100 AcDbEntity, 8 Walls, 100 AcDbFoo, 40 2.5 the layer becomes Walls and
// the 2.5 becomes a payload entry under AcDbFoo.
CadResult<ExtendedEntity> read_class_group_entity(DxfSectionReader& section, std::string_view name) {
  CommonEntityData common;
  std::vector<ClassPayloadEntry> values;
  std::string subclass;
  auto read = read_record_pairs(section.stream, [&](const DxfPair& pair) -> CadResult<void> {
    switch (pair.raw_code) {
      // Codes 8, 62, 370 and 100 are taken wherever they stand, even past a class marker, so they
      // never become payload entries.
      case 8: common.layer = pair.value_text(); return {};
      // A colour that cannot be read becomes ByLayer and replaces an earlier one, whereas an
      // unreadable line weight below keeps the earlier weight.
      case 62: common.color = color_of_pair(pair).value_or(Color::by_layer()); return {};
      case 370:
        if (auto w = line_weight_of_pair(pair)) common.line_weight = *w;
        return {};
      case 100: subclass.assign(pair.value_text()); return {};
      default: break;
    }
    // Past a class marker of its own, every pair belongs to the class, handles and XData included.
    if (subclass.empty() || subclass == "AcDbEntity") {
      auto taken = read_common_entity_code(section, pair, common);
      if (!taken) return std::unexpected(std::move(taken.error()));
      if (*taken) return {};
    }
    // Entries carry the marker in force when they were read. A pair that the common codes refuse
    // also lands here, even under AcDbEntity or before the first marker.
    values.push_back(group_value_from_pair(subclass, pair));
    return {};
  });
  if (!read) return std::unexpected(std::move(read.error()));
  RegisteredClassData data;
  // The payload holds both names: the one the record has in the file, and the class name looked up
  // from it.
  data.payload.first_name = std::string(name);
  data.payload.second_name = std::string(class_name_for_dxf_name(name));
  data.payload.entries = std::move(values);
  data.payload.data.data_flag = 1;
  ExtendedEntity entity{ExtendedEntityData{std::move(data)}};
  entity.common = std::move(common);
  return entity;
}

CadResult<EntityPtr> read_class_group_record(EntityReadContext& context) {
  auto entity = read_class_group_entity(context.section, context.name);
  if (!entity) return std::unexpected(std::move(entity.error()));
  return share_entity(std::move(*entity));
}

CadResult<EntityPtr> read_unsupported_record(EntityReadContext& context) {
  // Records inside a block are read in the same way but raise no notification. Outside a block it
  // is raised before reading, so it appears even if the read then fails.
  if (!context.in_block())
    context.note(NotificationType::NotImplemented,
                 fmt::format("Entity not supported, read as UnknownEntity: {}", context.name));
  auto entity = read_unknown_entity(context.section, context.name);
  if (!entity) return std::unexpected(std::move(entity.error()));
  return share_entity(std::move(*entity));
}

}  // namespace zaruziru::entity_reading
