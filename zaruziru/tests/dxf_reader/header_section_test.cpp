/*
 * Runs read_dxf_header on short HEADER bodies and checks the document's fields, the stream's
 * encoding and the pairs left unread. A pair with code 9 names a variable and the pairs after it
 * carry its value. The order of variables matters for the encoding, since the code page is judged
 * by the version read so far. A value that is missing or does not suit its variable must not end
 * the read or cost the variables after it.
 */
#include <gtest/gtest.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::Snippet;

// The stream and the document are members because the tests look at them after read returns. The
// document is carried over between calls within one test, so a second read writes over the fields
// of the first.
struct HeaderFixture : ::testing::Test {
  // Reads the pairs as a HEADER section body and returns the pairs left after it.
  std::vector<std::pair<int, std::string>> read(const std::string& body) {
    stream = std::make_unique<Snippet>(body);
    DxfSectionReader reader(*stream->reader);
    auto done = read_dxf_header(reader, document);
    EXPECT_TRUE(done.has_value()) << done.error().message();
    std::vector<std::pair<int, std::string>> rest;
    for (;;) {
      auto next = reader.stream.read_pair();
      // An error ends this loop silently, so a bad pair after the section shows up as a shorter
      // list and not as a failure of its own.
      if (!next || !*next) break;
      rest.emplace_back((*next)->raw_code, (*next)->text());
    }
    return rest;
  }
  std::unique_ptr<Snippet> stream;
  Document document;
};

TEST_F(HeaderFixture, CodePageSwitchesEncodingBeforeAc1021) {
  // The version has to come first: AC1015 is already known when the code page arrives, so the
  // stream changes its encoding.
  read(dxf_text({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}, {0, "ENDSEC"}}));
  EXPECT_EQ(stream->reader->encoding(), TextEncoding::Windows1251);
  EXPECT_EQ(document.version, CadVersion::AC1015);
  EXPECT_EQ(document.header.dwgcodepage, "ANSI_1251");
}

