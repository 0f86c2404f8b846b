// The readers of the panels' number fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "previewer/panels/settings/number_fields.hpp"

namespace vorn::previewer {
namespace {

// Pins down which texts the number readers accept, from the strict parse_double to the field
// readers built for typed input. The strict reader takes no surrounding blanks, units or decimal
// commas, whereas the field readers trim blanks first. They differ in how they report failure: an
// empty optional, an error text, or plain zero. Numbers too large or too small for a double are
// not failures for the strict reader; they become infinity or zero.
TEST(NumberFields, DoublesAreReadTheWholeTextOrNotAtAll) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<std::string_view, std::optional<double>> cases[] = {
      {"1", 1.0},         {"+1.5", 1.5},     {"-2", -2.0},      {".5", 0.5},        {"5.", 5.0},
      {"1e3", 1000.0},    {"1E-2", 0.01},    {"1e+2", 100.0},   {"inf", inf},       {"-Infinity", -inf},
      {"1e400", inf},     {"-1e400", -inf},  {"1e-400", 0.0},   {"0.000e999", 0.0}, {"", std::nullopt},
      {".", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt}, {"1,5", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt}, {"++1", std::nullopt}, {"+-1", std::nullopt},
      {"0x10", std::nullopt}, {"nan(1)", std::nullopt}, {"1mm", std::nullopt}, {"infinit", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_double(text), expected) << text;
  }
  // NaN is not equal to itself, so it cannot be a row in the table; the fallback of 0.0 makes a
  // refused text fail here.
  EXPECT_TRUE(std::isnan(parse_double("NaN").value_or(0.0)));
  EXPECT_EQ(parse_single("0.1"), 0.1f);
  // 1e39 fits a double but is above the largest float, about 3.4e38.
  EXPECT_EQ(parse_single("1e39"), std::numeric_limits<float>::infinity());
}

TEST(NumberFields, APositiveFieldNamesItsLabelInTheError) {
  // Text that parses but is not a finite positive number gets the first message, including nan and
  // inf; text that does not parse gets the second.
  const std::pair<std::string_view, std::string> failures[] = {
      {"nan", "calibration must be greater than zero"}, {"0", "calibration must be greater than zero"},
      {"-0", "calibration must be greater than zero"},  {"-3", "calibration must be greater than zero"},
      {"inf", "calibration must be greater than zero"}, {"1,5", "calibration must be a number"},
      {"", "calibration must be a number"},             {"abc", "calibration must be a number"},
  };
  for (const auto& [text, error] : failures) {
    const auto read = parse_number_field(text, "calibration");
    // Has to stop here, because error() may be read only when there is no value.
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error(), error) << text;
  }
  EXPECT_EQ(parse_number_field("1e3", "calibration").value_or(0.0), 1000.0);
  EXPECT_EQ(parse_number_field("  800\t", "monitor height").value_or(0.0), 800.0);
}

TEST(NumberFields, PositiveOrZeroAndGridCounts) {
  EXPECT_EQ(positive_or_zero(" 2.5 "), 2.5);
  // Refused text and unusable numbers both end as 0.0, so a caller cannot tell them apart from a
  // typed 0.
  for (const std::string_view text : {"-5", "0", "x", "", "inf", "nan"}) EXPECT_EQ(positive_or_zero(text), 0.0) << text;

  // Whole numbers from 1 to 16 are accepted. "4.0" is refused for its decimal point, and a number
  // too long for 64 bits gives no value rather than a wrapped one.
  const std::pair<std::string_view, std::optional<std::uint64_t>> grids[] = {
      {"4", 4}, {"+4", 4}, {" 16 ", 16}, {"1", 1}, {"0", std::nullopt}, {"17", std::nullopt},
      {"-1", std::nullopt}, {"-2", std::nullopt}, {"4.0", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : grids) EXPECT_EQ(parse_grid_count(text), expected) << text;
}

}  // namespace
}  // namespace vorn::previewer
