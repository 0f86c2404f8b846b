// A pattern hatch zoomed out until its lines lie closer than two pixels, in the real window: it is
// drawn in its own colour over the share of the pixels its lines would light, blended as translucent
// lines, in its own draw order, so that the block under it still shows through the rest, as between
// its lines, however far it is zoomed out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "previewer/qt/main_window.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class DenseHatchWindow : public ShellWindow {};

// The share of the pixels that one-pixel lines `spacing` pixels apart at 45 degrees light when each
// lights the part of a pixel it covers and the lines over a pixel blend as translucent lines do (what
// an independent renderer's antialiased lines give): the mean over pixels at every phase to the lines,
// each pixel's cover found from 24 x 24 points of its square.
double blended_line_share(double spacing) {
  constexpr int kPoints = 24, kPhases = 64;
  const double c = std::cos(M_PI / 4.0), s = std::sin(M_PI / 4.0);
  double total = 0.0;
  for (int phase = 0; phase < kPhases; ++phase) {
    // The pixel's corner, across the lines, a part of the spacing from a line.
    const double offset = spacing * (phase + 0.5) / kPhases;
    std::map<long, int> covered;
    for (int i = 0; i < kPoints; ++i)
      for (int j = 0; j < kPoints; ++j) {
        const double across = offset - (i + 0.5) / kPoints * s + (j + 0.5) / kPoints * c;
        const long first = static_cast<long>(std::ceil((across - 0.5) / spacing));
        for (long k = first; k * spacing <= across + 0.5; ++k) ++covered[k];
      }
    double unlit = 1.0;
    for (const auto& [line, points] : covered) unlit *= 1.0 - points / double(kPoints * kPoints);
    total += 1.0 - unlit;
  }
  return total / kPhases;
}

// Zoomed out until its lines lie closer than two pixels, and further (10 and 11 notches, where they
// lie closer than one), the hatch lights the share blended lines would, never the whole hatch, and
// the table under it shows through.
TEST_F(DenseHatchWindow, APatternTooDenseForTheScreenLightsTheShareItsLinesCover) {
  // The sample's ANSI31 hatch (white, 45 degrees, 63.5 units apart) over the meeting room's table
  // block, from (6200, 5200) to (11600, 7600); the table is drawn before the hatch.
  // The cases' failures so far, so that one case's failures do not stop the next.
  const auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
  for (const int notches : {7, 10, 11}) {
    SCOPED_TRACE(notches);
    const int failed_before = failures();
    ShownDrawing shown(fs::path(VORN_SAMPLES_DIR) / "sample.dxf");
    ASSERT_EQ(failures(), failed_before) << "the drawing was not shown";
    ShellRuntime& runtime = shown.runtime;
    pipeline::DrawingArea* area = shown.area;
    shown.settle();
    const auto centre = screen_point(runtime, {8900, 6400, 0});
    ASSERT_TRUE(centre);
    const QPoint pointer(static_cast<int>((*centre)[0]), static_cast<int>((*centre)[1]));
    move_pointer_to(runtime, area, pointer);
    turn_wheel_at_pointer(runtime, area, pointer, -notches, 30ms);
    // The pointer then taken off the hatch.
    move_pointer_to(runtime, area, QPoint(10, 10));
    shown.settle();

    const auto low = screen_point(runtime, {6200, 5200, 0});
    const auto high = screen_point(runtime, {11600, 7600, 0});
    ASSERT_TRUE(low && high);
    const double pixels_per_unit = ((*high)[0] - (*low)[0]) / 5400.0;
    const double spacing = 63.5 * pixels_per_unit;
    ASSERT_LT(spacing, 2.0) << "the lines are not yet too dense for the screen";
    const double expected = blended_line_share(spacing);

    const QImage frame = uncovered_drawing(runtime);
    if (std::getenv("VORN_VIEW_DEBUG")) frame.save(QString("dense_hatch_%1.png").arg(notches));
    // Inside the hatch, three pixels clear of its outline: the share of white each pixel shows over
    // the background (the samples the fill lights), apart from the table's lines that show through,
    // bluer than white.
    const QColor background = frame.pixelColor(frame.width() - 5, frame.height() / 2);
    std::size_t inside = 0, blue = 0;
    double lit = 0.0;
    for (int y = static_cast<int>((*high)[1]) + 3; y < static_cast<int>((*low)[1]) - 3; ++y)
      for (int x = static_cast<int>((*low)[0]) + 3; x < static_cast<int>((*high)[0]) - 3; ++x) {
        const QColor c = frame.pixelColor(x, y);
        if (c.blue() > c.red() + 30 && c.blue() > c.green() + 30) {
          ++blue;
          continue;
        }
        ++inside;
        lit += (c.green() - background.green()) / (255.0 - background.green());
      }
    ASSERT_GT(inside, 300u);
    const double share = lit / static_cast<double>(inside);
    std::printf("%d notches out, lines %.2f px apart: %.2f of %zu pixels lit (blended lines would light %.2f), "
                "%zu blue\n",
                notches, spacing, share, inside, expected, blue);
    EXPECT_LT(share, 0.97) << "the hatch is drawn as an opaque block";
    EXPECT_NEAR(share, expected, 0.06);
    EXPECT_GT(blue, 10u) << "the table under the hatch does not show";
  }
}

}  // namespace
}  // namespace vorn::previewer
