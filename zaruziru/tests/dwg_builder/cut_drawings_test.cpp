// A DWG file cut anywhere: the strict read ends with a clear error, the recovery read gives a partial
// document with notes, and neither crashes nor hangs. A cut that takes only bytes the drawing does
// not need (the tail after the last section a reader uses) reads the whole drawing. A whole drawing
// has no record that the reader reads past the end of.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../dwg_container/dwg_files.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

bool readable_version(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 6) return false;
  const std::string version(bytes.begin(), bytes.begin() + 6);
  return version >= "AC1012" && version <= "AC1032";
}

// The notes of a read that tell what went wrong.
std::size_t problem_notes(const Document& d) {
  std::size_t n = 0;
  for (const auto& note : d.notifications.entries())
    if (note.kind == NotificationType::Error) ++n;
  return n;
}

// The notes of records whose decoding ran past their data.
std::size_t cut_short_notes(const Document& d) {
  std::size_t n = 0;
  for (const auto& note : d.notifications.entries())
    if (note.message.find("holds more than this reader knows of its kind") != std::string::npos) ++n;
  return n;
}

TEST(DwgCutDrawings, EveryCutGivesAnErrorOrAPartialDocumentWithNotes) {
  if (!fs::exists(test_support::testdata())) GTEST_SKIP() << "no test drawings";
  std::size_t cuts = 0;
  for (const fs::path& file : test_support::all_dwg_files()) {
    const std::vector<std::uint8_t> whole = test_support::file_bytes(file);
    if (!readable_version(whole)) continue;
    const auto complete = read_dwg(test_support::reader_over(whole, false));
    ASSERT_TRUE(complete) << file;
    EXPECT_EQ(cut_short_notes(complete->document), 0u) << file;
    const std::size_t step = std::max<std::size_t>(4096, whole.size() / 24);
    for (std::size_t length = 1; length < whole.size(); length += step) {
      ++cuts;
      std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      auto strict = read_dwg(test_support::reader_over(cut, false));
      if (strict && problem_notes(strict->document) == 0) {
        EXPECT_EQ(strict->document.entities.size(), complete->document.entities.size()) << file << " cut at " << length;
        EXPECT_EQ(strict->summary.counter2, complete->summary.counter2) << file << " cut at " << length;
        EXPECT_EQ(strict->document.table_entry_count(), complete->document.table_entry_count()) << file;
      } else if (!strict) {
        EXPECT_FALSE(strict.error().message().empty()) << file << " cut at " << length;
      }
      auto recovered = read_dwg(test_support::reader_over(cut, true));
      ASSERT_TRUE(recovered) << file << " cut at " << length << ": " << recovered.error().message();
      EXPECT_FALSE(recovered->document.notifications.empty()) << file << " cut at " << length;
    }
  }
  EXPECT_GT(cuts, 500u);
}

// Each inverted byte lands in one record (an attribute, a line, a leader...), whose bytes then fail
// their check: the record is dropped and counted as dropped, with a note naming it, instead of being
// decoded into made-up values and kept. In an AC1021 file the byte spoils what its page's decoding
// gives from there on, several records.
TEST(DwgCutDrawings, ARecordWhoseBytesFailTheirCheckIsDropped) {
  if (!fs::exists(test_support::testdata())) GTEST_SKIP() << "no test drawings";
  struct Case {
    const char* file;
    std::size_t inverted_byte;
    std::uint64_t dropped;
  };
  for (const Case& c : {Case{"peer-a/example_r14.dwg", 36'534, 1}, Case{"peer-a/example_2000.dwg", 30'967, 1},
                        Case{"peer-a/2007/Leader.dwg", 279'450, 8}, Case{"peer-a/example_2018.dwg", 42'946, 1}}) {
    std::vector<std::uint8_t> bytes = test_support::file_bytes(test_support::testdata() / c.file);
    ASSERT_GT(bytes.size(), c.inverted_byte) << c.file;
    const auto clean = read_dwg(test_support::reader_over(bytes, true));
    ASSERT_TRUE(clean) << c.file;
    EXPECT_EQ(clean->summary.records_dropped, 0u) << c.file;
    bytes[c.inverted_byte] ^= 0xFF;
    const auto damaged = read_dwg(test_support::reader_over(bytes, true));
    ASSERT_TRUE(damaged) << c.file;
    EXPECT_EQ(damaged->summary.records_dropped, c.dropped) << c.file;
    EXPECT_EQ(damaged->summary.records_kept_in_part, 0u) << c.file;
    EXPECT_EQ(cut_short_notes(damaged->document), 0u) << c.file;
    EXPECT_EQ(damaged->document.entity_count() + damaged->summary.entities_dropped, clean->document.entity_count())
        << c.file;
    std::size_t checks = 0;
    for (const auto& note : damaged->document.notifications.entries())
      checks += note.message.find("fails its check") != std::string::npos ? 1 : 0;
    EXPECT_EQ(checks, c.dropped) << c.file;
  }
}

}  // namespace
}  // namespace zaruziru
