/*
 * Indexes a drawing's class list by 16-bit class number, so that a record's class is found without
 * scanning the list. The constructor keeps its own list object, sorts positions in it by number
 * and folds the classes of one number into a single entry. Every lookup goes through the same
 * binary search, and the names handed out are pointers into the kept list.
 */
#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"

#include <algorithm>

namespace zaruziru {

ClassMaps::ClassMaps(const DxfClassList& classes) : classes_(classes) {
  const std::vector<DxfClass>& list = classes_.classes();
  std::vector<std::size_t> order(list.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto number_of = [&](std::size_t i) { return static_cast<std::uint16_t>(list[i].class_number); };
  // Classes of one number stay in list order, so that the later one's values count.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return number_of(a) < number_of(b); });
  numbered_.reserve(order.size());
  for (const std::size_t i : order) {
    const DxfClass& c = list[i];
    const std::uint16_t number = number_of(i);
    // Equal numbers are neighbours after the sort, so comparing with the last entry is enough to
    // tell when a new one starts.
    if (numbered_.empty() || numbered_.back().number != number) numbered_.push_back({number, false, std::nullopt, i});
    Numbered& entry = numbered_.back();
    entry.last = i;
    if (c.class_number >= 500) {
      // With two classes numbered 501, of which only the first has a kind, the entry keeps that
      // kind while its last position moves on to the second.
      if (auto kind = dwg::object_kind_for_class_name(c.dxf_name)) entry.kind = *kind;
      if (c.item_class_id == kEntityItemClassId) entry.entity = true;
    }
  }
}

const ClassMaps::Numbered* ClassMaps::find(std::uint16_t number) const {
  const auto it = std::lower_bound(numbered_.begin(), numbered_.end(), number,
                                   [](const Numbered& entry, std::uint16_t n) { return entry.number < n; });
  return it != numbered_.end() && it->number == number ? &*it : nullptr;
}

std::optional<dwg::ObjectKind> ClassMaps::kind(std::uint16_t number) const {
  const Numbered* entry = find(number);
  return entry ? entry->kind : std::nullopt;
}

bool ClassMaps::is_entity_class(std::uint16_t number) const {
  const Numbered* entry = find(number);
  return entry && entry->entity;
}

const std::string* ClassMaps::dxf_name(std::uint16_t number) const {
  const Numbered* entry = find(number);
  return entry ? &classes_.classes()[entry->last].dxf_name : nullptr;
}

const std::string* ClassMaps::impl_name(std::uint16_t number) const {
  const Numbered* entry = find(number);
  return entry ? &classes_.classes()[entry->last].cpp_class_name : nullptr;
}

}  // namespace zaruziru
