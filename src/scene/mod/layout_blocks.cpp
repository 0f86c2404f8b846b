/*
 * Resolves a layout to its block record through a chain of lookups in which the first hit returns.
 * The chain only reads the document and caches nothing, so a result reflects the layouts and block
 * records as they stand at the call. The Model layout leaves the chain before the last step, which
 * ranks paper layouts against paper blocks.
 */
#include "scene/mod/layout_blocks.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/objects/layout_objects.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

constexpr std::string_view kModel = "Model";
constexpr std::string_view kPaperSpacePrefix = "*Paper_Space";

}  // namespace

std::string layout_block_name(std::string_view layout_name, int tab_order) {
  if (layout_name == kModel) return "*Model_Space";
  if (tab_order <= 1) return std::string(kPaperSpacePrefix);
  // Tab order 2 gives "*Paper_Space0" and 5 gives "*Paper_Space3"; lower orders have returned
  // above, so the suffix is never negative.
  return fmt::format("{}{}", kPaperSpacePrefix, tab_order - 2);
}

std::optional<Handle> layout_block_of(const zaruziru::Document& document, std::string_view layout_name) {
  const zaruziru::Layout* layout = nullptr;
  for (const auto& [handle, object] : document.objects) {
    // Null objects are skipped, and of several layouts with the same name the first one met is
    // used.
    if (const auto* l = object ? object->get_if<zaruziru::Layout>() : nullptr; l && l->name == layout_name) {
      layout = l;
      break;
    }
  }
  if (!layout) return std::nullopt;
  if (!layout->block_record.is_null()) return layout->block_record;
  if (const auto* record = document.block_records.get(layout_block_name(layout_name, layout->tab_order)))
    return record->handle;
  if (layout_name == kModel) return std::nullopt;

  // The n-th paper layout (by tab order, then name) takes the n-th paper block (by name).
  std::vector<const zaruziru::BlockRecord*> blocks;
  for (const auto& record : document.block_records)
    if (record.name.size() >= kPaperSpacePrefix.size() && std::string_view(record.name).starts_with(kPaperSpacePrefix))
      blocks.push_back(&record);
  std::sort(blocks.begin(), blocks.end(),
            [](const zaruziru::BlockRecord* a, const zaruziru::BlockRecord* b) { return a->name < b->name; });
  std::vector<const zaruziru::Layout*> layouts;
  for (const auto& [handle, object] : document.objects)
    if (const auto* l = object ? object->get_if<zaruziru::Layout>() : nullptr; l && l->name != kModel)
      layouts.push_back(l);
  std::stable_sort(layouts.begin(), layouts.end(), [](const zaruziru::Layout* a, const zaruziru::Layout* b) {
    return a->tab_order != b->tab_order ? a->tab_order < b->tab_order : a->name < b->name;
  });
  // Compares pointers, not names, which works because both loops take their addresses from the
  // same document.objects.
  const auto at = std::find(layouts.begin(), layouts.end(), layout);
  const auto index = static_cast<std::size_t>(at - layouts.begin());
  // With three paper layouts but two paper blocks, the third layout has index 2 and gets no block.
  if (at == layouts.end() || index >= blocks.size()) return std::nullopt;
  return blocks[index]->handle;
}

}  // namespace vorn::scene
