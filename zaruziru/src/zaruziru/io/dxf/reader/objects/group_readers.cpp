// GROUP and ACDBPLACEHOLDER.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

// Reactor handles are gathered by read_object_pairs into group.reactors, while the callback
// handles the group's own codes. A stream error discards the partly filled group and is returned
// in its place.
CadResult<Group> read_group(DxfStreamReader& stream) {
  Group group;
  auto read = read_object_pairs(stream, group.reactors, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5: set_handle(group.handle, pair); break;
      case 70: set_flag16(group.unnamed, pair); break;
      case 71: set_flag16(group.selectable, pair); break;
      case 300: group.description = pair.value_text(); break;
      // Every valid owner pair overwrites, so the owner after a reactor group wins.
      case 330: set_handle(group.owner_handle, pair); break;
      case 340:
        // Members keep their file order, and repeated handles stay in the list. A pair without a
        // usable handle is skipped, so the list can be shorter than the number of 340 pairs.
        if (auto h = handle_of(pair)) group.entities.push_back(*h);
        break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return group;
}

// Keeps only the handle, the owner and the reactors; pairs with other codes are ignored.
CadResult<PlaceHolder> read_placeholder(DxfStreamReader& stream) {
  PlaceHolder placeholder;
  auto read = read_object_pairs(stream, placeholder.reactors, [&](const DxfPair& pair) {
    if (pair.raw_code == 5) set_handle(placeholder.handle, pair);
    if (pair.raw_code == 330) set_handle(placeholder.owner_handle, pair);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return placeholder;
}

CadResult<ObjectPtr> read_group_record(ObjectReadContext& context) { return share_result(read_group(context.stream())); }

CadResult<ObjectPtr> read_placeholder_record(ObjectReadContext& context) {
  return share_result(read_placeholder(context.stream()));
}

}  // namespace zaruziru::object_reading
