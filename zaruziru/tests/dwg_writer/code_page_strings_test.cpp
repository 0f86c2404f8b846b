// Names and texts of scripts the drawing's code page lacks, saved as DWG in every version: before
// AC1021 in the code page, with each character it lacks as the escape "\U+XXXX" (extended data and
// XRECORD texts as much as names and texts), from AC1021 as UTF-16. Our reader gives every string
// back, and so does LibreDWG where it is on the path.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

#include "../dxf_writer/code_page_drawing.hpp"
#include "libredwg_runner.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace code_page_strings_test {

using namespace code_page_test;

constexpr CadVersion kVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                    CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

TEST(DwgCodePageStrings, ComeBackInEveryVersionAndCodePage) {
  for (CadVersion version : kVersions) {
    for (std::string_view code_page : kCodePages) {
      SCOPED_TRACE(fmt::format("{} {}", code_text(version), code_page));
      const auto r = test_support::write_and_read(code_page_drawing(version, code_page));
      for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
      EXPECT_EQ(differences(strings_of(r.document), expected_strings()), "");
    }
  }
}

// An extended-data string holds at most 255 bytes before AC1021: a longer one ends before the first
// character that would pass them, an escape being one character.
TEST(DwgCodePageStrings, ALongExtendedDataStringEndsAtACharacter) {
  struct Case {
    std::string_view code_page;
    std::size_t characters;  // of "路", three bytes of UTF-8
    std::size_t kept;
  };
  for (const Case& c : {Case{"ANSI_1252", 40, 36}, Case{"ANSI_936", 200, 127}, Case{"ANSI_936", 127, 127}}) {
    SCOPED_TRACE(fmt::format("{} {}", c.code_page, c.characters));
    Document d = code_page_drawing(CadVersion::AC1018, c.code_page);
    std::string text;
    for (std::size_t i = 0; i < c.characters; ++i) text += "路";
    LwPolyline line;
    line.add_vertex(0, 0);
    line.add_vertex(1, 0);
    line.common.extra_mut().extended_data.records.push_back({"TAGS", {ExtendedDataValue::string(text)}});
    const Handle h = *d.add_entity(line);
    const auto r = test_support::write_and_read(d);
    const AnyEntity* back = r.document.get_entity(h);
    ASSERT_NE(back, nullptr);
    const ExtendedDataRecord* record = back->common.extra().extended_data.find("TAGS");
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->values.size(), 1u);
    EXPECT_EQ(*record->values[0].as_text(), text.substr(0, 3 * c.kept));
  }
}

// The lines LibreDWG can give of a file of the version. It reads the text area of an AC1012 or
// AC1014 linetype from its first byte, where those files keep a zero byte before the first text;
// and it gives a character beyond U+FFFF of a UTF-16 file as two replacement characters.
std::vector<std::string> as_libredwg_gives_them(std::vector<std::string> lines, CadVersion version) {
  const auto beyond_utf16_unit = [](const std::string& line) {
    return line.find("\xEF\xBF\xBD") != std::string::npos ||
           std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xF0; });
  };
  std::erase_if(lines, [&](const std::string& line) {
    return (version < CadVersion::AC1015 && line.starts_with("linetype text\t")) ||
           (version >= CadVersion::AC1021 && beyond_utf16_unit(line));
  });
  return lines;
}

// LibreDWG reads the files and writes them as DXF, which ezdxf reads.
TEST(DwgCodePageStrings, LibreDwgReadsEveryString) {
  const test_support::LibreDwg libredwg;
  if (!libredwg.found) GTEST_SKIP() << "LibreDWG is not on the path";
  const std::filesystem::path dir = libredwg.dir / "strings";
  std::filesystem::create_directories(dir);
  struct Saved {
    CadVersion version;
    std::string name;
  };
  std::vector<Saved> saved;
  std::vector<std::string> names;
  for (CadVersion version : kVersions)
    for (std::string_view code_page : kCodePages) {
      const auto bytes = write_dwg_bytes(code_page_drawing(version, code_page));
      ASSERT_TRUE(bytes.has_value());
      saved.push_back({version, fmt::format("{}-{}.dxf", code_text(version), code_page)});
      names.push_back(saved.back().name);
      std::ofstream(dir / names.back(), std::ios::binary) << libredwg.as_dxf(*bytes);
    }
  std::string output;
  const auto found = ezdxf_strings(dir, names, output);
  if (!found) GTEST_SKIP() << "python3 with ezdxf is not installed";
  for (const Saved& s : saved) {
    SCOPED_TRACE(s.name);
    const auto it = found->find(s.name);
    ASSERT_NE(it, found->end()) << output;
    EXPECT_EQ(differences(as_libredwg_gives_them(it->second, s.version),
                          as_libredwg_gives_them(expected_strings(), s.version)),
              "");
  }
}

}  // namespace code_page_strings_test
}  // namespace zaruziru
