// The records are decoded in parallel slices and committed in catalog order: the document, its notes
// and the read's counts are the same whatever the number of threads.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <filesystem>

#include "../support/test_drawings.hpp"
#include "document_fingerprint.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct Read {
  std::string fingerprint;
  ReadSummary summary;
};

Read read_with_threads(const fs::path& file, std::size_t threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  auto out = read_dwg_file(file);
  EXPECT_TRUE(out) << file;
  if (!out) return {};
  return Read{builder_test::fingerprint(out->document), out->summary};
}

TEST(DwgBuildThreads, OneThreadAndAllCoresGiveTheSameDocument) {
  if (!fs::exists(test_support::testdata())) GTEST_SKIP() << "no test drawings";
  const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
  for (const char* name : {"example_2000.dwg", "example_2018.dwg", "sample_2000.dwg", "2004/Surface.dwg"}) {
    const fs::path file = test_support::testdata() / "peer-a" / name;
    const Read one = read_with_threads(file, 1);
    const Read all = read_with_threads(file, cores);
    EXPECT_FALSE(one.fingerprint.empty()) << name;
    EXPECT_TRUE(one.fingerprint == all.fingerprint) << name;
    EXPECT_EQ(one.summary.counter2, all.summary.counter2) << name;
    EXPECT_EQ(one.summary.counter3, all.summary.counter3) << name;
    EXPECT_EQ(one.summary.entity_count, all.summary.entity_count) << name;
  }
}

}  // namespace
}  // namespace zaruziru
