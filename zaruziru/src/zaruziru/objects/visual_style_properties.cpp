/*
 * Turns a visual style's property list, whatever length it has, into the fixed layouts of 28, 24
 * and 30 entries. The 28-entry builder is the centre: it starts from defaults, lays the style's
 * own entries over them and lets the style's numeric fields win at six positions. The 24-entry
 * list is the style's own or is picked out of that result through the same position table, read
 * backwards. The style is never changed; the caller gets a new list.
 */
#include "zaruziru/objects/visual_style.hpp"

#include <array>
#include <utility>

namespace zaruziru {

namespace {

// The argument's type picks the variant alternative, and with it the kind: a std::int32_t gives
// Int32, a double gives Real.
VisualStyleProperty i32(std::int32_t v, std::int16_t flags = 1) { return {VisualStylePropertyValue{v}, flags}; }
VisualStyleProperty real(double v, std::int16_t flags = 1) { return {VisualStylePropertyValue{v}, flags}; }
// Without the cast the conditional would be an int, and the property would get kind Int32 instead
// of Int8.
VisualStyleProperty boolean(bool v) { return {VisualStylePropertyValue{static_cast<std::int8_t>(v ? 1 : 0)}, 1}; }
VisualStyleProperty colour(Color c, std::int16_t flags = 1) { return {VisualStylePropertyValue{c}, flags}; }

std::vector<VisualStyleProperty> default_28() {
  return {
      i32(0), i32(0), i32(0), i32(0),                       // 0-3: fixed fields
      real(0.6), real(30.0), colour(Color::index(7)),       // 4-6
      i32(0), i32(0),                                       // 7-8: fixed fields
      colour(Color::by_layer()), colour(Color::by_block()),  // 9-10
      i32(1), i32(1), real(1.0), i32(0),                    // 11-14
      colour(Color::by_layer()), real(1.0), i32(1), i32(6), i32(2),  // 15-19
      colour(Color::by_layer()), i32(5), i32(0), i32(0),    // 20-23
      boolean(false), i32(1), real(0.0), i32(0),            // 24-27
  };
}

// Entry k of the full list sits at index k - 28 here, so the black colour of entry 41 is at index
// 13. The order of the pushes is therefore the layout. Entries 51 and 52 carry flag 0, the others
// 1.
std::vector<VisualStyleProperty> default_further() {
  std::vector<VisualStyleProperty> v;
  v.reserve(30);
  v.push_back(boolean(false));                                  // 28
  v.push_back(boolean(true));                                   // 29
  v.push_back(boolean(true));                                   // 30
  for (int i = 31; i <= 36; ++i) v.push_back(boolean(false));   // 31-36
  v.push_back(i32(50));                                         // 37
  v.push_back(real(0.0));                                       // 38
  v.push_back(real(1.0));                                       // 39
  v.push_back(i32(0));                                          // 40
  v.push_back(colour(Color::rgb(0, 0, 0)));                     // 41
  v.push_back(i32(50));                                         // 42
  v.push_back(i32(3));                                          // 43
  v.push_back(colour(Color::index(5)));                         // 44
  v.push_back(boolean(false));                                  // 45
  for (int i = 46; i <= 48; ++i) v.push_back(i32(50));          // 46-48
  v.push_back(boolean(false));                                  // 49
  v.push_back(i32(50));                                         // 50
  v.push_back(colour(Color::by_layer(), 0));                    // 51
  v.push_back(real(1.0, 0));                                    // 52
  v.push_back(i32(2));                                          // 53
  v.push_back({VisualStylePropertyValue{std::string("strokes_ogs.tif")}, 1});  // 54
  v.push_back(boolean(false));                                  // 55
  v.push_back(real(1.0));                                       // 56
  v.push_back(real(1.0));                                       // 57
  return v;
}

// (24-entry position, 28-entry position). The older list holds its settings in the order of the DWG
// record, under the codes of kLegacyVisualStyleCodes; entries 18 (174) and 23 (45) have no
// counterpart.
constexpr std::array<std::pair<std::size_t, std::size_t>, 22> kOlderToNewer = {{
    {0, 4}, {1, 5}, {2, 6}, {3, 9}, {4, 10}, {5, 11}, {6, 13}, {7, 14}, {8, 15}, {9, 16}, {10, 17},
    {11, 18}, {12, 19}, {13, 20}, {14, 21}, {15, 22}, {16, 23}, {17, 24}, {19, 12}, {20, 25}, {21, 26}, {22, 27},
}};

// The six positions that the style's own fields fill; each keeps its operation flag.
constexpr std::array<std::size_t, 6> kFixedPositions = {0, 1, 2, 3, 7, 8};

// The values stand in the order of kFixedPositions, so edge_style_model goes to entry 7 and
// edge_style to entry 8. The list must have at least 9 entries.
void set_fixed_fields(std::vector<VisualStyleProperty>& list, const VisualStyle& s) {
  const std::array<std::int32_t, 6> values = {s.face_lighting_model, s.face_lighting_quality, s.face_color_mode,
                                              s.face_modifiers,      s.edge_style_model,      s.edge_style};
  for (std::size_t i = 0; i < kFixedPositions.size(); ++i) list[kFixedPositions[i]].value = {values[i]};
}

bool is_fixed_position(std::size_t position) {
  for (std::size_t p : kFixedPositions)
    if (p == position) return true;
  return false;
}

}  // namespace

std::vector<VisualStyleProperty> build_visual_style_properties(const VisualStyle& style) {
  std::vector<VisualStyleProperty> list = default_28();
  set_fixed_fields(list, style);
  const auto& own = style.properties;
  if (own.size() == 24) {
    // Own entries 18 and 23 are dropped here. Own entry 19 moves back to place 12, so the mapping
    // is not a plain shift.
    for (auto [older, newer] : kOlderToNewer) list[newer] = own[older];
  } else if (own.size() == 22) {
    // The list of a record that gave the fixed fields by their own codes: every other position.
    std::size_t next = 0;
    // 28 positions less the 6 fixed ones consume exactly the 22 own entries: own[0] to own[2] go
    // to 4-6, and own[3] skips to 9.
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!is_fixed_position(i)) list[i] = own[next++];
  } else {
    // A shorter list leaves the defaults in the tail; of a longer one only the first 28 entries
    // are taken.
    std::size_t n = own.size() < 28 ? own.size() : 28;
    for (std::size_t i = 0; i < n; ++i) list[i] = own[i];
  }
  // The plain copy above may have overwritten the fixed positions. This puts the fields' values
  // back, while the flags copied from the own list stay.
  set_fixed_fields(list, style);
  return list;
}

std::vector<VisualStyleProperty> older_visual_style_properties(const VisualStyle& style) {
  // An own list of 24 goes out untouched, so its entries 18 and 23 survive as well.
  if (style.properties.size() == 24) return style.properties;
  std::vector<VisualStyleProperty> newer = build_visual_style_properties(style);
  std::vector<VisualStyleProperty> older(24);
  for (auto [o, n] : kOlderToNewer) older[o] = newer[n];
  // These two places are the ones kOlderToNewer does not fill. Entry 18 is an Int16, unlike the
  // Int32 entries around it.
  older[18] = {VisualStylePropertyValue{std::int16_t{0}}, 1};
  older[23] = real(0.0);
  return older;
}

std::vector<VisualStyleProperty> further_visual_style_properties(const VisualStyle& style) {
  // There is no partial overlay: with 57 entries the result is still all defaults.
  if (style.properties.size() < 58) return default_further();
  return {style.properties.begin() + 28, style.properties.begin() + 58};
}

}  // namespace zaruziru
