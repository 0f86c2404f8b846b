/*
 * Moves values out of a gathered list by exact subclass marker and group code, then converts them
 * for the linestyle fields. The take functions shrink the caller's list, so the order of takes
 * decides which field gets a repeated code. The entry bound depends on the same list and therefore
 * on how much has already been taken.
 */
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_values.hpp"

#include <algorithm>

namespace zaruziru::object_reading {

namespace {

bool is_of(const MarkedGroupValue& v, std::string_view marker, std::int32_t code) {
  return v.group_code == code && v.text == marker;
}

}  // namespace

std::optional<RegisteredClassValue> take_first_group_value(MarkedValues& values, std::string_view marker,
                                                           std::int32_t code) {
  auto it = std::find_if(values.begin(), values.end(), [&](const MarkedGroupValue& v) { return is_of(v, marker, code); });
  if (it == values.end()) return std::nullopt;
  // The value is moved out before the erase, which destroys the element holding it.
  RegisteredClassValue taken = std::move(it->value);
  values.erase(it);
  return taken;
}

std::vector<RegisteredClassValue> take_all_group_values(MarkedValues& values, std::string_view marker,
                                                        std::int32_t code) {
  std::vector<RegisteredClassValue> taken;
  // Compacts in one pass: `kept` marks where the next unmatched value goes, and the leftover tail
  // is erased at the end.
  auto kept = values.begin();
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (is_of(*it, marker, code)) {
      taken.push_back(std::move(it->value));
      continue;
    }
    // Skips moving an element onto itself while nothing has been taken yet.
    if (kept != it) *kept = std::move(*it);
    ++kept;
  }
  values.erase(kept, values.end());
  return taken;
}

LinestyleIdentifier identifier_of(const std::optional<RegisteredClassValue>& value) {
  LinestyleIdentifier id{};
  if (!value) return id;
  // A value of another type leaves the identifier zeroed. The smaller size bounds the copy: 20
  // bytes copy 16, 5 bytes copy 5.
  if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&*value))
    std::copy_n(bytes->begin(), std::min(bytes->size(), id.size()), id.begin());
  return id;
}

std::size_t bounded_entry_count(std::int32_t count, const MarkedValues& values) {
  // Tested before the cast, since -1 as an unsigned size would be huge and pass as a large count.
  if (count <= 0) return 0;
  return std::min(static_cast<std::size_t>(count), values.size());
}

}  // namespace zaruziru::object_reading
