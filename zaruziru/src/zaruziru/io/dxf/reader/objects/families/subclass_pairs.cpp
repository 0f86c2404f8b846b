/*
 * Files the pairs of an object under their subclass marker and answers lookups by marker, code and
 * position. The typed nth lookups all go through nth, which scans the marker's list in file order,
 * and then convert the text they get. Lookups change nothing, so they can run in any order and be
 * repeated once the pairs were pushed. The views they return point into the stored texts and can
 * be invalidated by a later push to the same marker.
 */
#include "zaruziru/io/dxf/reader/objects/families/subclass_pairs.hpp"

#include <utility>

#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/objects/dxf_subclass_map.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

std::optional<std::int32_t> read_i32_value(std::string_view text) { return parse_int32_text(trim_dxf_text(text)); }

std::optional<std::int64_t> read_i64_value(std::string_view text) { return parse_dxf_integer(trim_dxf_text(text)); }

std::optional<double> read_f64_value(std::string_view text) { return parse_strict_double(trim_dxf_text(text)); }

void DxfSubclassPairs::push(std::string_view marker, std::int32_t code, std::string text) {
  auto it = markers_.find(marker);
  // The transparent comparator of the map lets find work on the view, so a key string is built
  // only when a marker is first seen.
  if (it == markers_.end()) it = markers_.emplace(std::string(marker), SubclassPairList{}).first;
  it->second.push_back(SubclassPair{code, std::move(text)});
}

const SubclassPairList* DxfSubclassPairs::pairs_of(std::string_view marker) const {
  auto it = markers_.find(marker);
  return it == markers_.end() ? nullptr : &it->second;
}

std::vector<std::string_view> DxfSubclassPairs::values_of(std::string_view marker, std::int32_t code) const {
  std::vector<std::string_view> values;
  if (const SubclassPairList* list = pairs_of(marker))
    for (const SubclassPair& pair : *list)
      if (pair.code == code) values.push_back(pair.text);
  return values;
}

std::optional<std::string_view> DxfSubclassPairs::nth(std::string_view marker, std::int32_t code,
                                                      std::size_t n) const {
  const SubclassPairList* list = pairs_of(marker);
  if (!list) return std::nullopt;
  for (const SubclassPair& pair : *list) {
    if (pair.code != code) continue;
    if (n == 0) return std::string_view(pair.text);
    // n counts down over the matches only. For codes 40, 10, 40 and n = 1, the first 40 lowers n
    // to 0, the 10 is passed over and the second 40 is returned.
    --n;
  }
  return std::nullopt;
}

std::string_view DxfSubclassPairs::nth_text(std::string_view marker, std::int32_t code, std::size_t n) const {
  return nth(marker, code, n).value_or(std::string_view());
}

std::int32_t DxfSubclassPairs::nth_i32(std::string_view marker, std::int32_t code, std::size_t n) const {
  auto text = nth(marker, code, n);
  return text ? read_i32_value(*text).value_or(0) : 0;
}

double DxfSubclassPairs::nth_f64(std::string_view marker, std::int32_t code, std::size_t n) const {
  auto text = nth(marker, code, n);
  return text ? read_f64_value(*text).value_or(0.0) : 0.0;
}

Handle DxfSubclassPairs::nth_handle(std::string_view marker, std::int32_t code, std::size_t n) const {
  auto text = nth(marker, code, n);
  return text ? parse_handle_text(*text) : Handle{};
}

Vector3 DxfSubclassPairs::nth_point(std::string_view marker, std::int32_t code, std::size_t n) const {
  // Each coordinate is counted on its own. If the first of two points lacks its code 20 pair, n =
  // 0 combines the x of the first point with the y of the second.
  return Vector3{nth_f64(marker, code, n), nth_f64(marker, code + 10, n), nth_f64(marker, code + 20, n)};
}

}  // namespace zaruziru::object_reading
