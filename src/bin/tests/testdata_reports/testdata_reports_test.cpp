// Every drawing of the test drawings through the headless analysis: each one the readers open gives
// a report, and the report does not depend on the number of threads.

#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <filesystem>

#include "bin/analysis_report.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::app {
namespace {

namespace fs = std::filesystem;

// The drawings, big benchmark files left out.
std::vector<fs::path> drawings() {
  std::vector<fs::path> files = zaruziru::test_support::files_with_extension(".dxf");
  for (auto& p : zaruziru::test_support::files_with_extension(".dwg")) files.push_back(p);
  std::erase_if(files, [](const fs::path& p) { return p.parent_path().filename() == "bench"; });
  std::sort(files.begin(), files.end());
  return files;
}

// The report without its clock readings.
std::string timeless(AnalysisReport report) {
  report.elapsed_ms = 0;
  report.parse_ms = 0;
  report.cache_ms = 0;
  report.xref_ms = 0;
  return report_json(report);
}

class TestdataReport : public testing::TestWithParam<fs::path> {};

// One case per drawing, so that the shards of this program split the drawings between them.
TEST_P(TestdataReport, GivesAReportOrTheReadersText) {
  const fs::path& file = GetParam();
  auto report = run_analysis(file);
  if (!report) {
    // DWG versions before AC1012 are refused with the reader's text; a DXF file of another
    // interchange format, or one without a single record, fails with its own.
    EXPECT_FALSE(report.error().empty()) << file;
    return;
  }
  EXPECT_EQ(report->path, file.string());
  EXPECT_GT(report->file_bytes, 0u) << file;
}

INSTANTIATE_TEST_SUITE_P(Drawings, TestdataReport, testing::ValuesIn(drawings()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           std::string name = std::to_string(info.index) + "_" + info.param.stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(TestdataReports, MostDrawingsOpenAndOneThreadAndAllCoresAgree) {
  const auto files = drawings();
  ASSERT_GT(files.size(), 100u);
  std::size_t compared = 0;
  for (std::size_t i = 0; i < files.size(); i += 7) {
    auto all = run_analysis(files[i]);
    std::optional<std::string> one;
    {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      if (auto r = run_analysis(files[i])) one = timeless(*r);
    }
    if (!all) {
      EXPECT_FALSE(one.has_value()) << files[i];
      continue;
    }
    ASSERT_TRUE(one.has_value()) << files[i];
    EXPECT_EQ(timeless(*all), *one) << files[i];
    ++compared;
  }
  EXPECT_GT(compared, files.size() / 7 * 9 / 10);
}

}  // namespace
}  // namespace vorn::app
