// The DWG and the DXF file of the same drawing, saved by another program, give the same analysis
// report where both formats carry the same data: every figure but the path, the file size and the
// clock readings.

#include <gtest/gtest.h>

#include <string>

#include "bin/analysis_report.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::app {
namespace {

// The figures that do not depend on which file or clock gave them.
std::string format_free(AnalysisReport report) {
  report.path.clear();
  report.file_bytes = 0;
  report.elapsed_ms = 0;
  report.parse_ms = 0;
  report.cache_ms = 0;
  report.xref_ms = 0;
  return report_json(report);
}

class TwinReport : public testing::TestWithParam<const char*> {};

TEST_P(TwinReport, DwgAndDxfAgree) {
  const std::filesystem::path stem = zaruziru::test_support::testdata() / GetParam();
  const auto dwg = run_analysis(std::filesystem::path(stem).concat(".dwg"));
  const auto dxf = run_analysis(std::filesystem::path(stem).concat(".dxf"));
  ASSERT_TRUE(dwg) << dwg.error();
  ASSERT_TRUE(dxf) << dxf.error();
  EXPECT_GT(dwg->entity_count, 0u);
  EXPECT_EQ(format_free(*dwg), format_free(*dxf));
}

INSTANTIATE_TEST_SUITE_P(Twins, TwinReport,
                         testing::Values("peer-a/2000/entities-2d", "peer-a/2000/entities-3d", "peer-a/2000/PolyLine3D",
                                         "peer-a/2004/Surface", "peer-a/2004/material", "peer-a/2004/Underlay",
                                         "peer-a/2007/Arc", "peer-a/2007/Ellipse", "peer-a/2007/Polyline",
                                         "peer-a/2007/Text", "peer-a/2013/Constraints"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vorn::app
