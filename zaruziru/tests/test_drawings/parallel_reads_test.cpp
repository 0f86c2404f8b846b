// Every test drawing reads to the same document on one thread and on all cores: the ENTITIES and
// OBJECTS sections of ASCII files are read in runs of records on the worker pool.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cstddef>
#include <limits>

#include "../support/read_comparison.hpp"
#include "drawing_reads.hpp"
#include "io/file_bytes.hpp"

namespace zaruziru::drawing_tests {
namespace {

using test_support::read_differences;
using test_support::read_dxf_in_runs;

// The read as a drawing is opened: strictly, and once more recovering when that fails.
CadResult<DxfReadOutput> opened_in_runs(const fs::path& path, std::size_t run_bytes) {
  auto bytes = FileBytes::open(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto strict = read_dxf_in_runs((*bytes)->view(), run_bytes, {}, *bytes);
  if (strict) return strict;
  return read_dxf_in_runs((*bytes)->view(), run_bytes, DxfReaderOptions{std::nullopt, true}, *bytes);
}

TEST(TestDrawings, EveryDxfFileReadsAlikeOnOneThreadAndOnAllCores) {
  REQUIRE_TESTDATA();
  auto files = test_support::all_dxf_files();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.lexically_relative(testdata()).string());
    CadResult<DxfReadOutput> one_thread = [&] {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      return opened_in_runs(file, DxfSectionReader::kDefaultRecordRunBytes);
    }();
    // Default runs, and a run at every record where one may begin: the small drawings give many. The
    // read in default runs is the one the program keeps for its other checks of the drawing.
    {
      SCOPED_TRACE(DxfSectionReader::kDefaultRecordRunBytes);
      const DrawingRead& kept = read_drawing_once(file);
      EXPECT_EQ(read_differences(one_thread, kept.strict ? kept.strict : *kept.recovered), std::vector<std::string>{});
    }
    {
      SCOPED_TRACE(std::size_t{1});
      EXPECT_EQ(read_differences(one_thread, opened_in_runs(file, 1)), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace zaruziru::drawing_tests
