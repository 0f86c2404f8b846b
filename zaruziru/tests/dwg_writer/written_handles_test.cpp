// A drawing saved as DWG, in every version, gives each record of the file a handle of its own below
// the $HANDSEED it writes: the vertices, attributes, face records and SEQENDs that entities bring
// with them too, whether they keep the handles the drawing holds for them (they do) or are given
// fresh ones, and whatever seed the drawing stored. LibreDWG, where it is installed, reads each such
// record once under its handle.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "libredwg_runner.hpp"
#include "round_trip_support.hpp"
#include "../support/inner_record_drawings.hpp"
#include "../support/written_handles.hpp"

namespace zaruziru {
namespace {

using test_support::handle_faults;

constexpr CadVersion kVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                    CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

// The entity records an entity brings with it, and their owners: ATTRIB 2, SEQEND 6, INSERT 7, the
// vertices 10 to 14, the polylines 15, 16, 29 and 30.
bool sequence_record(std::string_view name) {
  for (const int type : {2, 6, 7, 10, 11, 12, 13, 14, 15, 16, 29, 30})
    if (name == fmt::format("type {}", type)) return true;
  return false;
}

// The lines of dwgread's report that speak of something duplicated. (It names an attribute field
// "keep_duplicate_records" in its complaints about the ATTRIB records of AC1024 and later files, the
// drawings of other programs too; those say nothing of handles.)
std::vector<std::string> duplicate_lines(const std::string& report) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < report.size()) {
    std::size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(at, end - at);
    if ((line.find("uplicate") != std::string::npos || line.find("UPLICATE") != std::string::npos) &&
        line.find("keep_duplicate_records") == std::string::npos)
      out.push_back(line);
    at = end + 1;
  }
  return out;
}

TEST(WrittenHandles, EveryRecordOfASavedDrawingHasAHandleOfItsOwnBelowTheSeed) {
  const test_support::LibreDwg libredwg;
  for (const auto& c : test_support::inner_record_drawings()) {
    for (const CadVersion version : kVersions) {
      SCOPED_TRACE(c.name + " as " + std::string(code_text(version)));
      const Document d = test_support::inner_record_drawing(c, version);
      DwgWriteReport report;
      const auto bytes = write_dwg_bytes(d, &report);
      ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
      const auto written = test_support::dwg_written_handles(*bytes);
      for (const std::string& fault : handle_faults(written)) ADD_FAILURE() << fault;
      std::set<Handle> sequence;
      for (const auto& [name, handle] : written.records)
        if (sequence_record(name)) sequence.insert(handle);
      EXPECT_GE(sequence.size(), 12u);
      // The records keep the handles the drawing holds for them.
      for (const Handle h : test_support::kept_inner_handles(d, false))
        EXPECT_TRUE(sequence.contains(h)) << fmt::format("0x{:X} not kept", h.value);

      if (!libredwg.found) continue;
      // LibreDWG reads the file without an error or a complaint of a handle given twice, and each
      // of the records once, under its handle.
      const auto said = libredwg.read_report(*bytes);
      ASSERT_TRUE(said.has_value()) << "dwgread failed";
      for (const std::string& line : duplicate_lines(*said)) ADD_FAILURE() << "dwgread: " << line;
      const std::string converted = libredwg.as_dxf(*bytes);
      ASSERT_FALSE(converted.empty()) << "LibreDWG did not convert the file";
      std::map<Handle, std::size_t> read;
      for (const auto& [name, handle] : test_support::dxf_written_handles(converted).records) ++read[handle];
      for (const Handle h : sequence) EXPECT_EQ(read[h], 1u) << fmt::format("0x{:X}", h.value);
    }
  }
  if (!libredwg.found) GTEST_SKIP() << "LibreDWG's dwg2dxf is not on the path";
}

}  // namespace
}  // namespace zaruziru
