// SPLINE records as the drawings of other programs hold them.
#include <fstream>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>

#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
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

}  // namespace spline_records_test
}  // namespace zaruziru
