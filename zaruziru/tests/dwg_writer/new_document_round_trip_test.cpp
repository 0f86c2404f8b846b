// A new document written as DWG and read back by the library's own reader.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include "zaruziru/entities/records/curves.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

using test_support::fault_notes;
using test_support::write_and_read;

class NewDocumentVersions : public ::testing::TestWithParam<CadVersion> {};

TEST_P(NewDocumentVersions, EmptyDrawing) {
  Document d = Document::with_version(GetParam());
  const auto r = write_and_read(d);
  ASSERT_FALSE(r.bytes.empty());
  for (const auto& n : fault_notes(r)) ADD_FAILURE() << n;
  for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
  for (const auto& fault : test_support::verify_checksums(r.bytes)) ADD_FAILURE() << fault;
  EXPECT_EQ(r.document.version, GetParam());
  // Writing what was read gives the same bytes again.
  Document again = r.document;
  EXPECT_EQ(*write_dwg_bytes(again), *write_dwg_bytes(again));
  EXPECT_EQ(r.document.layers.size(), d.layers.size());
  EXPECT_EQ(r.document.objects.size(), d.objects.size());
}

// Code pages 31 and 39 are both "GB2312": a drawing read with 39 is saved with 39 (other programs decode
// its texts as code page 936 then), and a name changed since the read gives the name's own number.
TEST_P(NewDocumentVersions, TheCodePageNumberOfTheReadFileIsWrittenBack) {
  struct Case {
    std::string_view name;
    std::uint16_t number_read;
    std::uint16_t written;
  };
  for (const Case& c : {Case{"GB2312", 39, 39}, Case{"GB2312", 31, 31}, Case{"gb2312", 0, 31},
                        Case{"ANSI_1252", 39, 30}, Case{"ANSI_1251", 0, 29}}) {
    Document d = Document::with_version(GetParam());
    d.header.dwgcodepage = std::string(c.name);
    d.header.dwg_code_page_number = c.number_read;
    const auto r = write_and_read(d);
    EXPECT_EQ(r.document.header.dwg_code_page_number, c.written) << c.name << " read as " << c.number_read;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, NewDocumentVersions,
                         ::testing::Values(CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015,
                                           CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027,
                                           CadVersion::AC1032),
                         [](const auto& info) { return std::string(code_text(info.param)); });

TEST(NewDocumentRoundTrip, LinesAndCirclesAsAc1018) {
  Document d = Document::with_version(CadVersion::AC1018);
  Line line(Vector3{1, 2, 0}, Vector3{3, 5, 0});
  line.common.layer = "0";
  const Handle lh = *d.add_entity(line);
  const Handle ch = *d.add_entity(Circle(Vector3{4, 4, 1}, 2.5));
  const auto r = write_and_read(d);
  for (const auto& n : fault_notes(r)) ADD_FAILURE() << n;
  const Line* back = r.document.get_entity_as<Line>(lh);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->start, line.start);
  EXPECT_EQ(back->end, line.end);
  const Circle* circle = r.document.get_entity_as<Circle>(ch);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->radius, 2.5);
}

}  // namespace
}  // namespace zaruziru

namespace zaruziru {
namespace {

// Pages are compressed and encoded on the work pool: the file is the same whatever its threads.
TEST(NewDocumentRoundTrip, SameBytesOnOneThreadAndOnAllCores) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    for (int i = 0; i < 3000; ++i)
      (void)d.add_entity(Line(Vector3{static_cast<double>(i), 0, 0}, Vector3{static_cast<double>(i), 1.5, 0}));
    std::vector<std::uint8_t> one;
    {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      one = *write_dwg_bytes(d);
    }
    EXPECT_EQ(*write_dwg_bytes(d), one) << code_text(version);
  }
}

}  // namespace
}  // namespace zaruziru
