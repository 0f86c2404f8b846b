#pragma once

// The pairs of one object grouped by subclass marker, for the object families whose kinds look
// their values up after the whole object was read (filled through gather_family_pairs).
//
// The marker is the text of the last code-100 pair, exactly as written; pairs before the first
// marker are filed under the empty marker, and a marker that occurs twice shares one list. Lookups
// never remove a value.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru::object_reading {

struct SubclassPair {
  std::int32_t code = 0;
  std::string text;  // as read, not trimmed
};

using SubclassPairList = std::vector<SubclassPair>;

class DxfSubclassPairs {
 public:
  void push(std::string_view marker, std::int32_t code, std::string text);

  // The marker's pairs in file order; nullptr when the marker never occurred.
  const SubclassPairList* pairs_of(std::string_view marker) const;

  // Every value text of (marker, code), in file order.
  std::vector<std::string_view> values_of(std::string_view marker, std::int32_t code) const;

  // The n-th value (from 0) of (marker, code): the text unchanged, the numbers read from the trimmed
  // text. Defaults (empty, 0, 0.0, handle 0) when there are n or fewer values or the text is not a
  // number of the type.
  std::string_view nth_text(std::string_view marker, std::int32_t code, std::size_t n) const;
  std::int32_t nth_i32(std::string_view marker, std::int32_t code, std::size_t n) const;
  std::int16_t nth_i16(std::string_view marker, std::int32_t code, std::size_t n) const {
    return static_cast<std::int16_t>(nth_i32(marker, code, n));
  }
  double nth_f64(std::string_view marker, std::int32_t code, std::size_t n) const;
  Handle nth_handle(std::string_view marker, std::int32_t code, std::size_t n) const;
  // x, y and z from codes c, c + 10 and c + 20, each the n-th of its code.
  Vector3 nth_point(std::string_view marker, std::int32_t code, std::size_t n) const;

 private:
  std::optional<std::string_view> nth(std::string_view marker, std::int32_t code, std::size_t n) const;

  std::map<std::string, SubclassPairList, std::less<>> markers_;
};

// Number readings of a value text, shared by the lookups and the cursors of the families: the text
// is trimmed, then read whole; nothing when it is not a number of the type.
std::optional<std::int32_t> read_i32_value(std::string_view text);
std::optional<std::int64_t> read_i64_value(std::string_view text);
std::optional<double> read_f64_value(std::string_view text);

}  // namespace zaruziru::object_reading
