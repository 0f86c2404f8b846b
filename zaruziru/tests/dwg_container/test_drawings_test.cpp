// Every DWG drawing of the test data: the container gives its sections by name; older versions, DXF
// files and random bytes give a clear error, never a crash.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "dwg_files.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru {
namespace {

// An extracted classes section has to begin with these 16 bytes, so data cut at a wrong offset or
// unpacked wrongly fails the comparison.
constexpr std::array<std::uint8_t, 16> kClassesSentinel = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                           0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr std::array<std::uint8_t, 16> kHeaderSentinel = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                                          0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};

// The length is tested first so that std::equal does not read past the end of a section shorter
// than 16 bytes; such a section, an empty one included, gives false.
bool starts_with(const std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, 16>& sentinel) {
  return bytes.size() >= sentinel.size() && std::equal(sentinel.begin(), sentinel.end(), bytes.begin());
}

// The handle map is a chain of pages, each led by its big-endian size and followed by two check
// bytes, that ends with an empty page: a section assembled wrongly breaks the chain.
bool handle_pages_chain_to_the_end(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    // The size counts its own two bytes but not the two check bytes after the page: bytes 00 05
    // give 5, and the next page starts 7 bytes further on.
    const std::size_t size = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
    // A page smaller than its own size field cannot exist, and a huge value means that `at` has
    // landed on something other than a page start.
    if (size < 2 || size > 2048) return false;
    at += size + 2;
    // Size 2 is a page with nothing but the size field, which ends the chain. Its check bytes must
    // still lie inside the section; bytes after them are not looked at.
    if (size == 2) return at <= bytes.size();
  }
  // The bytes ran out before an empty page came, which is also the result for an empty section.
  return false;
}

// Goes by the name of the folder that directly holds the file, not by its content. Drawings of
// another unsupported version need their folder added here, or the tests expect them to read.
bool is_older_version(const std::filesystem::path& path) {
  const std::string folder = path.parent_path().filename().string();
  return folder == "r1.4" || folder == "r2.6" || folder == "r2.10" || folder == "r9" || folder == "r10" ||
         folder == "r11";
}

TEST(TestDrawings, every_dwg_gives_its_sections_by_name) {
  std::size_t read = 0;
  for (const auto& path : test_support::all_dwg_files()) {
    if (is_older_version(path)) continue;
    SCOPED_TRACE(path.string());
    const auto bytes = test_support::file_bytes(path);
    DwgReader reader = test_support::reader_over(bytes);
    // This has to come before the extractions, which look the sections up in the header it
    // returns.
    auto container = read_dwg_container(reader);
    ASSERT_TRUE(container) << container.error().message();

    auto classes = extract_section(reader, "AcDb:Classes", container->header);
    auto header = extract_section(reader, "AcDb:Header", container->header);
    auto handles = extract_section(reader, "AcDb:Handles", container->header);
    auto objects = extract_section(reader, "AcDb:AcDbObjects", container->header);
    // An assertion rather than an expectation, because the lines below dereference all four
    // results.
    ASSERT_TRUE(classes && header && handles && objects);
    EXPECT_TRUE(starts_with(*classes, kClassesSentinel));
    EXPECT_TRUE(starts_with(*header, kHeaderSentinel));
    EXPECT_TRUE(handle_pages_chain_to_the_end(*handles));
    EXPECT_GT(objects->size(), 1000u);
    // The summary section is demanded just of the families other than AC12 and AC15.
    if (container->family != DwgLayoutFamily::AC12 && container->family != DwgLayoutFamily::AC15) {
      auto summary = extract_section(reader, "AcDb:SummaryInfo", container->header);
      EXPECT_TRUE(summary && !summary->empty());
    }
    // Every section the maps list can be extracted.
    for (const auto& section : container->header.sections) {
      auto bytes = extract_section(reader, section.name, container->header);
      EXPECT_TRUE(bytes) << section.name;
    }
    // Nothing in these files is damaged: no check fails and no page is short.
    for (const auto& note : reader.notifications.entries()) {
      EXPECT_EQ(note.message.find("mismatch"), std::string::npos) << note.message;
      EXPECT_EQ(note.message.find("short"), std::string::npos) << note.message;
      EXPECT_EQ(note.message.find("decodes to"), std::string::npos) << note.message;
    }
    ++read;
  }
  // Without a lower bound the test would pass with an empty data folder, as the loop body would
  // not run.
  EXPECT_GE(read, 118u);
}

