/*
 * Dispatches a record to the overload for its kind and builds the rows for the index, filter, VBA
 * project and section kinds. Each builder reads its record without changing it and returns a
 * finished group, leaving long lists to the join helpers, which put a whole list into one row. The
 * two counting helpers serve the VBA project alone.
 */
#include "scene/inspector/object_properties.hpp"

#include "scene/inspector/kind_rows.hpp"
#include "scene/inspector/record_format.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

using namespace zaruziru;

// The lambda is instantiated for each alternative of the variant, and its unqualified call sees
// the overloads declared above this point. A variant left valueless by an exception makes
// std::visit throw std::bad_variant_access.
std::optional<ObjectPropertyGroup> object_properties(const RenderViewRepData& data) {
  return std::visit([](const auto& kind) { return kind_group(kind); }, data.value);
}

// The extents are six numbers in a row: indexes 0 to 2 are the minimum corner and 3 to 5 the
// maximum, both written with 6 decimals.
OptionalGroup kind_group(const SpatialIndex& v) {
  const auto& e = v.extents;
  return ObjectPropertyGroup{
      "Spatial Index",
      {
          new_object_property("Updated", fmt::format("Julian {}; {} ms", v.updated_day, v.updated_ms)),
          new_object_property("Extents", format_extents({e[0], e[1], e[2]}, {e[3], e[4], e[5]}, 6)),
          new_object_property("Indexed Objects", fmt::format("{}", v.indexed_objects.size())),
      }};
}

OptionalGroup kind_group(const LayerFilter& v) {
  return ObjectPropertyGroup{"Layer Filter", {new_object_property("Names", join_texts(v.names))}};
}

OptionalGroup kind_group(const PartialViewingIndex& v) {
  return ObjectPropertyGroup{"Partial Viewing Index",
                             {
                                 new_object_property("Has Entries", fmt::format("{}", v.has_entries)),
                                 new_object_property("Entries", join_view_entries(v.entries)),
                             }};
}

namespace {

// Sums the payload sizes: chunks of 10 and 6 bytes give 16, and an empty list gives 0.
std::size_t chunk_bytes(const ByteChunks& chunks) {
  std::size_t total = 0;
  for (const ByteChunk& chunk : chunks) total += chunk.bytes.size();
  return total;
}

// Counts the leaves of the storage tree. A nested storage adds what it contains but not itself, so
// a root with two streams and a storage of three gives 2 + 3 = 5. The recursion goes as deep as
// the storages are nested.
std::size_t stream_count(const CompoundStorage& storage) {
  std::size_t count = 0;
  for (const CompoundNode& node : storage.children) {
    if (const auto* child = std::get_if<CompoundStorage>(&node.v))
      count += stream_count(*child);
    else
      ++count;
  }
  return count;
}

}  // namespace

// The tree is optional, so it is tested before its root is read. The records before and after the
// project are reported as count and bytes, prefix first.
OptionalGroup kind_group(const VbaProject& v) {
  const CompoundFile& project = v.project;
  return ObjectPropertyGroup{
      "VBA Project",
      {
          new_object_property("Detached Records",
                              fmt::format("{} leading / {} bytes; {} trailing / {} bytes", project.prefix.size(),
                                          chunk_bytes(project.prefix), project.suffix.size(),
                                          chunk_bytes(project.suffix))),
          new_object_property("Streams", fmt::format("{}", project.tree ? stream_count(project.tree->root) : 0)),
      }};
}

OptionalGroup kind_group(const SectionManager& v) {
  return ObjectPropertyGroup{"Section Manager",
                             {
                                 new_object_property("Live", fmt::format("{}", v.live)),
                                 new_object_property("Sections", join_handles(v.sections)),
                             }};
}

OptionalGroup kind_group(const SectionSettings& v) {
  return ObjectPropertyGroup{"Section Settings",
                             {
                                 new_object_property("Current Type", fmt::format("{}", v.current_type)),
                                 new_object_property("Types", join_section_types(v.types)),
                             }};
}

}  // namespace vorn::scene
