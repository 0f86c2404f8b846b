/*
 * Compares the hatch pattern list with the metric library behind it and checks the lookup by name.
 * The list is the library in its own order with a solid entry in front, and find_hatch_pattern and
 * hatch_pattern_fill must both give what that list holds.
 */
#include "scene/convert/hatch/hatch_pattern_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "io/libraries/hatch_pattern_library.hpp"

namespace vorn::modify {
namespace {

TEST(HatchPatternList, SolidFirstThenTheLibraryInItsOrder) {
  const auto& list = hatch_pattern_list();
  const auto& library = io::metric_hatch_pattern_library();
  ASSERT_EQ(list.size(), library.size() + 1);
  EXPECT_EQ(list[0], (HatchPatternEntry{"SOLID", "Solid fill", {}, HatchFillKind{HatchFillKind::Solid{}}}));
  // Guards the access to list[1], which does not exist when the library is empty.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[1].name, "ISO02W100");
  for (std::size_t i = 0; i < library.size(); ++i) {
    // The solid entry shifts everything by one: library entry 0 is list entry 1.
    const HatchPatternEntry& entry = list[i + 1];
    EXPECT_EQ(entry.name, library[i].name);
    EXPECT_EQ(entry.description, library[i].description);
    EXPECT_EQ(entry.families, library[i].families);
    EXPECT_EQ(entry.fill, HatchFillKind{HatchFillKind::Pattern{library[i].families}}) << entry.name;
  }
  // Both calls must return the same object, not an equal copy.
  EXPECT_EQ(&hatch_pattern_list(), &list);
}

TEST(HatchPatternList, LookupFoldsAsciiLettersOnly) {
  struct LookupCase {
    const char* name;
    const char* found;  // nullptr: no entry
  };
  // A trailing space or a missing last character is no match, and the UTF-8 letter Ä is not folded
  // to A.
  const LookupCase lookups[] = {
      {"solid", "SOLID"}, {"Solid", "SOLID"}, {"ansi31", "ANSI31"}, {"AnSi31", "ANSI31"},
      {"ANSI31 ", nullptr}, {"ANSI3", nullptr}, {"\xC3\x84NSI31", nullptr}, {"", nullptr},
  };
  for (const LookupCase& c : lookups) {
    const HatchPatternEntry* entry = find_hatch_pattern(c.name);
    if (!c.found) {
      EXPECT_EQ(entry, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->name, c.found);
    // What a HATCH naming the pattern without lines of its own is drawn with.
    EXPECT_EQ(hatch_pattern_fill(c.name), entry->fill) << c.name;
  }
  // An unknown name gives no fill at all instead of falling back to solid.
  EXPECT_FALSE(hatch_pattern_fill("NO_SUCH_PATTERN").has_value());
  ASSERT_NE(find_hatch_pattern("ansi31"), nullptr);
  EXPECT_FALSE(find_hatch_pattern("ansi31")->families.empty());
}

}  // namespace
}  // namespace vorn::modify
