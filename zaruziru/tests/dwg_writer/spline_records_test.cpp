// SPLINE records as the drawings of other programs hold them.
#include <fstream>
#include <map>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace spline_records_test {

constexpr std::uint16_t kSplineRecord = 36;

// The data bits after the common entity data of each SPLINE record of a file, by handle.
std::map<Handle, std::vector<bool>> spline_bits(const std::filesystem::path& path) {
  std::map<Handle, std::vector<bool>> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || frame->type_code != kSplineRecord) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_entity_data(section, frame->type_code);
    std::vector<bool>& bits = out[handle];
    while (r.data.position() < r.data_end) bits.push_back(r.data.read_bit());
  }
  return out;
}

std::map<Handle, std::vector<bool>> written_spline_bits(std::span<const std::uint8_t> bytes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-splines.dwg");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto bits = spline_bits(path);
  std::filesystem::remove(path);
  return bits;
}

// From AC1027 the flags say whether a spline is given by fit points, and the files write 1 where
// the older scenario number was, for the fit form too: fit-point splines of other programs'
// AC1027 and AC1032 drawings, and an AC1024 one (which says 2), saved in their own version, are
// the records they were.
TEST(SplineRecords, FitPointSplinesAsOtherProgramsFilesHoldThem) {
  std::size_t compared = 0;
  for (const char* name : {"2010/Spline.dwg", "2013/Spline.dwg", "2018/Spline.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(name);
    const auto real_path = test_support::testdata() / "peer-a" / name;
    const auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    const auto r = test_support::write_and_read(real->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto theirs = spline_bits(real_path);
    const auto ours = written_spline_bits(r.bytes);
    EXPECT_GE(theirs.size(), 1u);
    for (const auto& [handle, bits] : theirs) {
      SCOPED_TRACE(handle.value);
      const auto it = ours.find(handle);
      ASSERT_NE(it, ours.end());
      EXPECT_TRUE(it->second == bits);
      ++compared;
    }
  }
  EXPECT_GE(compared, 5u);
}

// The fit-point form before AC1027 has no closed flag: a closed spline and an open one whose fit
// points end where they start with one tangent at both ends leave the same record there, and both
// read back open. From AC1027 the flag says which it is.
TEST(SplineRecords, FitPointSplinesAreClosedOnlyWhereTheFileSaysSo) {
  struct Case {
    const char* name;
    bool closed;
    Vector3 last_fit_point;
    Vector3 end_tangent;
  };
  const Vector3 tangent{-0.96, 0.28, 0};
  const Case cases[] = {
      {"closed", true, {0, 0, 0}, tangent},
      {"open, ends meet with one tangent", false, {0, 0, 0}, tangent},
      {"open, ends apart", false, {30, 5, 0}, tangent},
      {"open, ends meet at a corner", false, {0, 0, 0}, {0.28, 0.96, 0}},
      {"open, ends meet without tangents", false, {0, 0, 0}, {0, 0, 0}},
  };
  for (const CadVersion version : {CadVersion::AC1012, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024,
                                   CadVersion::AC1027, CadVersion::AC1032})
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{}: {}", code_text(version), c.name));
      Document d = Document::with_version(version);
      Spline spline;
      spline.fit_points = {{0, 0, 0}, {0, 20, 0}, {20, 20, 0}, {20, 0, 0}, c.last_fit_point};
      spline.start_tangent = c.end_tangent == Vector3{} ? Vector3{} : tangent;
      spline.end_tangent = c.end_tangent;
      spline.closed = c.closed;
      spline.periodic = c.closed;
      const Handle h = *d.add_entity(spline);
      const auto r = test_support::write_and_read(d);
      const Spline* back = r.document.get_entity_as<Spline>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->fit_points.size(), 5u);
      EXPECT_EQ(back->closed, version >= CadVersion::AC1027 && c.closed);
    }
}

}  // namespace spline_records_test
}  // namespace zaruziru