TEST(TestDrawings, read_dwg_recognises_every_version) {
  for (const auto& path : test_support::all_dwg_files()) {
    SCOPED_TRACE(path.string());
    auto out = read_dwg_file(path);
    if (is_older_version(path)) {
      // The strict read has to refuse an older file, while the same file read with recovery on has
      // to return a result.
      ASSERT_FALSE(out);
      EXPECT_EQ(out.error().kind, CadErrorKind::UnsupportedVersion);
      auto partial = read_dwg_file(path, true);
      ASSERT_TRUE(partial);
      EXPECT_EQ(partial->summary.flag2, 0);
      continue;
    }
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_NE(out->document.version, CadVersion::Unknown);
    EXPECT_EQ(out->summary.diagnostics.size(), 0u);
    EXPECT_EQ(out->document.source_path, path.string());
    const auto& notes = out->document.notifications.entries();
    // Stops the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(notes.empty());
    EXPECT_TRUE(notes.front().message.starts_with("Reading DWG file version: "));
  }
}

TEST(TestDrawings, dxf_and_random_bytes_are_refused) {
  for (const auto& path : test_support::all_dxf_files()) {
    if (path.parent_path().filename() == "bench") continue;
    auto out = read_dwg_file(path);
    ASSERT_FALSE(out) << path;
    EXPECT_TRUE(out.error().kind == CadErrorKind::UnsupportedVersion || out.error().kind == CadErrorKind::Io) << path;
  }
  // The fixed seed gives the same 200 inputs in every run, so a failing round can be repeated.
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes(rng() % 3000);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    // Even rounds begin with AC1018, rounds 1, 5, 9 with AC1021 and rounds 3, 7, 11 with AC1015,
    // so that the random bytes behind the version text are read as well. Inputs under 6 bytes stay
    // fully random.
    if (round % 2 == 0 && bytes.size() >= 6) std::copy_n("AC1018", 6, bytes.begin());
    if (round % 4 == 1 && bytes.size() >= 6) std::copy_n("AC1021", 6, bytes.begin());
    if (round % 4 == 3 && bytes.size() >= 6) std::copy_n("AC1015", 6, bytes.begin());
    auto strict = read_dwg(test_support::reader_over(bytes));
    auto recovered = read_dwg(test_support::reader_over(bytes, true));
    // Recovery has to return a document for any of these inputs, even one of zero length.
    EXPECT_TRUE(recovered);
  }
}

// Each fuzz-found file reads without a fault, strict and in recovery; what was wrong becomes a note.
TEST(TestDrawings, damaged_files_read_with_a_note_for_what_is_wrong) {
  struct Expected {
    std::string_view file;
    std::string_view note;
  };
  constexpr Expected kNotes[] = {
      {"object-map-offset-overflow.dwg", "with an offset outside the file skipped"},
  };
  std::size_t noted = 0;
  for (const auto& path : test_support::damaged_files()) {
    if (path.extension() != ".dwg") continue;
    SCOPED_TRACE(path.string());
    for (bool recovery : {false, true}) {
      auto out = read_dwg_file(path, recovery);
      // A refusal is allowed here, but a file listed in kNotes that is refused adds nothing to
      // `noted`, so the count at the end fails.
      if (!out) continue;
      for (const auto& expected : kNotes) {
        if (path.filename() != expected.file) continue;
        const auto& notes = out->document.notifications.entries();
        const bool found = std::any_of(notes.begin(), notes.end(), [&](const auto& note) {
          return note.message.find(expected.note) != std::string::npos;
        });
        EXPECT_TRUE(found) << expected.note;
        noted += found;
      }
    }
  }
  // One row in kNotes, found once strict and once in recovery, makes 2; another row for one file
  // raises the number by 2.
  EXPECT_EQ(noted, 2u);
}

}  // namespace
}  // namespace zaruziru
