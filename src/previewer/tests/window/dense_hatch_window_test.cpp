// A pattern hatch zoomed out until its lines lie closer than two pixels, in the real window: it is
// drawn in its own colour over the share of the pixels its lines would light, in its own draw order,
// so that the block under it still shows through the rest, as between its lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "previewer/qt/main_window.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class DenseHatchWindow : public ShellWindow {};

TEST_F(DenseHatchWindow, APatternTooDenseForTheScreenLightsTheShareItsLinesCover) {
  // The sample's ANSI31 hatch (white, 45 degrees, 63.5 units apart) over the meeting room's table
  // block, from (6200, 5200) to (11600, 7600); the table is drawn before the hatch.
  ShownDrawing shown(fs::path(VORN_SAMPLES_DIR) / "sample.dxf");
  ASSERT_FALSE(HasFailure());
  ShellRuntime& runtime = shown.runtime;
  pipeline::DrawingArea* area = shown.area;
  const auto settle = [&] { shown.settle(); };
  settle();
  const auto centre = screen_point(runtime, {8900, 6400, 0});
  ASSERT_TRUE(centre);
  const QPoint pointer(static_cast<int>((*centre)[0]), static_cast<int>((*centre)[1]));
  move_pointer_to(runtime, area, pointer);
  // Seven notches out, the pointer then taken off the hatch.
  turn_wheel(area, pointer, -7, 30ms);
  move_pointer_to(runtime, area, QPoint(10, 10));
  settle();

  const auto low = screen_point(runtime, {6200, 5200, 0});
  const auto high = screen_point(runtime, {11600, 7600, 0});
  ASSERT_TRUE(low && high);
  const double pixels_per_unit = ((*high)[0] - (*low)[0]) / 5400.0;
  const double spacing = 63.5 * pixels_per_unit;
  ASSERT_LT(spacing, 2.0) << "the lines are not yet too dense for the screen";
  const double expected = std::min(1.0, 1.0 / spacing);

  const QImage frame = shown_drawing(runtime);
  if (std::getenv("VORN_VIEW_DEBUG")) frame.save("dense_hatch.png");
  // Inside the hatch, three pixels clear of its outline: the share of white each pixel shows over
  // the background (the samples the fill lights), apart from the table's blue lines that show through.
  const QColor background = frame.pixelColor(frame.width() - 5, frame.height() / 2);
  std::size_t inside = 0, blue = 0;
  double lit = 0.0;
  for (int y = static_cast<int>((*high)[1]) + 3; y < static_cast<int>((*low)[1]) - 3; ++y)
    for (int x = static_cast<int>((*low)[0]) + 3; x < static_cast<int>((*high)[0]) - 3; ++x) {
      const QColor c = frame.pixelColor(x, y);
      if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60) {
        ++blue;
        continue;
      }
      ++inside;
      lit += (c.green() - background.green()) / (255.0 - background.green());
    }
  ASSERT_GT(inside, 500u);
  const double share = lit / static_cast<double>(inside);
  std::printf("lines %.2f px apart: %.2f of %zu pixels lit (lines would cover %.2f), %zu blue\n", spacing, share,
              inside, expected, blue);
  EXPECT_LT(share, 0.9) << "the hatch is drawn as an opaque block";
  EXPECT_NEAR(share, expected, 0.15);
  EXPECT_GT(blue, 20u) << "the table under the hatch does not show";
}

}  // namespace
}  // namespace vorn::previewer
