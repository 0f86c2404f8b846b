// Every DXF test drawing written (ASCII and binary alike: the handles are the same) holds no handle
// twice and none at or above the $HANDSEED it writes.
#include <gtest/gtest.h>

#include "writer_test_support.hpp"
#include "../support/written_handles.hpp"

namespace zaruziru {
namespace {

TEST(WrittenHandles, EveryTestDrawingWrittenHasEachHandleOnceBelowItsSeed) {
  std::size_t files = 0;
  for (const auto& trips : writer_test::test_drawings_round_tripped().read) {
    if (trips.bytes[0].empty()) continue;
    SCOPED_TRACE(trips.path.string());
    ++files;
    const auto written = test_support::dxf_written_handles(trips.bytes[0]);
    for (const std::string& fault : test_support::handle_faults(written)) ADD_FAILURE() << fault;
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace zaruziru
