#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru::object_reading {

// An object's value texts by the subclass marker they stood under and their group code, for readers
// that take their values by (marker, code) after the whole record was read. Each (marker, code)
// holds its values first in, first out; a take removes the value it returns, also when the text
// does not parse, so that repeated codes come back in file order.
//
// Filling convention: the marker starts as the empty text and each code-100 pair makes its value
// the current marker; every other pair is pushed under the current marker and its raw code.
class DxfSubclassMap {
 public:
  void push_value(std::string_view marker, std::int32_t code, std::string value);
  bool has_value(std::string_view marker, std::int32_t code) const;

  // The front value parsed strictly over the text without its surrounding white space (text files
  // write numbers right-aligned); 0 when missing, empty or invalid.
  double take_f64(std::string_view marker, std::int32_t code);
  std::int16_t take_i16(std::string_view marker, std::int32_t code);
  std::int32_t take_i32(std::string_view marker, std::int32_t code);
  std::int64_t take_i64(std::string_view marker, std::int32_t code);
  // parse_handle_text of the front value: 0 when it is not a handle.
  Handle take_handle(std::string_view marker, std::int32_t code);
  // x, y and z from codes c, c + 10 and c + 20; one value is taken from each queue.
  Vector3 take_point3(std::string_view marker, std::int32_t base_code);
  // x from code c, then y from code c + 10.
  Vector2 take_point2(std::string_view marker, std::int32_t base_code);
  // The front value text unchanged; empty when none is left.
  std::string take_text(std::string_view marker, std::int32_t code);
  // The whole queue of code 310 (binary chunk lines) in file order.
  std::vector<std::string> take_binary_chunks(std::string_view marker);
  // How many values of (marker, code) are left.
  std::size_t remaining(std::string_view marker, std::int32_t code) const;

 private:
  using Queue = std::deque<std::string>;
  // The queue of (marker, code) when it holds a value.
  Queue* queue(std::string_view marker, std::int32_t code);
  const Queue* queue(std::string_view marker, std::int32_t code) const;

  std::map<std::string, std::map<std::int32_t, Queue>, std::less<>> markers_;
};

// A decimal floating-point text as the map parses it: optional sign, digits with an optional point
// and exponent, or INF, INFINITY, NAN in any letter case; nothing for any other text.
std::optional<double> parse_strict_double(std::string_view text);

}  // namespace zaruziru::object_reading
