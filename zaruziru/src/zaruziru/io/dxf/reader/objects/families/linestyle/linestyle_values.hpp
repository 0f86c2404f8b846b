#pragma once

// Taking the values of a linestyle object out of its gathered list, by subclass marker and group
// code. Every take removes what it returns, so a later field never sees a value an earlier one took,
// and what no field took stays in file order for the record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/objects/linestyle_records.hpp"

namespace zaruziru::object_reading {

using MarkedValues = std::vector<MarkedGroupValue>;

// The first value of (marker, code), removed from the list; none when there is none.
std::optional<RegisteredClassValue> take_first_group_value(MarkedValues& values, std::string_view marker,
                                                           std::int32_t code);
// Every value of (marker, code) in file order, all removed; the other values keep their order.
std::vector<RegisteredClassValue> take_all_group_values(MarkedValues& values, std::string_view marker,
                                                        std::int32_t code);

// A taken value as a field type; the fallback when there is no value or it has another type.
template <class T>
T value_or(const std::optional<RegisteredClassValue>& value, T fallback) {
  if (!value) return fallback;
  const T* typed = std::get_if<T>(&*value);
  return typed ? *typed : fallback;
}

// The i-th value of a taken list as a field type; the fallback past its end.
template <class T>
T item_or(const std::vector<RegisteredClassValue>& list, std::size_t i, T fallback) {
  if (i >= list.size()) return fallback;
  const T* typed = std::get_if<T>(&list[i]);
  return typed ? *typed : fallback;
}

// The 16-byte identifier of a binary value: its first 16 bytes, zero bytes after a shorter chunk.
LinestyleIdentifier identifier_of(const std::optional<RegisteredClassValue>& value);

// The number of entries a count from the file builds: 0 for a count that is not positive, and never
// more than the values the object still holds, so a huge count allocates nothing it cannot fill.
std::size_t bounded_entry_count(std::int32_t count, const MarkedValues& values);

}  // namespace zaruziru::object_reading
