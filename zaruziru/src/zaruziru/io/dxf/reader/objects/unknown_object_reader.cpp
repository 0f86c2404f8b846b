// Objects whose DXF name no reader models: the typed pass-through form and the raw form.
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/records/class_names.hpp"
#include "zaruziru/io/dxf/reader/records/group_values.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kReactorGroup = "{ACAD_REACTORS";
constexpr std::string_view kXDictionaryGroup = "{ACAD_XDICTIONARY";

}  // namespace

CadResult<UnknownObject> read_unknown_object(DxfStreamReader& stream, std::string_view name) {
  UnknownObject object;
  object.form = UnknownObjectForm::Typed;
  object.type_name = name;
  object.class_name = class_name_for_dxf_name(name);
  std::string subclass;
  std::optional<std::string> group;
  bool owner_taken = false;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5:
        if (object.handle.is_null()) {
          // An invalid text gives 0, so a later code 5 is tried again.
          object.handle = handle_or_zero(pair);
          return;
        }
        break;
      case 100:
        subclass = pair.value_text();
        return;
      case 102:
        if (pair.value_text() == "}")
          group.reset();
        else
          group = pair.text();
        return;
      case 330:
        if (group == kReactorGroup) {
          object.reactors.push_back(handle_or_zero(pair));
          return;
        }
        if (!group && !owner_taken) {
          object.owner_handle = handle_or_zero(pair);
          owner_taken = true;
          return;
        }
        break;
      case 360:
        if (group == kXDictionaryGroup) {
          object.xdictionary_handle = handle_or_zero(pair);
          return;
        }
        break;
      default: break;
    }
    object.values.push_back(group_value_from_pair(subclass, pair));
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return object;
}

CadResult<UnknownObject> read_raw_unknown_object(DxfStreamReader& stream, std::string_view name) {
  UnknownObject object;
  object.form = UnknownObjectForm::Raw;
  object.type_name = name;
  std::vector<RawGroupPair> pairs;
  // The record's head, up to its first subclass marker, holds its reactors, its extension
  // dictionary and its owner; the writer's head writes them back, the pairs keep the rest.
  bool in_head = true;
  std::optional<std::string> group;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    if (pair.raw_code == 5) {
      set_handle(object.handle, pair);
      return;
    }
    if (pair.raw_code == 100) in_head = false;
    const bool in_own_group = group == kReactorGroup || group == kXDictionaryGroup;
    if (in_head && pair.raw_code == 102) {
      const std::string_view text = pair.value_text();
      if (text.starts_with("{")) {
        group = text;
        if (text == kReactorGroup || text == kXDictionaryGroup) return;
      } else if (text == "}" && group) {
        group.reset();
        if (in_own_group) return;
      }
    } else if (in_head && in_own_group) {
      if (pair.raw_code == 330 && group == kReactorGroup) {
        object.reactors.push_back(handle_or_zero(pair));
        return;
      }
      if (pair.raw_code == 360 && group == kXDictionaryGroup) {
        object.xdictionary_handle = handle_or_zero(pair);
        return;
      }
    }
    if (pair.raw_code == 330 && !group && object.owner_handle.is_null()) {
      set_handle(object.owner_handle, pair);
      return;
    }
    pairs.push_back(RawGroupPair{pair.raw_code, pair.text()});
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // Kept also when only the head held links, so that the record and its links are written back.
  if (!pairs.empty() || !object.reactors.empty() || object.xdictionary_handle) object.pairs = std::move(pairs);
  return object;
}

CadResult<ObjectPtr> read_unknown_object_record(ObjectReadContext& context) {
  return share_result(read_unknown_object(context.stream(), context.name));
}

}  // namespace zaruziru::object_reading
