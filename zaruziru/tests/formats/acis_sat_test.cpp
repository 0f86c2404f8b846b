/*
 * Pins down the SAT text reader and writer: header lines, token forms, record ends, number formats
 * and the text of single values. Most reader tests pass a short literal to parse_ok and compare
 * the resulting values, while the writer tests compare exact output or check that writing a second
 * time changes nothing. Versions before 7 differ in several places (no "@" before string lengths,
 * no record id, a pointer fewer in some records), so many tests come as a pair of old and new
 * form.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {
namespace {

// Reports a failure with the input text and then returns an empty model, so the test runs on and
// later checks may fail as well.
AcisModel parse_ok(std::string_view text) {
  auto m = parse_sat(text);
  EXPECT_TRUE(m.has_value()) << text;
  return m ? *m : AcisModel{};
}

TEST(SatReader, HeaderErrors) {
  struct Case {
    const char* text;
    AcisParseErrorReason reason;
    const char* message;
  };
  // The version must be a number that is not negative and fits its type. Once a product line has
  // been read in a version 700 file, a units line must follow; the end marker does not pass for
  // one.
  const Case cases[] = {
      {"", AcisParseErrorReason::EmptyInput, ""},
      {"  \n \n", AcisParseErrorReason::EmptyInput, ""},
      {"abc 0 1 0", AcisParseErrorReason::BadHeader, "invalid version: abc"},
      {"-700 0 1 0", AcisParseErrorReason::BadHeader, "invalid version: -700"},
      {"99999999999 0 1 0", AcisParseErrorReason::BadHeader, "invalid version: 99999999999"},
      {"700 0 1 0\n@6 viewer @4 ACIS @3 now", AcisParseErrorReason::MissingUnitsLine, "missing"},
      {"700 0 1 0\nEnd-of-ACIS-data", AcisParseErrorReason::MissingUnitsLine, "missing"},
  };
  for (const auto& c : cases) {
    auto m = parse_sat(c.text);
    ASSERT_FALSE(m.has_value()) << c.text;
    EXPECT_EQ(m.error().reason, c.reason) << c.text;
    EXPECT_EQ(m.error().message, c.message) << c.text;
  }
}

TEST(SatReader, BareHeader) {
  // The header fields after the version are optional, and a plus sign is allowed where a minus is
  // not. Without a units line the defaults are 1e-6 and 1e-10.
  auto m = parse_ok("+700");
  EXPECT_EQ(m.version_major, 7u);
  EXPECT_EQ(m.version_minor, 0u);
  EXPECT_EQ(m.record_count, 0u);
  EXPECT_FALSE(m.header_flag);
  EXPECT_EQ(m.units, (std::array<double, 2>{1e-6, 1e-10}));
  EXPECT_FALSE(m.units_third);
  EXPECT_TRUE(m.records.empty());
  auto v = parse_ok("21800 5 2 1\n@1 a @1 b @1 c\n1 1e-6");
  // The version is major times 100 plus minor: 21800 gives 218 and 0, as 700 gives 7 and 0.
  EXPECT_EQ(v.version_major, 218u);
  EXPECT_EQ(v.record_count, 5u);
  EXPECT_EQ(v.body_count, 2u);
  EXPECT_TRUE(v.header_flag);
}

TEST(SatReader, LegacyRecordWithoutProductLine) {
  // The second line is already a record, so product and units are left out without an error. Its
  // first pointer is the attribute; the reader adds a null pointer before the other three, which
  // makes four values.
  auto m = parse_ok("400 0 1 0\nbody $-1 $1 $-1 $-1 #");
  EXPECT_EQ(m.product, "");
  ASSERT_EQ(m.records.size(), 1u);
  const auto& r = m.records[0];
  EXPECT_EQ(r.index, 0u);
  EXPECT_EQ(r.attribute, -1);
  EXPECT_EQ(r.values, (std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::pointer(1), AcisValue::pointer(-1),
                                              AcisValue::pointer(-1)}));
}

TEST(SatReader, UnitsLineAfterProductLine) {
  // The line after the product line is read as units whatever it holds, so this body is no record.
  // "body" and "$-1" are not numbers and leave 1e-6 twice, and "-1" becomes the third unit.
  auto m = parse_ok("700 0 1 0\n@6 viewer @4 ACIS @3 now\nbody $-1 -1 $-1 $1 $-1 $-1 #");
  EXPECT_EQ(m.units, (std::array<double, 2>{1e-6, 1e-6}));
  EXPECT_EQ(m.units_third, -1.0);
  EXPECT_TRUE(m.records.empty());
  auto u = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 9.9999999999999995e-007 1e-010");
  EXPECT_EQ(u.units[0], 1.0);
  EXPECT_EQ(u.units[1], 9.9999999999999995e-7);
  EXPECT_EQ(u.units_third, 1e-10);
  // A missing second unit becomes 1e-6 here, not the 1e-10 used when there is no units line.
  auto five = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n5");
  EXPECT_EQ(five.units, (std::array<double, 2>{5.0, 1e-6}));
  // A "$" keeps the second line from being taken as the product line. The line "1 1" is then not
  // read as units either, and the defaults remain.
  auto dollar = parse_ok("700 0 1 0\n@7 vi$wer @4 ACIS @3 now\n1 1");
  EXPECT_EQ(dollar.product, "");
  EXPECT_EQ(dollar.units, (std::array<double, 2>{1e-6, 1e-10}));
}

TEST(SatReader, ProductLineFields) {
  auto m = parse_ok("700 0 1 0\n@6 viewer @4 ACIS @24 Thu Jan 01 00:00:00 2009\n1 1e-6");
  EXPECT_EQ(m.product, "viewer");
  EXPECT_EQ(m.modeler_version, "ACIS");
  EXPECT_EQ(m.date, "Thu Jan 01 00:00:00 2009");
  // The stated length runs past the end of the line, so the rest of the line is used, without its
  // trailing spaces.
  auto longer = parse_ok("700 0 1 0\n@6 viewer @4 ACIS @99 Thu Jan 01  \n1 1e-6");
  EXPECT_EQ(longer.date, "Thu Jan 01");
  // Old files give the string length without "@".
  auto legacy = parse_ok("400 0 1 0\n6 viewer 4 ACIS 3 now\n1 1e-6");
  EXPECT_EQ(legacy.product, "viewer");
  EXPECT_EQ(legacy.date, "now");
}

TEST(SatReader, RecordNumbersAndValues) {
  // The leading "-3" is the record number 3, not a value, and the unnumbered record after it goes
  // on with 4. Behind the attribute pointer comes the id, -1 and 7 here. Numbers without a decimal
  // point become integers, so 0 and 2 differ in kind from 1.5.
  auto m = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\n-3 point $-1 -1 $-1 1.5 0 2 #\nbody $-1 7 $-1 #\n");
  ASSERT_EQ(m.records.size(), 2u);
  const auto& p = m.records[0];
  EXPECT_EQ(p.index, 3u);
  EXPECT_EQ(p.type_name, "point");
  EXPECT_EQ(p.attribute, -1);
  EXPECT_EQ(p.record_id, -1);
  EXPECT_EQ(p.values, (std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::real(1.5), AcisValue::integer(0),
                                              AcisValue::integer(2)}));
  EXPECT_EQ(m.records[1].index, 4u);
  EXPECT_EQ(m.records[1].record_id, 7);
  // The SAT reader keeps the record's text, while first_name_part is filled by the SAB reader.
  ASSERT_TRUE(p.source_text);
  EXPECT_FALSE(p.first_name_part);
}

TEST(SatReader, TokenForms) {
  // Logicals are accepted in either case and sense words are stored in lower case. "$x" has no
  // number and becomes the null pointer, and "@3" takes the next three characters, space included.
  auto m = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\nthing $-1 -1 T F true FALSE forward REVERSED unknown "
                    "1e3 inf word $x @3 a b #");
  ASSERT_EQ(m.records.size(), 1u);
  EXPECT_EQ(m.records[0].values,
            (std::vector<AcisValue>{AcisValue::logical(true), AcisValue::logical(false), AcisValue::logical(true),
                                    AcisValue::logical(false), AcisValue::keyword("forward"),
                                    AcisValue::keyword("reversed"), AcisValue::keyword("unknown"),
                                    AcisValue::real(1000.0), AcisValue::real(INFINITY), AcisValue::word("word"),
                                    AcisValue::pointer(-1), AcisValue::counted_string("a b")}));
  // Before version 7 "@" does not announce a string, so "@5" and "x" are two plain words.
  auto legacy = parse_ok("400 0 1 0\nthing $-1 @5 x #");
  EXPECT_EQ(legacy.records[0].values, (std::vector<AcisValue>{AcisValue::word("@5"), AcisValue::word("x")}));
}

TEST(SatReader, HashInsideCountedStringIsGluedBack) {
  // "#" normally ends a record. The length 5 covers "a#b c", so the first "#" belongs to the
  // string and the last one is the terminator.
  auto m = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\nname_attrib-gen-attrib $-1 -1 $-1 $-1 $5 @5 a#b c #\n");
  ASSERT_EQ(m.records.size(), 1u);
  EXPECT_EQ(m.records[0].values.back(), AcisValue::counted_string("a#b c"));
}

TEST(SatReader, LineBreaksInsideRecordsAreDeleted) {
  // The break is removed without a space in its place, so "$2" and "$-1" merge into "$2$-1", which
  // is no valid number and reads as the null pointer. That leaves three values, not four.
  auto m = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\nbody $-1 -1 $-1 $2\n$-1 $-1 #\n");
  ASSERT_EQ(m.records.size(), 1u);
  EXPECT_EQ(m.records[0].values, (std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::pointer(-1),
                                                         AcisValue::pointer(-1)}));
}

TEST(SatReader, EndMarkersAndDroppedRecords) {
  // A record made of nothing but its number is dropped, and the next one may start right behind
  // the "#".
  auto lone = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\n-7 #body $-1 -1 $-1 #");
  ASSERT_EQ(lone.records.size(), 1u);
  EXPECT_EQ(lone.records[0].type_name, "body");
  // Either end marker stops the reading, so the lump after it is ignored.
  auto asm_end = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\nbody $-1 -1 #\nEnd-of-ASM-data\nlump $-1 -1 #\n");
  EXPECT_EQ(asm_end.records.size(), 1u);
  // A record without "#" is still kept when the end marker follows, with the values read so far.
  auto unterminated = parse_ok("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\nbody $-1 -1 #\nlump $-1 -1 $1\nEnd-of-ACIS-data\n");
  ASSERT_EQ(unterminated.records.size(), 2u);
  EXPECT_EQ(unterminated.records[1].values, (std::vector<AcisValue>{AcisValue::pointer(1)}));
}

TEST(SatReader, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  // EF starts a three-byte UTF-8 character and FB can start none, so each becomes one replacement
  // character. The second line has no "$" and therefore counts as the product line; its text ends
  // up in the date.
  auto m = parse_ok("700 0 1 0\n -1 n\xEF_rotate #\n1 1\nbody $-1 -1 @3 a\xFB #");
  EXPECT_EQ(m.date, "-1 n\uFFFD_rotate #");
  ASSERT_EQ(m.records.size(), 1u);
  EXPECT_EQ(m.records[0].values[0], AcisValue::counted_string("a\uFFFD"));
  // The SAB reader refuses invalid UTF-8, so a stray byte kept by the SAT reader would make the
  // written file unreadable.
  EXPECT_TRUE(parse_sab(write_sab(m)).has_value());
}

TEST(SatWriter, FormatsReals) {
  struct Case {
    double value;
    const char* text;
  };
  // Exponents have a sign and at least three digits. 0.001 is still written plainly while
  // 0.0009765625 takes the exponent form, as does 1e15, and negative zero loses its sign.
  const Case cases[] = {{-0.0, "0"},           {1.0, "1"},          {-25.0, "-25"},         {1e15, "1e+015"},
                        {0.001, "0.001"},       {0.0009765625, "9.765625e-004"}, {1e-6, "1e-006"},
                        {2.5e20, "2.5e+020"},   {1.5e-7, "1.5e-007"}, {0.5, "0.5"},         {1234.5678, "1234.5678"},
                        {INFINITY, "inf"},      {-INFINITY, "-inf"},  {NAN, "NaN"}};
  for (const auto& c : cases) EXPECT_EQ(format_sat_real(c.value), c.text) << c.text;
}

TEST(SatWriter, LegacyAndModernRecords) {
  AcisModel m;
  m.set_version(400);
  m.product = "viewer";
  m.modeler_version = "ACIS";
  m.date = "now";
  m.units = {1.0, 1e-6};
  m.record_count = 2;
  // The first pointer is the slot that exists from version 7 on. Version 400 output leaves it out,
  // so three values follow the attribute as two; version 700 writes all three after the id.
  m.records.push_back({"body", {AcisValue::pointer(-1), AcisValue::pointer(1), AcisValue::pointer(-1)}, {}, {}, 0, -1, -1});
  m.records.push_back({"lump", {AcisValue::pointer(-1), AcisValue::pointer(-1), AcisValue::pointer(0)}, {}, {}, 1, -1, -1});
  EXPECT_EQ(write_sat(m),
            "400 2 0 0\n6 viewer 4 ACIS 3 now\n1 1e-006\nbody $-1 $1 $-1 #\nlump $-1 $-1 $0 #\nEnd-of-ACIS-data\n");
  // Changing the version changes the output alone, not the records: ids and "@" appear, and the
  // record count 2 is written as 0.
  m.set_version(700);
  EXPECT_EQ(write_sat(m), "700 0 0 0\n@6 viewer @4 ACIS @3 now\n1 1e-006\nbody $-1 -1 $-1 $1 $-1 #\n"
                          "lump $-1 -1 $-1 $-1 $0 #\nEnd-of-ACIS-data\n");
}

TEST(SatWriter, WritingIsIdempotentAfterOnePass) {
  const char* inputs[] = {
      "700 3 1 0\n@6 viewer @4 ACIS @3 now\n1 9.9999999999999995e-007 1e-010\n"
      "-0 body $-1 -1 $1 $-1 $-1 $-1 F #\n-1 lump $-1 -1 $-1 $-1 $0 T #\n"
      "-2 point $-1 -1 $-1 1.5 0 2.25e-9 forward @5 a#b c I #\nEnd-of-ACIS-data\n",
      "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nlump $-1 $2 $0 #\nshell $-1 $-1 $3 $1 #\nedge $-1 $4 $5 $6 forward #\n",
  };
  for (const char* input : inputs) {
    // The first pass may rewrite the input, for example 9.9999999999999995e-007 as 1e-006, so the
    // comparison is between the first and second output and not with the input.
    auto once = write_sat(parse_ok(input));
    auto twice = write_sat(parse_ok(once));
    EXPECT_EQ(once, twice);
  }
}

TEST(SatWriter, ValueTextForms) {
  struct Case {
    AcisValue value;
    const char* text;
  };
  auto le = [](std::initializer_list<std::uint8_t> b) { return std::vector<std::uint8_t>(b); };
  // Binary values are decoded by tag when their size fits, lowest byte first, and string payloads
  // carry their own length byte. What cannot be decoded becomes "<sab:TT:N>" with the tag in hex
  // and the byte count in decimal: tag 22 with 8 bytes instead of 16 gives "<sab:16:8>". Text that
  // is not valid UTF-8 ends up the same way.
  const Case cases[] = {
      // Reals take the form of the SAT text in drawings ("0 0 1 1 0 0" for whole numbers, exponents
      // for small ones), whether they stand alone, in a position or in a binary token.
      {AcisValue::real(3.0), "3"},
      {AcisValue::real(-0.0), "0"},
      {AcisValue::real(0.25), "0.25"},
      {AcisValue::real(1e-7), "1e-007"},
      {AcisValue::position(1.0, -0.5, 2.5e20), "1 -0.5 2.5e+020"},
      {AcisValue::binary(6, le({0x8D, 0xED, 0xB5, 0xA0, 0xF7, 0xC6, 0xB0, 0x3E})), "1e-006"},
      {AcisValue::counted_string("line"), "@4 line"},
      {AcisValue::binary(4, le({0xFF, 0xFF, 0xFF, 0xFF})), "-1"},
      {AcisValue::binary(4, le({0xFF, 0xFF, 0xFF})), "<sab:04:3>"},
      {AcisValue::binary(6, le({0, 0, 0, 0, 0, 0, 0, 0x40})), "2"},
      {AcisValue::binary(5, le({0, 0, 0})), "<sab:05:3>"},
      {AcisValue::binary(15, {}), "{"},
      {AcisValue::binary(16, {}), "}"},
      {AcisValue::binary(7, le({3, 'a', 'b', 'c'})), "@3 abc"},
      {AcisValue::binary(13, le({3, 'a', 'b', 'c'})), "abc"},
      {AcisValue::binary(7, le({2, 0xC3, 0x28})), "<sab:07:3>"},
      {AcisValue::binary(22, le({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40})), "1 2"},
      {AcisValue::binary(22, le({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})), "<sab:16:8>"},
      {AcisValue::binary(0x1F, le({1, 2, 3})), "<sab:1F:3>"},
      {AcisValue::pointer(12), "$12"},
      {AcisValue::logical(true), "TRUE"},
      {AcisValue::terminator(), "#"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.sat_text(), c.text) << c.text;
  // A string of a model before version 7 has no "@" before its length.
  std::string legacy;
  AcisValue::counted_string("line").write_sat(legacy, false);
  EXPECT_EQ(legacy, "4 line");
}

TEST(SatWriter, NormalizesStoredText) {
  // Text from the end marker on is cut off, CRLF becomes LF and a final line break is added if
  // missing, though empty text stays empty. The marker must start its line; with a space before
  // it, it is ordinary text.
  EXPECT_EQ(normalize_sat_text("a\r\nb\nEnd-of-ACIS-data\nc"), "a\nb\n");
  EXPECT_EQ(normalize_sat_text("a"), "a\n");
  EXPECT_EQ(normalize_sat_text(""), "");
  EXPECT_EQ(normalize_sat_text("a\n End-of-ACIS-data\n"), "a\n End-of-ACIS-data\n");
}

TEST(AcisValue, AsInteger) {
  EXPECT_EQ(AcisValue::integer(-4).as_integer(), -4);
  // Integers of one, two, four and eight bytes are sign-extended: FE is -2, and 00 80 is 0x8000,
  // or -32768.
  EXPECT_EQ(AcisValue::binary(2, {0xFE}).as_integer(), -2);
  EXPECT_EQ(AcisValue::binary(3, {0x00, 0x80}).as_integer(), -32768);
  EXPECT_EQ(AcisValue::binary(21, {1, 0, 0, 0}).as_integer(), 1);
  EXPECT_EQ(AcisValue::binary(23, {1, 0, 0, 0, 0, 0, 0, 0x80}).as_integer(), INT64_MIN + 1);
  // A payload too short for its tag gives nothing rather than a partial number, and a real is not
  // converted even when it is whole.
  EXPECT_FALSE(AcisValue::binary(4, {1, 0}).as_integer());
  EXPECT_FALSE(AcisValue::real(1.0).as_integer());
  // Tag 9 needs four length bytes and gets two. Tag 8 has a two-byte length, so {1, 0, 'x'} leaves
  // the single byte 'x', and tag 6 has no length prefix to slice after.
  EXPECT_FALSE(slice_after_tag_prefix(9, std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(slice_after_tag_prefix(8, std::vector<std::uint8_t>{1, 0, 'x'})->size(), 1u);
  EXPECT_FALSE(slice_after_tag_prefix(6, std::vector<std::uint8_t>{1, 0, 'x'}));
}

}  // namespace
}  // namespace zaruziru
