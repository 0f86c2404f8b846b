/*
 * Compares two families of text writers with exact strings: debug_text, debug_list and debug_guid
 * for debug notation, and the format, join and truncate helpers for the rows a user reads. Inputs
 * are built in place and no state is shared between tests, so each test stands on its own. The
 * families differ on purpose: a real is 0.5 in debug notation but 0.500000 in a joined list. The
 * cases sit at the edges, such as null handles, empty input and lengths just at and just past a
 * limit. Changing one separator or digit in a writer breaks a test here.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scene/inspector/debug_notation.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Color;

// The expected text is also streamed as the failure message, so a failing row names itself.
struct RealCase {
  double value;
  const char* text;
};

// Shortest round-trip form, always with a fraction; an exponent below 1e-4 and from 1e16 on.
constexpr RealCase kDebugReals[] = {
    {0.0, "0.0"},           {-0.0, "-0.0"},         {1.0, "1.0"},
    {0.25, "0.25"},         {-2.5, "-2.5"},         {0.1, "0.1"},
    {0.0001, "0.0001"},     {0.00009, "9e-5"},      {1e-7, "1e-7"},
    {-1.5e-7, "-1.5e-7"},   {1e15, "1000000000000000.0"}, {9999999999999998.0, "9999999999999998.0"},
    {1e16, "1e16"},         {1.5e16, "1.5e16"},     {1e300, "1e300"},
    {5e-324, "5e-324"},     {123456.789, "123456.789"},
};

// Comparing text rather than numbers is what catches a lost sign, since -0.0 == 0.0 holds for
// doubles. 9999999999999998.0 is the last double before 1e16, so the two rows pin the switch to an
// exponent from both sides.
TEST(DebugNotation, WritesRealsInTheirShortestForm) {
  for (const auto& c : kDebugReals) EXPECT_EQ(debug_text(c.value), c.text) << c.text;
}

TEST(DebugNotation, QuotesTextsWithBackslashEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"2A", "\"2A\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"line\nnext\tcol\r", "\"line\\nnext\\tcol\\r\""},
      {std::string("nul\0", 4), "\"nul\\0\""},
      {"\x1b", "\"\\u{1b}\""},
      {"it's \u00e9", "\"it's \u00e9\""},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(debug_text(text), written) << written;
}

TEST(DebugNotation, WritesColoursAsTheirVariant) {
  EXPECT_EQ(debug_text(Color::by_layer()), "ByLayer");
  EXPECT_EQ(debug_text(Color::by_block()), "ByBlock");
  EXPECT_EQ(debug_text(Color::none()), "None");
  EXPECT_EQ(debug_text(Color::index(5)), "Index(5)");
  EXPECT_EQ(debug_text(Color::rgb(255, 0, 0)), "Rgb { r: 255, g: 0, b: 0 }");
}

// Bytes must come out as numbers, not characters, although std::uint8_t is a character type to
// iostreams. The handle pair arrives as texts, so its items are quoted, even None.
TEST(DebugNotation, WritesListsOfEachElementKind) {
  EXPECT_EQ(debug_list(std::vector<double>{}), "[]");
  EXPECT_EQ(debug_list(std::array<double, 3>{1.0, 0.5, 1e-9}), "[1.0, 0.5, 1e-9]");
  EXPECT_EQ(debug_list(std::array<std::int32_t, 6>{1, -2, 3, 0, 5, 6}), "[1, -2, 3, 0, 5, 6]");
  EXPECT_EQ(debug_list(std::array<bool, 2>{false, true}), "[false, true]");
  EXPECT_EQ(debug_list(std::array<std::uint8_t, 3>{0, 255, 7}), "[0, 255, 7]");
  EXPECT_EQ(debug_list(format_handle_pair({zaruziru::Handle{0x2A}, zaruziru::Handle{}})), "[\"2A\", \"None\"]");
}

TEST(DebugNotation, WritesIdentifiersWithTheirBytesAsAList) {
  const std::array<std::uint8_t, 8> zeros{};
  // The first three fields are upper-case hex padded to 8, 4 and 4 digits, so 0xAB becomes
  // 000000AB. The eight bytes stay a decimal list.
  EXPECT_EQ(debug_guid(0xAB, 1, 2, zeros), "000000AB-0001-0002-[0, 0, 0, 0, 0, 0, 0, 0]");
  const std::array<std::uint8_t, 8> bytes{1, 2, 3, 4, 250, 251, 252, 255};
  EXPECT_EQ(debug_guid(0xDEADBEEF, 0xFFFF, 0x0A0B, bytes), "DEADBEEF-FFFF-0A0B-[1, 2, 3, 4, 250, 251, 252, 255]");
}

TEST(ValueFormat, WritesHandlesInUpperCaseHexWithNoneForNull) {
  EXPECT_EQ(format_optional_handle(zaruziru::Handle{}), "None");
  EXPECT_EQ(format_optional_handle(zaruziru::Handle{255}), "FF");
  EXPECT_EQ(format_optional_handle(zaruziru::Handle{0x1A2F}), "1A2F");
  // All 64 bits set gives 16 digits, so a handle must not pass through a narrower or signed type.
  EXPECT_EQ(format_optional_handle(zaruziru::Handle{0xFFFFFFFFFFFFFFFFull}), "FFFFFFFFFFFFFFFF");
}

TEST(ValueFormat, WritesNumbersColoursDatesAndFlags) {
  EXPECT_EQ(fixed(0.5, 4), "0.5000");
  EXPECT_EQ(fixed(2.0, 6), "2.000000");
  // 21 digits, the point and 2 decimals make 24 characters; the length grows with the value.
  EXPECT_EQ(fixed(1e20, 2), "100000000000000000000.00");
  // The top byte, FF here, is dropped and the low three bytes give the colour.
  EXPECT_EQ(format_rgb(0xFF00FF80u), "#00FF80");
  EXPECT_EQ(format_rgb(0), "#000000");
  EXPECT_EQ(format_date(2021, 3, 7, 9, 5, 0, 250), "2021-03-07 09:05:00.250");
  // Month and day 0 are written as they are, without a calendar check. For a negative year the
  // sign goes before the four padded digits.
  EXPECT_EQ(format_date(5, 0, 0, 0, 0, 0, 0), "0005-00-00 00:00:00.000");
  EXPECT_EQ(format_date(-5, 1, 1, 0, 0, 0, 7), "-0005-01-01 00:00:00.007");
  // -1 is shown as its 32-bit unsigned pattern, 4294967295.
  EXPECT_EQ(format_unsigned_flags(-1), "4294967295");
  EXPECT_EQ(format_unsigned_flags(7), "7");
}

TEST(ValueFormat, CutsTextsByCharactersNotBytes) {
  EXPECT_EQ(truncate_chars("", 4), "");
  EXPECT_EQ(truncate_chars("abcd", 4), "abcd");
  EXPECT_EQ(truncate_chars("abcde", 4), "abcd\u2026 (5 chars)");
  std::string wide;
  // The 300 characters take 900 bytes. A cut at 256 bytes would keep 85 of them plus one stray
  // byte, which is broken UTF-8.
  for (int i = 0; i < 300; ++i) wide += "\u20ac";  // three bytes each
  std::string expected;
  for (int i = 0; i < 256; ++i) expected += "\u20ac";
  EXPECT_EQ(truncate_chars(wide, 256), expected + "\u2026 (300 chars)");
  const std::string exact(256, 'x');
  EXPECT_EQ(truncate_chars(exact, 256), exact);
  EXPECT_EQ(truncate_chars(exact + "y", 256), exact + "\u2026 (257 chars)");
}

TEST(ValueFormat, LimitsJoinsAndCountsTheRest) {
  std::vector<zaruziru::Handle> handles;
  for (std::uint64_t i = 1; i <= 130; ++i) handles.emplace_back(i);
  // Copies the first n handles; n must not exceed the 130 made above.
  auto first = [&](std::size_t n) { return std::vector<zaruziru::Handle>(handles.begin(), handles.begin() + n); };

  EXPECT_EQ(join_handles(std::vector<zaruziru::Handle>{}), "");
  EXPECT_EQ(join_handles(first(3)), "1; 2; 3");
  const std::string sixty_four = join_handles(first(64));
  EXPECT_EQ(sixty_four.find("\u2026"), std::string::npos);
  // The 64th handle is 0x40, so a list of exactly 64 is written whole. The 65th is replaced by a
  // count of what was left out.
  EXPECT_TRUE(sixty_four.ends_with("; 3F; 40"));
  EXPECT_EQ(join_handles(first(65)), sixty_four + "; \u2026 +1");
  EXPECT_EQ(join_handles(first(70)), sixty_four + "; \u2026 +6");
  EXPECT_TRUE(join_handles_wide(first(128)).ends_with("; 80"));
  // The wide variant stops at 128, which is 0x80, leaving 2 of the 130.
  EXPECT_TRUE(join_handles_wide(handles).ends_with("; 80; \u2026 +2"));
  EXPECT_EQ(join_handles(std::vector<zaruziru::Handle>{zaruziru::Handle{}, zaruziru::Handle{0x1F}}), "None; 1F");

  EXPECT_EQ(join_reals(std::vector<double>{0.5, -2.0}), "0.500000; -2.000000");
  EXPECT_EQ(join_integers(std::vector<std::int32_t>{1, -2}), "1; -2");
  // An empty text keeps its place between the separators, so positions still match the input.
  EXPECT_EQ(join_texts(std::vector<std::string>{"a", "", "c"}), "a; ; c");
}

TEST(ValueFormat, WritesTaggedValuesByKind) {
  using zaruziru::RegisteredClassValue;
  // The type spelled out in each row selects the kind of value held. The 64-bit row lies outside
  // the 32-bit range, so narrowing would show, and byte arrays are summed up by their size alone.
  const std::pair<RegisteredClassValue, std::string> cases[] = {
      {RegisteredClassValue{std::string("text")}, "n:1=text"},
      {RegisteredClassValue{true}, "n:1=true"},
      {RegisteredClassValue{std::uint8_t{200}}, "n:1=200"},
      {RegisteredClassValue{std::int16_t{-3}}, "n:1=-3"},
      {RegisteredClassValue{std::int32_t{70000}}, "n:1=70000"},
      {RegisteredClassValue{std::int64_t{-5000000000}}, "n:1=-5000000000"},
      {RegisteredClassValue{0.5}, "n:1=0.500000000000"},
      {RegisteredClassValue{zaruziru::Handle{0x2B}}, "n:1=2B"},
      {RegisteredClassValue{std::vector<std::uint8_t>{}}, "n:1=0 bytes"},
      {RegisteredClassValue{std::vector<std::uint8_t>{1, 2, 3}}, "n:1=3 bytes"},
  };
  for (const auto& [value, written] : cases) EXPECT_EQ(format_tagged_value("n", 1, value), written);
  // Texts inside tagged values are cut at 512 characters, and the note gives the full length, 600.
  EXPECT_EQ(format_tagged_value("n", 1, RegisteredClassValue{std::string(600, 'a')}),
            "n:1=" + std::string(512, 'a') + "\u2026 (600 chars)");
}

TEST(ValueFormat, MakesRowsInTheObjectDataSection) {
  const ObjectProperty row = new_object_property("Label", "value");
  EXPECT_EQ(row.label, "Label");
  EXPECT_EQ(row.value, "value");
  EXPECT_EQ(row.section, "dwg_object_data");
}

}  // namespace
}  // namespace vorn::scene
