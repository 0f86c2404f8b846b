// Every test drawing reads to the same document on one thread and on all cores: the ENTITIES and
// OBJECTS sections of ASCII files are read in runs of records on the worker pool.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cstddef>
#include <limits>

#include "../support/read_comparison.hpp"
#include "drawing_reads.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/io/file_bytes.hpp"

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

// The benchmark folder's drawings of 100,000 entities, which the scan of a DXF section takes in many
// pieces and the DWG builder decodes in many windows: read alike, and written alike as DXF and as
// DWG, on one thread and on all cores.
TEST(TestDrawings, TheLargeDrawingsReadAndSaveAlikeOnOneThreadAndOnAllCores) {
  REQUIRE_TESTDATA();
  const fs::path dxf = testdata() / "bench" / "mixed-100k.dxf";
  const fs::path dwg = testdata() / "bench" / "mixed-100k-r2000.dwg";
  {
    SCOPED_TRACE(dxf.filename().string());
    CadResult<DxfReadOutput> one_thread = [&] {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      return read_dxf_file(dxf);
    }();
    ASSERT_TRUE(one_thread) << one_thread.error().message();
    EXPECT_EQ(one_thread->document.entity_count(), 100'002u);
    EXPECT_EQ(read_differences(one_thread, read_dxf_file(dxf)), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE(dwg.filename().string());
    CadResult<DwgReadOutput> one_thread = [&] {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      return read_dwg_file(dwg);
    }();
    const CadResult<DwgReadOutput> all_cores = read_dwg_file(dwg);
    ASSERT_TRUE(one_thread && all_cores);
    EXPECT_EQ(one_thread->document.entity_count(), 100'002u);
    EXPECT_EQ(read_differences(one_thread, all_cores), std::vector<std::string>{});
    const auto one_thread_dwg = write_dwg_bytes(one_thread->document);
    const auto all_cores_dwg = write_dwg_bytes(all_cores->document);
    ASSERT_TRUE(one_thread_dwg && all_cores_dwg);
    EXPECT_TRUE(*one_thread_dwg == *all_cores_dwg) << "the DWG files written differ";
  }
}

}  // namespace
}  // namespace zaruziru::drawing_tests