TEST_F(HeaderFixture, CodePageKeepsUtf8FromAc1021AndWithoutVersion) {
  read(dxf_text({{9, "$ACADVER"}, {1, "AC1021"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}, {0, "ENDSEC"}}));
  EXPECT_FALSE(stream->reader->encoding().has_value());
  // A new document drops the AC1021 left by the first read, so the next read really meets the code
  // page before any version.
  Document fresh;
  document = std::move(fresh);
  // The version is before AC1021 but comes too late: the reader does not go back to the code page,
  // which is only stored by name.
  read(dxf_text({{9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"}}));
  EXPECT_FALSE(stream->reader->encoding().has_value());
  EXPECT_EQ(document.header.dwgcodepage, "ANSI_1251");
}

TEST_F(HeaderFixture, UnrecognisedVersionIsUnknown) {
  // A blank after the version makes it unknown, while "AD1018" below still counts as AC1018
  // despite its second letter.
  read(dxf_text({{9, "$ACADVER"}, {1, "AC1015 "}}));
  EXPECT_EQ(document.version, CadVersion::Unknown);
  read(dxf_text({{9, "$ACADVER"}, {1, "AD1018"}}));
  EXPECT_EQ(document.version, CadVersion::AC1018);
}

TEST_F(HeaderFixture, FlagsAndRanges) {
  // Each value tests a limit of its variable: a flag of 2 is not taken as true, and $XEDIT stays
  // false because its 1 comes under code 70, while $LWDISPLAY gets its 1 under 290.
  read(dxf_text({{9, "$FILLMODE"}, {70, "2"}, {9, "$XEDIT"}, {70, "1"}, {9, "$LWDISPLAY"}, {290, "1"},
                 {9, "$LUNITS"}, {70, "40000"}, {9, "$AUNITS"}, {40, "2.0"}, {9, "$OSMODE"}, {70, "40000"},
                 {9, "$DIMFIT"}, {70, "5"}, {9, "$DIMDSEP"}, {70, "300"}, {9, "$CECOLOR"}, {62, "-3"},
                 {9, "$REQUIREDVERSIONS"}, {160, "123456789012"}, {9, "$TIMEZONE"}, {70, "-2"}}));
  const auto& h = document.header;
  EXPECT_FALSE(h.fillmode);
  EXPECT_FALSE(h.xedit);
  EXPECT_TRUE(h.lwdisplay);
  // The same 40000 is refused for $LUNITS and kept for $OSMODE, so the range belongs to the
  // variable and not to code 70.
  EXPECT_EQ(h.lunits, 2);
  EXPECT_EQ(h.aunits, 0);
  EXPECT_EQ(h.osmode, 40000);
  EXPECT_EQ(h.dimatfit, 5);
  EXPECT_EQ(h.dimdsep, U',');  // 300 keeps its low 8 bits: 44
  EXPECT_EQ(h.cecolor, Color::index(3));
  EXPECT_EQ(h.required_versions, 123456789012u);
  EXPECT_EQ(h.time_zone, -2);
}

TEST_F(HeaderFixture, HandleSeed) {
  struct Case {
    const char* text;
    std::uint64_t expected;
  };
  const Case cases[] = {{"+1A", 0x1A}, {"-1", 0x77}, {"0x1A", 0x77}, {"", 0x77}, {" 1A", 0x77}, {"9BA", 0x9BA}};
  for (const auto& c : cases) {
    // The seed is set again before each case, so 0x77 afterwards means that the text was refused
    // and not that an earlier result was left over.
    document.header.handseed = Handle{0x77};
    read(dxf_text({{9, "$HANDSEED"}, {5, c.text}}));
    EXPECT_EQ(document.header.handseed.value, c.expected) << c.text;
  }
}

TEST_F(HeaderFixture, PointsStopAtTheNextVariable) {
  read(dxf_text({{9, "$EXTMIN"}, {10, "1"}, {20, "2"}, {9, "$EXTMAX"}, {10, "3"}, {20, "4"}, {30, "5"},
                 {9, "$INSBASE"}, {110, "7"}, {1020, "8"}}));
  // $EXTMIN has no z pair, so its z keeps 1e20 and does not take the 5 of $EXTMAX.
  EXPECT_EQ(document.header.extmin, (Vector3{1, 2, 1e20}));
  EXPECT_EQ(document.header.extmax, (Vector3{3, 4, 5}));
  // Codes of different families join in one header point: 110 gives x and 1020 gives y.
  EXPECT_EQ(document.header.insbase, (Vector3{7, 8, 0}));
}

// A 2-D point with one coordinate must not take the next variable's name as its second pair.
TEST_F(HeaderFixture, TwoDimensionalPointDoesNotSwallowTheNextVariable) {
  read(dxf_text({{9, "$LIMMIN"}, {10, "1"}, {9, "$LIMMAX"}, {10, "420"}, {20, "297"}}));
  EXPECT_EQ(document.header.limmin, (Vector2{1, 0}));
  EXPECT_EQ(document.header.limmax, (Vector2{420, 297}));
}

// A variable whose value pair is missing leaves the next name and ENDSEC to the main loop.
TEST_F(HeaderFixture, MissingValueDoesNotSwallowTheNextPair) {
  auto rest = read(dxf_text({{9, "$LTSCALE"}, {9, "$TEXTSIZE"}, {40, "5.0"}, {9, "$CLAYER"}, {0, "ENDSEC"},
                             {0, "SECTION"}}));
  EXPECT_EQ(document.header.ltscale, 1.0);
  EXPECT_EQ(document.header.textsize, 5.0);
  EXPECT_EQ(document.header.clayer, "0");
  // ENDSEC is consumed by the header reader, so the stream stands at the first pair of the next
  // section.
  EXPECT_EQ(rest, (std::vector<std::pair<int, std::string>>{{0, "SECTION"}}));
}

TEST_F(HeaderFixture, UnknownVariablesAndStrayRecords) {
  // Names are matched by case, so "$ltscale" sets nothing, and the pairs of an unknown variable
  // are passed over. The stray SECTION record does not end the header, so the $LTSCALE after it
  // still counts.
  auto rest = read(dxf_text({{9, "$ltscale"}, {40, "5"}, {70, "1"}, {9, "$NOSUCH"}, {40, "6"}, {0, "SECTION"},
                             {9, "$LTSCALE"}, {40, "2"}, {0, "ENDSEC"}, {0, "EOF"}}));
  EXPECT_EQ(document.header.ltscale, 2.0);
  EXPECT_EQ(rest, (std::vector<std::pair<int, std::string>>{{0, "EOF"}}));
}

TEST_F(HeaderFixture, CutSectionKeepsWhatWasRead) {
  // The body ends after a name, without a value or ENDSEC. The fixture expects success here too,
  // so a cut section is not an error.
  read(dxf_text({{9, "$TEXTSIZE"}, {40, "3.5"}, {9, "$LTSCALE"}}));
  EXPECT_EQ(document.header.textsize, 3.5);
}

TEST_F(HeaderFixture, TextsAreKeptAsRead) {
  read(dxf_text({{9, "$CLAYER"}, {8, " Walls "}, {9, "$MENU"}, {1, "."}, {9, "$PROJECTNAME"}, {1, "P"}}));
  EXPECT_EQ(document.header.clayer, " Walls ");
  // A single point is kept as text and not turned into an empty name.
  EXPECT_EQ(document.header.menu_name, ".");
  EXPECT_EQ(document.header.project_name, "P");
}

}  // namespace
}  // namespace zaruziru
