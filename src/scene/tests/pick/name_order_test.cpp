/*
 * Checks that name comparison ignores case and the process locale, and that numbered names sort by
 * value. Lower-casing and number keys are each tested alone, then through the comparison built on
 * them.
 */
#include "scene/pick/name_order.hpp"

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vorn::pick {
namespace {

TEST(NameOrder, CaseInsensitiveLessUsesFullLowerCase) {
  EXPECT_FALSE(case_insensitive_less("arial", "Arial"));
  EXPECT_FALSE(case_insensitive_less("Arial", "arial"));
  EXPECT_TRUE(case_insensitive_less("Courier New", "courier new2"));
  EXPECT_TRUE(case_insensitive_less("ab", "abc"));
  // Final sigma: the last capital sigma lowers to the final form.
  EXPECT_EQ(unicode_lower("ΟΔΟΣ"), "οδος");
  EXPECT_FALSE(case_insensitive_less("ΟΔΟΣ", "οδος"));
  EXPECT_FALSE(case_insensitive_less("οδος", "ΟΔΟΣ"));
  // The dotted capital I keeps its root-locale mapping.
  EXPECT_EQ(unicode_lower("I"), "i");
  EXPECT_EQ(unicode_lower("İ"), "i̇");
}

TEST(NameOrder, ProcessLocaleChangesNothing) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the returned string, so it is copied before the locale
  // changes.
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "tr_TR.UTF-8")) GTEST_SKIP() << "no Turkish locale installed";
  EXPECT_EQ(unicode_lower("TITLE"), "title");
  EXPECT_FALSE(case_insensitive_less("TITLE", "title"));
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NameOrder, NumberedNamesInNumericOrder) {
  struct Case {
    const char* name;
    std::uint32_t key;
  };
  // The largest key stands for no usable trailing number: COM3A ends in a letter and X4294967296
  // overflows 32 bits.
  const Case keys[] = {{"COM2", 2}, {"COM10", 10}, {"COM3A", 4294967295u}, {"COM", 4294967295u}, {"COM007", 7},
                       {"A1B2", 4294967295u}, {"X4294967295", 4294967295u}, {"X4294967296", 4294967295u},
                       {"串口12", 12}, {"", 4294967295u}};
  for (const auto& c : keys) EXPECT_EQ(name_number_key(c.name), c.key) << c.name;

  std::vector<std::string> names{"LPT", "COM10", "COM3A", "COM2", "COM7", "COM007", "COM"};
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compare_names_by_number(a, b);
  });
  // COM007 precedes COM7 although the input has them reversed, so equal keys are ordered by name,
  // not by stability.
  EXPECT_EQ(names, (std::vector<std::string>{"COM2", "COM007", "COM7", "COM10", "COM", "COM3A", "LPT"}));
}

}  // namespace
}  // namespace vorn::pick
