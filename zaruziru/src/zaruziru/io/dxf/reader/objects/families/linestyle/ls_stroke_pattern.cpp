// The dash-and-gap sequence of stroke-pattern and internal components.
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_reader.hpp"

#include <array>

namespace zaruziru::object_reading {

// Leaves in `values` whatever has another marker or code, for the caller's later takes; of a
// repeated single code only the first occurrence is removed.
LSStrokePattern read_ls_stroke_pattern(MarkedValues& values, std::string_view marker) {
  auto first = [&](std::int32_t code) { return take_first_group_value(values, marker, code); };
  LSStrokePattern pattern;
  pattern.flag_290 = value_or(first(290), false);
  pattern.flag_291 = value_or(first(291), false);
  pattern.int_92 = value_or(first(92), std::int32_t{0});
  pattern.real_41 = value_or(first(41), 0.0);
  pattern.real_42 = value_or(first(42), 0.0);
  // Only the two low bits are kept, so a stored 7 becomes 3 and a stored 4 becomes 0.
  pattern.byte_281 = value_or(first(281), std::uint8_t{0}) & 3u;
  const std::int32_t count = value_or(first(93), std::int32_t{0});
  // Must run before the per-stroke takes below, which shrink the list that serves as the bound.
  // With 30 values still held, a count of 5 gives 5 strokes and a count of 1000 gives 30.
  const std::size_t stroke_count = bounded_entry_count(count, values);

  // Every per-stroke value leaves the list, whatever the count says.
  constexpr std::array<std::int32_t, 10> kStrokeCodes = {292, 293, 294, 295, 296, 43, 44, 45, 94, 95};
  std::array<std::vector<RegisteredClassValue>, kStrokeCodes.size()> lists;
  for (std::size_t i = 0; i < kStrokeCodes.size(); ++i) lists[i] = take_all_group_values(values, marker, kStrokeCodes[i]);
  // The names bind by position, so they must stay in the order of kStrokeCodes.
  const auto& [dash, f293, f294, f295, f296, r43, r44, r45, i94, i95] = lists;

  pattern.strokes.reserve(stroke_count);
  // Stroke i combines the i-th value of each code. A list shorter than the stroke count supplies
  // false or zero for the rest, and values past the count are dropped.
  for (std::size_t i = 0; i < stroke_count; ++i) {
    LSStroke s;
    s.is_dash = item_or(dash, i, false);
    s.flag_293 = item_or(f293, i, false);
    s.flag_294 = item_or(f294, i, false);
    s.flag_295 = item_or(f295, i, false);
    s.flag_296 = item_or(f296, i, false);
    s.length = item_or(r43, i, 0.0);
    s.real_44 = item_or(r44, i, 0.0);
    s.real_45 = item_or(r45, i, 0.0);
    s.int_94 = item_or(i94, i, std::int32_t{0});
    s.int_95 = item_or(i95, i, std::int32_t{0});
    pattern.strokes.push_back(s);
  }
  return pattern;
}

}  // namespace zaruziru::object_reading
