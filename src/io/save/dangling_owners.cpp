#include "io/save/dangling_owners.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "zaruziru/document/table_record_handles.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/xrecord.hpp"

namespace vorn::io {
namespace {

using zaruziru::Handle;

// Every handle the save writes as a record of its own: entities, objects, table objects and their
// entries, and the BLOCK and ENDBLK records of each block.
std::unordered_set<std::uint64_t> record_handles(const zaruziru::Document& document, bool dxf) {
  std::unordered_set<std::uint64_t> handles;
  handles.reserve(document.entities.size() + document.objects.size() + 64);
  const auto add = [&](Handle h) {
    if (!h.is_null()) handles.insert(h.value);
  };
  for (const auto& entity : document.entities)
    if (entity) add(entity->common.handle);
  for (const auto& [handle, object] : document.objects)
    if (object && (!dxf || zaruziru::object_has_record(*object))) add(handle);
  zaruziru::for_each_table_record_handle(document, add);
  return handles;
}

// The dimension association an object holds, if it is one.
template <class Object>
auto* dimension_association(Object& object) {
  auto* associative = object.template get_if<zaruziru::AssociativeObject>();
  return associative ? std::get_if<zaruziru::DimAssoc>(&associative->data) : nullptr;
}

// A DXF file reads every handle group of an extension record's data as a reference, and its first
// kind (330) as an owner: a handle there that names no record of the save becomes the null handle,
// in place, so the record keeps its values and their order. A DWG save writes the record's data as
// the file held it. Returns how many records changed, with a note naming the first.
template <class NamesNothing>
std::size_t release_dangling_record_data_handles(zaruziru::Document& document, const NamesNothing& names_nothing,
                                                 bool dxf) {
  if (!dxf) return 0;
  std::vector<Handle> changed;
  for (const auto& [handle, object] : document.objects) {
    const auto* record = object ? object->template get_if<zaruziru::XRecord>() : nullptr;
    if (!record) continue;
    const bool dangling = std::ranges::any_of(record->values, [&](const zaruziru::GroupValue& v) {
      const Handle* h = v.as_handle();
      return h && names_nothing(*h);
    });
    if (dangling) changed.push_back(handle);
  }
  std::size_t cleared = 0;
  for (const Handle handle : changed) {
    auto* record = document.get_object_as_mut<zaruziru::XRecord>(handle);
    if (!record) continue;
    for (zaruziru::GroupValue& v : record->values)
      if (Handle* h = v.as_handle(); h && names_nothing(*h)) {
        *h = Handle{};
        ++cleared;
      }
    for (zaruziru::ObjectReference& reference : record->references)
      if (names_nothing(reference.handle)) reference.handle = Handle{};
  }
  if (!changed.empty())
    document.notifications.push(
        zaruziru::NotificationType::Warning,
        fmt::format("{} extension records named {} records the drawing does not hold; those references are saved "
                    "empty (first {})",
                    changed.size(), cleared, changed.front().to_hex()));
  return changed.size();
}

}  // namespace

std::size_t release_dangling_object_owners(zaruziru::Document& document, bool dxf) {
  const auto handles = record_handles(document, dxf);
  const auto names_nothing = [&](Handle h) { return !h.is_null() && !handles.contains(h.value); };
  std::vector<Handle> changed;
  for (const auto& [handle, object] : document.objects) {
    if (!object) continue;
    const bool owner = names_nothing(object->owner_handle);
    const bool reactor = std::ranges::any_of(object->reactors, names_nothing);
    // The association of a dimension that was erased.
    const zaruziru::DimAssoc* association = dimension_association(std::as_const(*object));
    const bool dimension = association && names_nothing(association->dimension);
    if (owner || reactor || dimension) changed.push_back(handle);
  }
  for (const Handle handle : changed) {
    zaruziru::CadObject* object = document.get_object_mut(handle);
    if (!object) continue;
    if (names_nothing(object->owner_handle)) object->owner_handle = Handle{};
    std::erase_if(object->reactors, names_nothing);
    if (zaruziru::DimAssoc* association = dimension_association(*object);
        association && names_nothing(association->dimension))
      association->dimension = Handle{};
  }
  const std::size_t records = release_dangling_record_data_handles(document, names_nothing, dxf);
  if (!changed.empty())
    document.notifications.push(
        zaruziru::NotificationType::Warning,
        fmt::format("{} objects named an owner the drawing does not hold; they are saved without it (first {})",
                    changed.size(), changed.front().to_hex()));
  return changed.size() + records;
}

}  // namespace vorn::io
