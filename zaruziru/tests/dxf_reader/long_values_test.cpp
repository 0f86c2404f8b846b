#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_binary_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../support/dxf_snippets.hpp"
#include "../support/read_comparison.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;

std::string ascii_drawing(const std::string& value) {
  return dxf_text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {5, "2A"}, {8, "0"}, {40, "1"}, {1, value},
                   {0, "LINE"}, {8, "0"}, {0, "ENDSEC"}, {0, "EOF"}});
}

// The same drawing in the binary form: two-byte codes, texts ended by a NUL, numbers in their widths.
std::string binary_drawing(const std::string& value) {
  std::string out(kBinaryDxfSentinel);
  const auto text = [&](int code, std::string_view v) {
    out.push_back(static_cast<char>(code & 0xFF));
    out.push_back(static_cast<char>(code >> 8));
    out.append(v);
    out.push_back('\0');
  };
  text(0, "SECTION");
  text(2, "ENTITIES");
  text(0, "TEXT");
  text(5, "2A");
  text(8, "0");
  text(1, value);
  text(0, "LINE");
  text(8, "0");
  text(0, "ENDSEC");
  text(0, "EOF");
  return out;
}

std::vector<std::string> notes(const Document& document) {
  std::vector<std::string> out;
  for (const auto& n : document.notifications.entries()) out.push_back(n.message);
  return out;
}

// A value line of megabytes (one text of a damaged or made-up file) is held to the bytes of the
// longest text a drawing holds, cut at a whole character, and the cut is said with its record and
// place; the records after it are read. Before, the whole line became the text: a DXF of one 500 MB
// text took gigabytes before the scene bounded what it draws.
TEST(LongValues, a_value_longer_than_any_text_is_cut_to_the_longest_and_said) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes: the bound falls inside one
  std::string euros;
  for (int i = 0; i < 400'000; ++i) euros += euro;
  const std::string bound(kLongestValueBytes, 'W');
  struct Case {
    const char* name;
    std::string file;
    std::size_t value_bytes;  // the value as the file holds it
    std::size_t kept;
    const char* where;
  };
  const Case cases[] = {
      {"ascii, a million letters", ascii_drawing(std::string(1'000'000, 'W')), 1'000'000, kLongestValueBytes,
       "line 13"},
      {"ascii, a million bytes of three-byte characters", ascii_drawing(euros), euros.size(),
       kLongestValueBytes - kLongestValueBytes % 3, "line 13"},
      {"ascii, as long as the longest text", ascii_drawing(bound), bound.size(), bound.size(), nullptr},
      {"binary, a million letters", binary_drawing(std::string(1'000'000, 'W')), 1'000'000, kLongestValueBytes,
       "byte 59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One run and runs of every record: the workers' readers say the cut as the section's reader does.
    for (const std::size_t run_bytes : {std::size_t{1} << 40, std::size_t{1}}) {
      auto out = test_support::read_dxf_in_runs(c.file, run_bytes);
      ASSERT_TRUE(out.has_value()) << out.error().message();
      ASSERT_EQ(out->document.entities.size(), 2u);
      const auto* text = out->document.entities[0]->get_if<Text>();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->value.size(), c.kept);
      EXPECT_TRUE(is_valid_utf8(text->value));
      EXPECT_EQ(out->document.entities[1]->kind(), EntityKind::Line);
      std::vector<std::string> expected;
      if (c.where)
        expected.push_back(fmt::format("The value of group 1 of the TEXT record (handle 2A) at {} holds {} bytes: only "
                                       "its first {} are read, more than the longest text of a drawing takes",
                                       c.where, c.value_bytes, c.kept));
      EXPECT_EQ(notes(out->document), expected);
    }
  }
}

}  // namespace
}  // namespace zaruziru
