// The dynamic-block family reader: the name table, the gathering and the build of the kind.
#include <algorithm>
#include <array>

#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_gathering.hpp"

namespace zaruziru::object_reading {

namespace {

// Names are compared exactly: a name in another letter case is no name of the family.
const DynamicBlockKindRow* find_kind_row(std::string_view name) {
  for (auto rows : {parameter_kind_rows(), grip_kind_rows(), action_kind_rows(), graph_kind_rows(),
                    solid_history_kind_rows()}) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DynamicBlockKindRow& row) { return row.name == name; });
    if (it != rows.end()) return &*it;
  }
  return nullptr;
}

}  // namespace

std::string_view dynamic_block_class_name(std::string_view name) {
  const DynamicBlockKindRow* row = find_kind_row(name);
  return row ? row->class_name : std::string_view("AcDbObject");
}

DynamicBlockData build_dynamic_block_data(std::string_view name, const DynamicBlockInput& in) {
  const DynamicBlockKindRow* row = find_kind_row(name);
  return row ? row->build(in) : DynamicBlockData{};
}

CadResult<DynamicBlockObject> read_dynamic_block_object_family(DxfStreamReader& stream, std::string_view name,
                                                               CadVersion version) {
  DynamicBlockObject object;
  object.dxf_type_name = name;
  // The class name comes from the name alone, whatever markers the object carries.
  object.subclass_marker = dynamic_block_class_name(name);
  DxfSubclassPairs pairs;
  auto common = gather_family_pairs(stream, kDynamicBlockFamilyRules, [&](std::string_view marker, const DxfPair& pair) {
    pairs.push(marker, pair.raw_code, pair.text());
  });
  if (!common) return std::unexpected(std::move(common.error()));
  object.data = build_dynamic_block_data(name, DynamicBlockInput{pairs, version, common->handle, common->owner});
  apply_family_common(object, std::move(*common));
  return object;
}

}  // namespace zaruziru::object_reading
