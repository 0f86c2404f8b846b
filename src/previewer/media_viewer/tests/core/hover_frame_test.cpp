#include <gtest/gtest.h>

#include "previewer/media_viewer/hover_frame.hpp"

namespace vorn::previewer::media {
namespace {

TEST(HoverFrame, TheFrameFollowsThePointerAndStaysWhileTheWindowIsMoved) {
  struct Case {
    bool inside, framed, interacting;
    std::optional<bool> change;
  };
  const Case cases[] = {
      {true, false, false, true},          // the pointer arrives: the frame comes
      {true, true, false, std::nullopt},   // and stays while it is there
      {true, false, true, true},
      {true, true, true, std::nullopt},
      {false, true, false, false},         // the pointer left: the frame goes
      {false, false, false, std::nullopt},
      {false, true, true, std::nullopt},   // unless a move or resize goes on
      {false, false, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hover_frame_change(c.inside, c.framed, c.interacting), c.change)
        << c.inside << c.framed << c.interacting;
}

TEST(HoverFrame, InsideIncludesTheLeftAndTopEdgesOnly) {
  EXPECT_TRUE(point_inside(10, 20, 10, 20, 100, 50));
  EXPECT_TRUE(point_inside(109, 69, 10, 20, 100, 50));
  EXPECT_FALSE(point_inside(110, 30, 10, 20, 100, 50));
  EXPECT_FALSE(point_inside(50, 70, 10, 20, 100, 50));
  EXPECT_FALSE(point_inside(9, 30, 10, 20, 100, 50));
}

}  // namespace
}  // namespace vorn::previewer::media
