#include "zaruziru/io/dxf/reader/objects/dxf_subclass_map.hpp"

#include <optional>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number grammar: digits with an optional point (at least one digit on either side) and an
// optional exponent; or one of the words. The sign was taken off already.
bool is_decimal_number(std::string_view t) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == t.size();
}

}  // namespace

std::optional<double> parse_strict_double(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  if (ascii_iequals(body, "INF") || ascii_iequals(body, "INFINITY") ||
      ascii_iequals(body, "NAN") || is_decimal_number(body))
    return parse_dxf_double(text);
  return std::nullopt;
}

void DxfSubclassMap::push_value(std::string_view marker, std::int32_t code, std::string value) {
  auto it = markers_.find(marker);
  if (it == markers_.end()) it = markers_.emplace(std::string(marker), std::map<std::int32_t, Queue>{}).first;
  it->second[code].push_back(std::move(value));
}

DxfSubclassMap::Queue* DxfSubclassMap::queue(std::string_view marker, std::int32_t code) {
  auto it = markers_.find(marker);
  if (it == markers_.end()) return nullptr;
  auto q = it->second.find(code);
  if (q == it->second.end() || q->second.empty()) return nullptr;
  return &q->second;
}

const DxfSubclassMap::Queue* DxfSubclassMap::queue(std::string_view marker, std::int32_t code) const {
  return const_cast<DxfSubclassMap*>(this)->queue(marker, code);
}

bool DxfSubclassMap::has_value(std::string_view marker, std::int32_t code) const {
  return queue(marker, code) != nullptr;
}

namespace {

// Removes and returns the front value of the queue, if any.
std::optional<std::string> take_front(std::deque<std::string>* q) {
  if (!q) return std::nullopt;
  std::string value = std::move(q->front());
  q->pop_front();
  return value;
}

}  // namespace

double DxfSubclassMap::take_f64(std::string_view marker, std::int32_t code) {
  auto text = take_front(queue(marker, code));
  if (!text) return 0.0;
  return parse_strict_double(trim_unicode_whitespace(*text)).value_or(0.0);
}

std::int16_t DxfSubclassMap::take_i16(std::string_view marker, std::int32_t code) {
  auto text = take_front(queue(marker, code));
  if (!text) return 0;
  return parse_int16_text(trim_unicode_whitespace(*text)).value_or(0);
}

std::int32_t DxfSubclassMap::take_i32(std::string_view marker, std::int32_t code) {
  auto text = take_front(queue(marker, code));
  if (!text) return 0;
  return parse_int32_text(trim_unicode_whitespace(*text)).value_or(0);
}

std::int64_t DxfSubclassMap::take_i64(std::string_view marker, std::int32_t code) {
  auto text = take_front(queue(marker, code));
  if (!text) return 0;
  return parse_dxf_integer(trim_unicode_whitespace(*text)).value_or(0);
}

Vector2 DxfSubclassMap::take_point2(std::string_view marker, std::int32_t base_code) {
  double x = take_f64(marker, base_code);
  double y = take_f64(marker, base_code + 10);
  return Vector2{x, y};
}

std::string DxfSubclassMap::take_text(std::string_view marker, std::int32_t code) {
  return take_front(queue(marker, code)).value_or(std::string());
}

std::vector<std::string> DxfSubclassMap::take_binary_chunks(std::string_view marker) {
  std::vector<std::string> chunks;
  Queue* q = queue(marker, 310);
  if (!q) return chunks;
  chunks.assign(std::make_move_iterator(q->begin()), std::make_move_iterator(q->end()));
  q->clear();
  return chunks;
}

std::size_t DxfSubclassMap::remaining(std::string_view marker, std::int32_t code) const {
  const Queue* q = queue(marker, code);
  return q ? q->size() : 0;
}

Handle DxfSubclassMap::take_handle(std::string_view marker, std::int32_t code) {
  auto text = take_front(queue(marker, code));
  if (!text) return Handle{};
  return parse_handle_text(*text);
}

Vector3 DxfSubclassMap::take_point3(std::string_view marker, std::int32_t base_code) {
  double x = take_f64(marker, base_code);
  double y = take_f64(marker, base_code + 10);
  double z = take_f64(marker, base_code + 20);
  return Vector3{x, y, z};
}

}  // namespace zaruziru::object_reading
