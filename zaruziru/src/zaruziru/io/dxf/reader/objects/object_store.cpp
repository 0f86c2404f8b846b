#include "zaruziru/io/dxf/reader/objects/object_store.hpp"

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// A handle that neither an object nor an entity of the document holds. The seeds are raised above
// every object read so far first, so that the search ends after a few steps.
Handle fresh_object_handle(Document& document) {
  if (!document.objects.empty()) {
    const Handle highest = document.objects.rbegin()->first;
    if (document.header.handseed <= highest && document.next_handle <= highest && highest.value != UINT64_MAX) {
      document.header.handseed = Handle{highest.value + 1};
      document.next_handle = Handle{highest.value + 1};
    }
  }
  for (;;) {
    const Handle h = document.allocate_handle();
    if (h.is_null()) continue;
    if (!document.objects.contains(h) && !document.entity_index.contains(h)) return h;
    if (h.value == UINT64_MAX) return Handle{};
  }
}

}  // namespace

std::size_t ReadObjectStore::insert(ObjectPtr object) {
  if (!object) return 0;
  if (object->handle.is_null()) {
    without_handle_.push_back(std::move(object));
    return 0;
  }
  const std::size_t before = document_.objects.size();
  store_object_side_tables(document_, object);
  document_.insert_object(std::move(object));
  return document_.objects.size() - before;
}

std::size_t ReadObjectStore::finish() {
  std::size_t stored = 0;
  for (ObjectPtr& object : without_handle_) {
    const Handle fresh = fresh_object_handle(document_);
    if (fresh.is_null()) break;
    document_.notifications.push(NotificationType::Warning,
                                 fmt::format("The {} object has no handle; it was given handle {}",
                                             object->dxf_name(), fresh.to_display()));
    object->handle = fresh;
    // The visibility parameter keeps a copy of its handle.
    if (auto* parameter = object->get_if<BlockVisibilityParameter>()) parameter->data.handle = fresh;
    store_object_side_tables(document_, object);
    document_.insert_object(std::move(object));
    ++stored;
  }
  without_handle_.clear();
  return stored;
}

}  // namespace zaruziru::object_reading
