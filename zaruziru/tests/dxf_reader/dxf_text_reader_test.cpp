/*
 * Feeds short DXF texts to DxfTextReader and checks the pairs, errors and locations that come
 * back. A pair is a code line followed by a value line, and read_pair has three outcomes: an
 * error, an empty optional at the end of the input, or a pair. The location describes the pair
 * read last, and the record name and handle in it build up from pair to pair, so the tests that
 * check it depend on the order of their reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"

namespace zaruziru {
namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::string>>;

Pairs read_all(DxfStreamReader& reader) {
  Pairs out;
  for (;;) {
    auto next = reader.read_pair();
    // The message is built only when the expectation fails, so error() is not called on a good
    // result.
    EXPECT_TRUE(next.has_value()) << next.error().message();
    // An error ends the loop as the end of input does, so a failing reader cannot keep the test
    // running.
    if (!next || !*next) break;
    out.emplace_back((*next)->raw_code, (*next)->text());
  }
  return out;
}

TEST(DxfTextReader, ReadsAllLineEndingsAlike) {
  // The last two inputs have no final line feed. A bare carriage return at the end must not become
  // part of "HEADER".
  const char* inputs[] = {
      "0\r\nSECTION\r\n2\r\nHEADER\r\n",
      "0\nSECTION\n2\nHEADER\n",
      "0\nSECTION\n2\nHEADER",
      "0\nSECTION\n2\nHEADER\r",
  };
  for (const char* input : inputs) {
    DxfTextReader reader(input);
    EXPECT_EQ(read_all(reader), (Pairs{{0, "SECTION"}, {2, "HEADER"}})) << input;
  }
}

TEST(DxfTextReader, RightAlignedCodesAndUntrimmedValues) {
  DxfTextReader reader("  0\nSECTION\n 70\n 6\n  1\n\n");
  auto first = reader.read_pair();
  EXPECT_EQ((*first)->raw_code, 0);
  auto second = reader.read_pair();
  EXPECT_EQ((*second)->value_text(), " 6");
  EXPECT_EQ((*second)->value, DxfValue::of_integer(6));
  // The input ends with an empty value line. That is a pair with an empty text, not a code whose
  // value is missing.
  auto third = reader.read_pair();
  EXPECT_EQ((*third)->value_text(), "");
}

TEST(DxfTextReader, ReportsExactErrors) {
  struct Case {
    const char* input;
    const char* message;
  };
  const Case cases[] = {
      {"0\nSECTION\nabc\nx\n", "Invalid DXF code at line 3: 'abc'"},
      {"0\nSECTION\n\nx\n", "Invalid DXF code at line 3: ''"},
      {"99999999999\nx\n", "Invalid DXF code at line 1: '99999999999'"},
      {"\xFF\nx\n", "Invalid UTF-8 in code at line 1"},
      // Bytes that would end or garble the message are quoted as numbers; a long line by its start.
      {"0\nSECTION\na\x01\\b\nx\n", "Invalid DXF code at line 3: 'a\\x01\\x5Cb'"},
      {"0123456789012345678901234567890123456789xyz\nx\n",
       "Invalid DXF code at line 1: '0123456789012345678901234567890123456789\u2026'"},
      {"0\nSECTION\n2\n", "Unexpected EOF after code 2 at line 3"},
  };
  for (const auto& c : cases) {
    DxfTextReader reader(c.input);
    CadError error;
    for (;;) {
      auto next = reader.read_pair();
      if (!next) {
        error = next.error();
        break;
      }
      // An input that ended without an error would give an empty optional on each further read, so
      // the loop has to stop here.
      ASSERT_TRUE(next->has_value()) << c.input;
    }
    EXPECT_EQ(error.kind, CadErrorKind::Parse);
    EXPECT_EQ(error.text, c.message);
  }
}

TEST(DxfTextReader, ContinuesAfterAnError) {
  DxfTextReader reader("x\n0\nEOF\n");
  EXPECT_FALSE(reader.read_pair().has_value());
  EXPECT_EQ(reader.location().line, 1u);
  // The bad code line is consumed; the next read starts at the following line.
  auto next = reader.read_pair();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ((*next)->raw_code, 0);
}

// A line too long for a code is refused by the bytes a code line may take, without a look further.
TEST(DxfTextReader, RefusesALongLineWithoutLookingForItsEnd) {
  // The line is refused after 258 bytes, which leaves 42 zero bytes before the line feed. They
  // form the second bad code line, so two reads fail before the good pair. A std::string is needed
  // because a plain C string would end at its first zero byte.
  const std::string input = std::string(300, '\0') + "\n0\nEOF\n";
  DxfTextReader reader(input);
  auto first = reader.read_pair();
  ASSERT_FALSE(first.has_value());
  std::string quoted;
  for (int i = 0; i < 40; ++i) quoted += "\\x00";
  EXPECT_EQ(first.error().text, "Invalid DXF code at line 1: '" + quoted + "\u2026' (no line end in 258 bytes)");
  // The rest of the line is another bad code line; the read goes on after it.
  EXPECT_FALSE(reader.read_pair().has_value());
  auto next = reader.read_pair();
  ASSERT_TRUE(next.has_value() && next->has_value());
  EXPECT_EQ((*next)->value_text(), "EOF");
}

TEST(DxfTextReader, SkipsLeadingByteOrderMark) {
  // The literal is split because a hex escape takes all hex digits that follow, so the 0 would
  // become part of \xBF.
  DxfTextReader reader("\xEF\xBB\xBF" "0\nEOF\n");
  auto first = reader.read_pair();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->value_text(), "EOF");
  // The offset is that of the pair's first byte, counted from the start of the input with the
  // three bytes of the mark included.
  EXPECT_EQ(reader.location().byte_offset, 3u);
  EXPECT_FALSE(reader.read_pair()->has_value());
}

TEST(DxfTextReader, DecodesValuesThatAreNotUtf8) {
  {
    // With no encoding set, the lone byte 0xE9, which is not valid UTF-8, gives the character
    // U+00E9.
    DxfTextReader reader("1\n\xE9\n");
    EXPECT_EQ(read_all(reader), (Pairs{{1, "\u00E9"}}));
  }
  {
    DxfTextReader reader("1\n\xE9\n1\n\xC3\xA9\n");
    reader.set_encoding(TextEncoding::Windows1251);
    // 0xE9 is the Cyrillic small letter short i in windows-1251; valid UTF-8 stays as it is.
    EXPECT_EQ(read_all(reader), (Pairs{{1, "\u0439"}, {1, "\u00E9"}}));
  }
}

TEST(DxfTextReader, UnescapesCarets) {
  // A caret and a blank stand for a caret. In "^^ " the first caret begins no escape and stays,
  // and the rest gives the second one. "^ J" must give "^J" and not a line feed, so the result may
  // not be unescaped again.
  DxfTextReader reader("1\nA^JB\n1\n^^ \n1\nplain\n1\nx^My^Iz\n1\n^ J\n");
  EXPECT_EQ(read_all(reader), (Pairs{{1, "A\nB"}, {1, "^^"}, {1, "plain"}, {1, "x\ry\tz"}, {1, "^J"}}));
}

TEST(DxfTextReader, TracksRecordState) {
  DxfTextReader reader(
      "0\nDIMSTYLE\n105\n2A\n5\nArrow\n0\nLAYER\n5\n1F\n8\nx\n0\nLINE\n");
  auto expect_handle = [&](std::optional<std::uint64_t> handle) {
    auto loc = reader.location();
    if (handle) {
      // An ASSERT inside a lambda leaves only the lambda, so the test itself goes on after a
      // failure here.
      ASSERT_TRUE(loc.handle.has_value());
      EXPECT_EQ(loc.handle->value, *handle);
    } else {
      EXPECT_FALSE(loc.handle.has_value());
    }
  };
  ASSERT_TRUE(reader.read_pair());
  EXPECT_EQ(reader.location().record_name, "DIMSTYLE");
  ASSERT_TRUE(reader.read_pair());
  expect_handle(0x2A);
  ASSERT_TRUE(reader.read_pair());
  expect_handle(0x2A);  // group 5 of a DIMSTYLE is a block name
  ASSERT_TRUE(reader.read_pair());
  // A new record clears the handle, so LAYER does not show the handle of the DIMSTYLE before it.
  expect_handle(std::nullopt);
  ASSERT_TRUE(reader.read_pair());
  expect_handle(0x1F);
  ASSERT_TRUE(reader.read_pair());
  expect_handle(0x1F);
  // This is the code line of the sixth pair: five pairs of two lines come before it.
  EXPECT_EQ(reader.location().line, 11u);
  ASSERT_TRUE(reader.read_pair());
  expect_handle(std::nullopt);
  EXPECT_EQ(reader.location().record_name, "LINE");
}

TEST(DxfTextReader, PeekPushBackAndReset) {
  DxfTextReader reader("0\nA\n0\nB\n0\nC\n");
  auto peeked = reader.peek_pair();
  ASSERT_TRUE(peeked && *peeked);
  EXPECT_EQ(**peeked, 0);
  // Peeking gives only the code but already moves the location to the peeked pair. The next
  // read_pair returns that same pair.
  EXPECT_EQ(reader.location().record_name, "A");
  auto a = reader.read_pair();
  EXPECT_EQ((*a)->value_text(), "A");
  auto b = reader.read_pair();
  auto c = reader.read_pair();
  reader.push_back(std::move(**b));
  // Only one pair is held: this push replaces B, so the next read gives C and the one after it the
  // end.
  reader.push_back(std::move(**c));
  auto again = reader.read_pair();
  EXPECT_EQ((*again)->value_text(), "C");
  auto end = reader.read_pair();
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->has_value());
  EXPECT_FALSE(reader.read_pair()->has_value());
  ASSERT_TRUE(reader.reset().has_value());
  EXPECT_EQ(reader.location(), DxfReadLocation{});
  EXPECT_EQ(read_all(reader), (Pairs{{0, "A"}, {0, "B"}, {0, "C"}}));
}

}  // namespace
}  // namespace zaruziru
