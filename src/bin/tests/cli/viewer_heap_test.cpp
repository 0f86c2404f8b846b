// The viewer's choice of heap: prepared for large drawings only.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bin/viewer_heap.hpp"

namespace vorn::app {
namespace {

namespace fs = std::filesystem;

// The boundary is checked from both sides: one byte under kPreparedHeapFileBytes must answer
// false, and exactly that size must answer true.
TEST(ViewerHeap, OnlyADrawingFileOfTheThresholdSizeOrMoreGetsThePreparedHeap) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("vorn-viewer-heap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const struct {
    std::uintmax_t bytes;
    bool prepared;
  } cases[] = {{0, false}, {1 << 20, false}, {kPreparedHeapFileBytes - 1, false}, {kPreparedHeapFileBytes, true},
               {kPreparedHeapFileBytes + 4096, true}};
  for (const auto& c : cases) {
    const fs::path file = dir / ("drawing-" + std::to_string(c.bytes) + ".dxf");
    { std::ofstream(file, std::ios::binary); }
    // Growing the empty file sets its size without writing content, which is enough because the
    // decision reads the size and never opens the drawing.
    fs::resize_file(file, c.bytes);
    EXPECT_EQ(viewer_heap_pays_off(file.string()), c.prepared) << c.bytes;
  }
  EXPECT_FALSE(viewer_heap_pays_off(std::nullopt));
  EXPECT_FALSE(viewer_heap_pays_off((dir / "absent.dwg").string()));
  EXPECT_FALSE(viewer_heap_pays_off(dir.string()));  // a folder is no drawing
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::app
