// Drawings saved by the format's own program, read and written back in their own version (AC1018 and
// later): the section map gives each stored section the one page of the size that program gives it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "round_trip_support.hpp"
#include "../dwg_container/dwg_files.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

std::vector<SectionDescriptor> section_map(const std::vector<std::uint8_t>& file) {
  DwgReader reader;
  reader.data = file;
  auto container = read_dwg_container(reader);
  EXPECT_TRUE(container.has_value());
  return container ? container->header.sections : std::vector<SectionDescriptor>{};
}

const SectionDescriptor* find_section(const std::vector<SectionDescriptor>& sections, std::string_view name) {
  const auto found = std::find_if(sections.begin(), sections.end(), [&](const SectionDescriptor& s) { return s.name == name; });
  return found == sections.end() ? nullptr : &*found;
}

std::int64_t rounded_up(std::uint64_t length, std::int64_t step) {
  return std::max<std::int64_t>(1, (static_cast<std::int64_t>(length) + step - 1) / step) * step;
}

TEST(OwnVersionSectionSizes, StoredSectionsHaveTheirProgramsPageSizes) {
  // One drawing of that program per version, each with a preview image.
  for (const char* relative :
       {"2004/Constraints.dwg", "2007/Constraints.dwg", "2010/Leader.dwg", "2013/Leader.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(relative);
    const std::filesystem::path path = test_support::testdata() / "peer-a" / relative;
    std::optional<Document> source = test_support::read_drawing(path);
    ASSERT_TRUE(source && source->source_version);
    source->version = *source->source_version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    const auto theirs = section_map(test_support::file_bytes(path));
    const auto ours = section_map(*written);

    // The preview is the image the drawing came with: the same bytes, the same page.
    const SectionDescriptor* their_preview = find_section(theirs, "AcDb:Preview");
    const SectionDescriptor* our_preview = find_section(ours, "AcDb:Preview");
    ASSERT_TRUE(their_preview && our_preview);
    EXPECT_EQ(our_preview->data_size, their_preview->data_size);
    EXPECT_EQ(our_preview->max_size, their_preview->max_size);
    EXPECT_EQ(our_preview->page_count, their_preview->page_count);
    EXPECT_EQ(our_preview->max_size, rounded_up(our_preview->data_size, 0x400));

    // The small stored sections hold this library's own texts, so their lengths differ from the
    // drawing's; each is one page rounded up to 0x80 in both files.
    for (std::string_view name : {"AcDb:SummaryInfo", "AcDb:AppInfo", "AcDb:FileDepList"}) {
      SCOPED_TRACE(std::string(name));
      for (const auto* sections : {&theirs, &ours}) {
        const SectionDescriptor* s = find_section(*sections, name);
        if (s == nullptr) continue;
        EXPECT_EQ(s->encoding, 1);
        EXPECT_EQ(s->max_size, rounded_up(s->data_size, 0x80));
        EXPECT_LE(s->page_count, 1);
      }
      EXPECT_NE(find_section(ours, name), nullptr);
    }
  }
}

// Every real file of the paged layouts that has a file dependency list marks it with the value 2
// in the encryption field of its section map, and every other section with 0; a save of each paged
// version does the same.
TEST(OwnVersionSectionSizes, FileDependencyListIsMarkedAsTheirProgramMarksIt) {
  const auto check = [](const std::vector<SectionDescriptor>& sections) {
    for (const SectionDescriptor& s : sections)
      EXPECT_EQ(s.encryption, s.name == "AcDb:FileDepList" ? 2 : 0) << s.name;
    return find_section(sections, "AcDb:FileDepList") != nullptr;
  };
  std::size_t real_files_with_the_list = 0;
  for (const std::filesystem::path& path : test_support::files_with_extension(".dwg")) {
    if (path.string().find("/damaged/") != std::string::npos) continue;
    const std::vector<std::uint8_t> bytes = test_support::file_bytes(path);
    DwgReader reader;
    reader.data = bytes;
    const auto container = read_dwg_container(reader);
    if (!container || container->header.sections.empty()) continue;
    SCOPED_TRACE(path.string());
    real_files_with_the_list += check(container->header.sections) ? 1 : 0;
  }
  EXPECT_GE(real_files_with_the_list, 80u);

  std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / "2013" / "Arc.dwg");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto written = write_dwg_bytes(*source);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(check(section_map(*written)));
  }
}

}  // namespace
}  // namespace zaruziru
