// The last-value lookups of the dynamic-block family and its list conversions.
#include <algorithm>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Finds values by marker and code and converts their text. The single-value lookups go through
// this search, which runs backwards so that the last pair with the code wins, and gives nothing
// when the marker or the code is absent; each caller then supplies its own default. The view
// returned does not own its text, so it must not outlive what the pairs refer to. The list
// conversions differ in whether unreadable text is dropped or kept as a zero, which decides
// whether positions still match the input.
std::optional<std::string_view> last_of(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  const SubclassPairList* list = pairs.pairs_of(marker);
  if (!list) return std::nullopt;
  auto it = std::find_if(list->rbegin(), list->rend(), [&](const SubclassPair& p) { return p.code == code; });
  if (it == list->rend()) return std::nullopt;
  return std::string_view(it->text);
}

std::optional<std::int16_t> read_i16_value(std::string_view text) {
  return parse_int16_text(trim_unicode_whitespace(text));
}

}  // namespace

std::string_view last_text(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  // A missing value and a present but empty one give the same result.
  return last_of(pairs, marker, code).value_or(std::string_view());
}

std::int32_t last_i32(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  auto text = last_of(pairs, marker, code);
  // Only the last occurrence is tried: "5" followed by "x" gives 0, not 5.
  return text ? read_i32_value(*text).value_or(0) : 0;
}

double last_f64(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  auto text = last_of(pairs, marker, code);
  return text ? read_f64_value(*text).value_or(0.0) : 0.0;
}

Handle last_handle(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  auto text = last_of(pairs, marker, code);
  return text ? parse_handle_text(*text) : Handle{};
}

Vector3 last_point(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  // The coordinates are looked up separately, so they can come from different points. With code
  // 1010, a point (1, 2, 3) followed by a lone 1010 of 9 gives (9, 2, 3).
  return {last_f64(pairs, marker, code), last_f64(pairs, marker, code + 10), last_f64(pairs, marker, code + 20)};
}

std::int16_t last_low16(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  // The cast wraps instead of limiting: 65537 becomes 1 and 65535 becomes -1.
  return static_cast<std::int16_t>(last_i32(pairs, marker, code));
}

bool last_flag(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code) {
  return last_i32(pairs, marker, code) != 0;
}

std::vector<ConnectionEntry> connection_list(const DxfSubclassPairs& pairs, std::string_view marker,
                                             std::int32_t id_code, std::int32_t name_code) {
  const ValueTexts ids = pairs.values_of(marker, id_code);
  const ValueTexts names = pairs.values_of(marker, name_code);
  // Sized to the longer list, so three ids and two names give three entries, the last with an
  // empty name. The bounds tests in the loop depend on this.
  std::vector<ConnectionEntry> out(std::max(ids.size(), names.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i < names.size()) out[i].name = names[i];
    // An unreadable id keeps its slot as 0, so the later ids still meet their own names.
    if (i < ids.size()) out[i].id = read_i32_value(ids[i]).value_or(0);
  }
  return out;
}

std::vector<ConnectionEntry> indexed_entries(const DxfSubclassPairs& pairs, std::string_view marker,
                                             std::int32_t first, std::int32_t end, std::int32_t id_offset,
                                             std::int32_t name_offset) {
  std::vector<ConnectionEntry> out;
  // With first 0, end 2, id offset 91 and name offset 301, this reads 91 with 301 and 92 with 302.
  // An entry is added even when both codes are absent, so the length is end - first, or zero for
  // an empty range.
  for (std::int32_t k = first; k < end; ++k)
    out.push_back({std::string(last_text(pairs, marker, k + name_offset)), last_i32(pairs, marker, k + id_offset)});
  return out;
}

// Dropping a text moves the later values forward, so the result must not be matched by index with
// another list.
std::vector<std::int32_t> parse_i32_list(const ValueTexts& texts) {
  std::vector<std::int32_t> out;
  for (auto t : texts)
    if (auto v = read_i32_value(t)) out.push_back(*v);
  return out;
}

std::vector<std::int16_t> parse_i16_list(const ValueTexts& texts) {
  std::vector<std::int16_t> out;
  for (auto t : texts)
    if (auto v = read_i16_value(t)) out.push_back(*v);
  return out;
}

std::vector<double> parse_f64_list(const ValueTexts& texts) {
  std::vector<double> out;
  for (auto t : texts)
    if (auto v = read_f64_value(t)) out.push_back(*v);
  return out;
}

std::uint64_t count_of(std::string_view text) { return parse_count_text(trim_unicode_whitespace(text)).value_or(0); }

std::vector<std::uint64_t> parse_count_list(const ValueTexts& texts) {
  std::vector<std::uint64_t> out;
  out.reserve(texts.size());
  // A count that does not parse still takes a place, so index i stays the i-th text.
  for (auto t : texts) out.push_back(count_of(t));
  return out;
}

std::vector<Handle> parse_handle_list(const ValueTexts& texts) {
  std::vector<Handle> out;
  out.reserve(texts.size());
  for (auto t : texts) out.push_back(parse_handle_text(t));
  return out;
}

std::vector<Vector2> zip_points(const ValueTexts& xs, const ValueTexts& ys) {
  // An x without a y makes no point: three xs and two ys give two points. Unreadable text within
  // that length becomes 0.0, which keeps the later pairs aligned.
  std::vector<Vector2> out(std::min(xs.size(), ys.size()));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {read_f64_value(xs[i]).value_or(0.0), read_f64_value(ys[i]).value_or(0.0)};
  return out;
}

std::vector<std::string> take_texts(const ValueTexts& texts, std::size_t n) {
  // The limit keeps the end iterator inside the list when n is larger than it. The strings own
  // their characters, so they can outlive the views they are copied from.
  return std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(n, texts.size())));
}

}  // namespace zaruziru::object_reading
