// The start-up splash's size by screen density and where its block stands after a number of ticks.
#include <gtest/gtest.h>

#include "previewer/panels/splash/splash_layout.hpp"

namespace vorn::previewer::panels {
namespace {

TEST(SplashLayout, SizeByDensity) {
  const std::pair<double, SplashSize> cases[] = {
      {96.0, {400, 132}}, {72.0, {400, 132}}, {96.9, {400, 132}}, {144.0, {600, 198}}, {192.0, {800, 264}}};
  for (const auto& [dpi, size] : cases) EXPECT_EQ(splash_size(dpi), size) << dpi;
}

TEST(SplashLayout, BlockTravelsAlongTheTrackAndBack) {
  const SplashPicture start = splash_picture(400, 132, 0);
  EXPECT_EQ(start.font_pixels, 20);
  EXPECT_EQ(start.text, (SplashRect{20, 24, 380, 58}));
  EXPECT_EQ(start.track, (SplashRect{40, 92, 360, 98}));
  EXPECT_EQ(start.block, (SplashRect{40, 90, 100, 100}));
  // After 100 ticks the block touches the track's right end; after 200 it is back.
  EXPECT_EQ(splash_picture(400, 132, 100).block.right, start.track.right);
  EXPECT_EQ(splash_picture(400, 132, 200).block, start.block);
  EXPECT_EQ(splash_picture(400, 132, 150).block.left, 40 + 260 / 2);
  // Scaled twice as large.
  EXPECT_EQ(splash_picture(800, 264, 100).block, (SplashRect{600, 180, 720, 200}));
  // A client area too small to paint is taken as one pixel.
  EXPECT_EQ(splash_picture(0, 0, 0).track.left, 0);
}

}  // namespace
}  // namespace vorn::previewer::panels
