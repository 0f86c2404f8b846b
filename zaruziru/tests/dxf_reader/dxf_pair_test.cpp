/*
 * Checks how one DXF pair, a group code with its text, is classified, parsed and kept, and how
 * coordinates from several pairs gather into one point. The code decides how the text is read, and
 * a text that gives no typed value leaves the value empty while the text itself stays. Doubles are
 * compared bit by bit with std::from_chars and parse_decimal_real, so the parsers cannot drift
 * apart. The accumulator tests pass pairs made by from_text to point_axis_of_code, so they also
 * rest on the parsing tested before them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "zaruziru/basic_types/number_text.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"

namespace zaruziru {
namespace {

// The rows sit at the edges of the ranges, where an off-by-one shows: 9 is String and 10 Double,
// 59 Double and 60 Int16, 1071 Int32 and 1072 Unknown. Codes in the gaps, such as 80, 150 and 240,
// must give Unknown and not the kind of a neighbouring range. 1005 is a Handle between a
// BinaryChunk and a String, so 1000 and up cannot be treated as one block.
TEST(DxfValueKind, ClassifiesCodesByRange) {
  struct Case {
    std::int32_t code;
    DxfValueKind kind;
  };
  const Case cases[] = {
      {-5, DxfValueKind::Unknown},   {0, DxfValueKind::String},       {9, DxfValueKind::String},
      {10, DxfValueKind::Double},    {59, DxfValueKind::Double},      {60, DxfValueKind::Int16},
      {80, DxfValueKind::Unknown},   {90, DxfValueKind::Int32},       {105, DxfValueKind::String},
      {150, DxfValueKind::Unknown},  {160, DxfValueKind::Int64},      {240, DxfValueKind::Unknown},
      {280, DxfValueKind::Byte},     {290, DxfValueKind::Bool},       {310, DxfValueKind::BinaryChunk},
      {330, DxfValueKind::Handle},   {370, DxfValueKind::Int16},      {420, DxfValueKind::Int32},
      {480, DxfValueKind::Handle},   {500, DxfValueKind::Unknown},    {999, DxfValueKind::String},
      {1004, DxfValueKind::BinaryChunk}, {1005, DxfValueKind::Handle}, {1006, DxfValueKind::String},
      {1059, DxfValueKind::Double},  {1060, DxfValueKind::Int16},     {1071, DxfValueKind::Int32},
      {1072, DxfValueKind::Unknown}, {2000, DxfValueKind::Unknown},
  };
  // All rows share this one expectation, so the streamed code is what tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(value_kind_of_code(c.code), c.kind) << c.code;
}

// A place inside a known range is not enough for a code to be mapped: 19 lies between the Double
// codes 10 and 59 and still gives Invalid. Codes that are mapped keep their number through the
// cast, negative ones included.
TEST(DxfCode, MapsUnknownCodesToInvalid) {
  EXPECT_EQ(dxf_code_from_raw(5), DxfCode::Invalid);
  EXPECT_EQ(dxf_code_from_raw(4), DxfCode::Invalid);
  EXPECT_EQ(dxf_code_from_raw(19), DxfCode::Invalid);
  EXPECT_EQ(dxf_code_from_raw(2000), DxfCode::Invalid);
  EXPECT_EQ(static_cast<int>(dxf_code_from_raw(1032)), 1032);
  EXPECT_EQ(static_cast<int>(dxf_code_from_raw(-6)), -6);
  EXPECT_EQ(static_cast<int>(dxf_code_from_raw(0)), 0);
  // The pair keeps the number as read beside the mapped code. Code that must tell group 5 from
  // another Invalid code has to look at raw_code.
  auto pair = DxfPair::from_text(5, "1F");
  EXPECT_EQ(pair.raw_code, 5);
  EXPECT_EQ(pair.code, DxfCode::Invalid);
}

// This is a second classification, not interchangeable with value_kind_of_code: 150 is Int64 here
// and Unknown there, and -5 is a Handle here and Unknown there.
TEST(ObjectValueKind, ClassifiesCodes) {
  EXPECT_EQ(object_value_kind_of_code(-5), ObjectValueKind::Handle);
  EXPECT_EQ(object_value_kind_of_code(1065), ObjectValueKind::Point);
  EXPECT_EQ(object_value_kind_of_code(1070), ObjectValueKind::Int16);
  EXPECT_EQ(object_value_kind_of_code(150), ObjectValueKind::Int64);
  EXPECT_EQ(value_kind_of_code(150), DxfValueKind::Unknown);
  EXPECT_EQ(object_value_kind_of_code(5), ObjectValueKind::Handle);
  EXPECT_EQ(object_value_kind_of_code(340), ObjectValueKind::ObjectReference);
  EXPECT_EQ(object_value_kind_of_code(104), ObjectValueKind::Unknown);
  EXPECT_EQ(object_value_kind_of_code(3000), ObjectValueKind::Unknown);
}

TEST(DxfPair, ParsesTypedValuesFromText) {
  struct Case {
    std::int32_t code;
    const char* text;
    // none() is expected both for a text its parser refuses and for codes that give no typed
    // value, such as the string code 1 and the handle code 1005.
    DxfValue value;
  };
  // Integers are read in 64 bits whatever the width of the code's kind: 280 is a Byte code and
  // still gives 300, and 99999999999 passes under the Int16 code 70. Whoever stores such a value
  // in a narrower field must check its range. Only a number beyond 64 bits gives none. Doubles
  // behave differently: 1e400 becomes infinity and 1e-400 becomes zero instead of being refused.
  const Case cases[] = {
      {70, " 6 ", DxfValue::of_integer(6)},
      {70, "6.0", DxfValue::none()},
      {40, "6", DxfValue::of_double(6.0)},
      {10, "1e3", DxfValue::of_double(1000.0)},
      {10, "+2.5", DxfValue::of_double(2.5)},
      {10, "+-2.5", DxfValue::none()},
      {10, "abc", DxfValue::none()},
      {280, "300", DxfValue::of_integer(300)},
      {70, "99999999999", DxfValue::of_integer(99999999999)},
      {70, "+7", DxfValue::of_integer(7)},
      {70, "+", DxfValue::none()},
      {70, "-", DxfValue::none()},
      {70, "", DxfValue::none()},
      {70, "99999999999999999999", DxfValue::none()},
      {160, "-9223372036854775808", DxfValue::of_integer(INT64_MIN)},
      {290, "2", DxfValue::of_bool(true)},
      {290, "0", DxfValue::of_bool(false)},
      {290, "yes", DxfValue::none()},
      {290, "true", DxfValue::none()},
      {1005, "1F", DxfValue::none()},
      {1, "12", DxfValue::none()},
      {40, "INF", DxfValue::of_double(INFINITY)},
      {40, "1e400", DxfValue::of_double(INFINITY)},
      {40, "-1e400", DxfValue::of_double(-INFINITY)},
      {40, "1e-400", DxfValue::of_double(0.0)},
  };
  for (const auto& c : cases) {
    auto pair = DxfPair::from_text(c.code, c.text);
    EXPECT_EQ(pair.value, c.value) << c.code << " '" << c.text << "'";
    // This holds for refused rows too: "6.0" under code 70 has no value, yet its text can still be
    // read back unchanged.
    EXPECT_EQ(pair.value_text(), c.text);
  }
  // NaN is not equal to itself, so it is tested with isnan and not as a row of the table.
  EXPECT_TRUE(std::isnan(*DxfPair::from_text(40, "nan").value.as_double()));
}

// Plain decimals take a short path; it must give the very double that from_chars gives.
TEST(DxfPair, DecimalsReadLikeFromChars) {
  // The fixed texts lie where a short path could go wrong: "-0" must keep its sign bit, the digit
  // runs have 15 and 16 digits, and 9007199254740993 is 2^53 + 1, which no double holds, so it
  // rounds to 9007199254740992.
  std::vector<std::string> texts = {"0", "-0", "0.1", "-12.375", ".5", "5.", "123456789012345", "1234567890123456",
                                    "0.30000000000000004", "9007199254740993", "2454762.899421296",
                                    "-2680430.068109198", "0.000000000000000000001", "1e3", "1.5E-7"};
  // The fixed seed gives the same 20000 texts on each run, so a failure can be repeated. The
  // multiplication overflows on purpose, since unsigned arithmetic wraps.
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    auto whole = static_cast<long long>((state >> 20) % 100000000);
    auto fraction = static_cast<long long>((state >> 5) % 1000000000);
    int width = static_cast<int>(state % 10);
    std::string f = std::to_string(fraction);
    // At least one digit is kept after the point: a fraction of 123456789 gives "123" for width 3
    // and "1" for width 0.
    f = f.substr(0, static_cast<std::size_t>(std::max(1, width)));
    texts.push_back((state & 1 ? "-" : "") + std::to_string(whole) + "." + f);
  }
  for (const auto& t : texts) {
    double expected = 0.0;
    std::from_chars(t.data(), t.data() + t.size(), expected);
    auto parsed = parse_dxf_double(t);
    // The test must stop here on failure, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value()) << t;
    // Comparing bits also catches a lost sign of zero, which == on doubles would let pass.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*parsed), std::bit_cast<std::uint64_t>(expected)) << t;
  }
  // A point or a sign needs at least one digit, though ".5" and "5." both pass above, and the
  // whole text must be used up, so "1.2.3" is not read as 1.2.
  EXPECT_FALSE(parse_dxf_double(".").has_value());
  EXPECT_FALSE(parse_dxf_double("-").has_value());
  EXPECT_FALSE(parse_dxf_double("1.2.3").has_value());
}

TEST(DxfPair, DoublesReadLikeTheFieldNumbers) {
  // This is 1e-401, below the smallest double, and the next text is 1e400, above the largest.
  // Neither has an exponent to give its size away, so the parser must judge it by its digits.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string huge = "1" + std::string(400, '0');
  const std::string texts[] = {"+1.5", "-2.25e3", "1e-400", "-1e400", "inf", "-Infinity", "NAN", tiny,
                               "-" + tiny, huge, "+" + huge, "12.5x", "+-1", "++1", "", "e5"};
  for (const auto& t : texts) {
    auto dxf = parse_dxf_double(t);
    auto field = parse_decimal_real(t);
    ASSERT_EQ(dxf.has_value(), field.has_value()) << t;
    // For NaN only acceptance by both parsers is compared, not the bits, since many bit patterns
    // are NaN.
    if (dxf && !std::isnan(*dxf)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*dxf), std::bit_cast<std::uint64_t>(*field)) << t;
    }
  }
  // A number too small for a double is a zero of its sign, with or without an exponent.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*parse_decimal_real(tiny)), std::bit_cast<std::uint64_t>(0.0));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*parse_decimal_real("-" + tiny)), std::bit_cast<std::uint64_t>(-0.0));
  EXPECT_EQ(*parse_decimal_real(huge), std::numeric_limits<double>::infinity());
  // The exponent and the digits decide together: 1e-396 stays tiny, 1e395 stays huge.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*parse_decimal_real(tiny + "e5")), std::bit_cast<std::uint64_t>(0.0));
  EXPECT_EQ(*parse_decimal_real(huge + "e-5"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(*parse_dxf_double("-" + huge + ".0E-5"), -std::numeric_limits<double>::infinity());
}

TEST(DxfPair, KeepsTextUntrimmedAndTrimsUnicodeBlanks) {
  // The no-break space and the ideographic space take several bytes each in UTF-8, so trimming
  // must go by whole characters. Only trimmed_text and the parsed value leave them out.
  auto pair = DxfPair::from_text(70, "\u00A0 12\u3000");
  EXPECT_EQ(pair.value, DxfValue::of_integer(12));
  EXPECT_EQ(pair.value_text(), "\u00A0 12\u3000");
  EXPECT_EQ(pair.trimmed_text(), "12");
}

TEST(DxfPair, CopiesAndMovesKeepTheirText) {
  auto inline_pair = DxfPair::make(40, "0.3333333333333333", DxfValue::of_double(1.0 / 3.0));
  auto owned_pair = DxfPair::from_text(1, std::string(100, 'x'));
  DxfPair copy = inline_pair;
  DxfPair moved = std::move(owned_pair);
  EXPECT_EQ(copy.value_text(), "0.3333333333333333");
  EXPECT_EQ(moved.value_text(), std::string(100, 'x'));
  // The text is not rebuilt from the number: forty ones come back although the value passed in is
  // 1.0.
  auto long_number = DxfPair::make(40, std::string(40, '1'), DxfValue::of_double(1.0));
  EXPECT_EQ(long_number.value_text(), std::string(40, '1'));
}

// Codes 10, 20 and 30 are x, y and z of slot 0. Code 11 belongs to another slot, so it is refused
// and the point gathered so far stays as it was.
TEST(PointAccumulator, GathersOnePointBySlot) {
  PointAccumulator acc;
  EXPECT_TRUE(point_axis_of_code(acc, DxfPair::from_text(10, "1.0")));
  EXPECT_TRUE(point_axis_of_code(acc, DxfPair::from_text(20, "2.0")));
  EXPECT_TRUE(point_axis_of_code(acc, DxfPair::from_text(30, "3.0")));
  EXPECT_EQ(acc.slot, 0u);
  EXPECT_EQ(acc.x, 1.0);
  EXPECT_EQ(acc.y, 2.0);
  EXPECT_EQ(acc.z, 3.0);
  PointAccumulator before = acc;
  EXPECT_FALSE(point_axis_of_code(acc, DxfPair::from_text(11, "9.0")));
  EXPECT_EQ(acc.slot, before.slot);
  EXPECT_EQ(acc.x, 1.0);
  EXPECT_FALSE(point_axis_of_code(acc, DxfPair::from_text(40, "9.0")));
}

// The last digit and the family of the code make the slot: 1012 gives 100 + 2 and 112 gives 10 +
// 2. Code 1031 ends in 1 and so cannot join slot 102.
TEST(PointAccumulator, SlotsOfExtendedAndSpecialCodes) {
  PointAccumulator acc;
  EXPECT_TRUE(point_axis_of_code(acc, DxfPair::from_text(1012, "1")));
  EXPECT_TRUE(point_axis_of_code(acc, DxfPair::from_text(1022, "2")));
  EXPECT_TRUE(point_axis_of_code(acc, DxfPair::from_text(1032, "3")));
  EXPECT_EQ(acc.slot, 102u);
  EXPECT_FALSE(point_axis_of_code(acc, DxfPair::from_text(1031, "3")));

  PointAccumulator normal;
  // A point may begin with any axis: 220 is a y code and sets the slot without an x before it.
  EXPECT_TRUE(point_axis_of_code(normal, DxfPair::from_text(220, "1")));
  EXPECT_EQ(normal.slot, 21u);
  PointAccumulator ucs;
  EXPECT_TRUE(point_axis_of_code(ucs, DxfPair::from_text(112, "1")));
  EXPECT_EQ(ucs.slot, 12u);
}

// A false result has two causes, a code of another slot or, as here, a text that is no number. In
// the second case the slot still reads 0, the one of code 20, and y stays empty.
TEST(PointAccumulator, BadValueKeepsTheSlot) {
  PointAccumulator acc;
  EXPECT_FALSE(point_axis_of_code(acc, DxfPair::from_text(20, "abc")));
  EXPECT_EQ(acc.slot, 0u);
  EXPECT_FALSE(acc.y.has_value());
}

TEST(DecodeHexText, AllOrNothing) {
  auto bytes = decode_hex_text("0aFF");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x0A, 0xFF}));
  EXPECT_FALSE(decode_hex_text("0G12").has_value());
  EXPECT_FALSE(decode_hex_text("0A1").has_value());
  // These two bytes have an even length, so they are refused for not being hex digits and not for
  // their count, unlike "0A1".
  EXPECT_FALSE(decode_hex_text("\xC3\xA9").has_value());
  EXPECT_TRUE(decode_hex_text("").has_value());
}

}  // namespace
}  // namespace zaruziru
