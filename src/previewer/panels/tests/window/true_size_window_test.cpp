// True size on the glass: a drawing opened in the real window, the calibration of a 286 mm screen
// of 1080 pixels applied, and the drawn line measured in the pixels read back from the drawing area.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <fmt/format.h>

#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QTest::qWait(10);
  }
  return true;
}

// One horizontal LINE of `length` drawing units from (x, y) in a drawing of the given units, of the
// thinnest weight: the viewer shows line weights, and a wider line's round ends would lengthen the run.
fs::path line_drawing(const fs::path& folder, int insunits, double x, double y, double length) {
  const fs::path file = folder / ("line-" + std::to_string(insunits) + ".dxf");
  std::ofstream out(file, std::ios::binary);
  out << fmt::format(
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n{}\n0\nENDSEC\n0\nSECTION\n2\n"
      "ENTITIES\n0\nLINE\n5\n2A\n8\n0\n62\n2\n370\n0\n10\n{}\n20\n{}\n30\n0.0\n11\n{}\n21\n{}\n31\n0.0\n0\nENDSEC\n"
      "0\nEOF\n",
      insunits, x, y, x + length, y);
  return file;
}

// The distance between the outermost pixels unlike the background on one row, in the lower half of the picture
// (the view cube keeps to the top).
int widest_run(const QImage& image) {
  const QRgb background = image.pixel(image.width() / 2, 2);
  const auto differs = [&](QRgb p) {
    return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
               std::abs(qBlue(p) - qBlue(background)) > 60;
  };
  int best = 0;
  for (int y = image.height() / 2; y < image.height(); ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
      if (!differs(image.pixel(x, y))) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) best = std::max(best, last - first);
  }
  return best;
}

// Waits until the drawn line has the same width in frames grabbed 200 ms apart.
bool wait_for_steady_frame(ShellRuntime& runtime) {
  int last = -1;
  return wait_until(
      [&] {
        QTest::qWait(200);
        const int width = widest_run(runtime.window()->drawing_area()->grabFramebuffer());
        const bool steady = width > 0 && width == last;
        last = width;
        return steady;
      },
      30s);
}

class TrueSizeWindow : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  void SetUp() override {
    if (!enter_test_folder("vorn-true-size-", "home"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

struct TrueSizeCase {
  int insunits;
  double x, y, length;
  double expected_pixels;
};

TEST_F(TrueSizeWindow, OneMillimetreOfDrawingIsOneMillimetreOfGlass) {
  const TrueSizeCase cases[] = {{4, 10.0, 20.0, 100.0, 377.6}, {1, 0.4, 0.8, 4.0, 383.7}};
  for (const TrueSizeCase& c : cases) {
    DisplayCalibration settings;
    settings.start_fullscreen = false;
    settings.language = "en";
    settings.monitor_height_mm = 286.0;
    settings.vertical_pixels = 1080.0;
    settings.correction = 1.0;
    ShellRuntime runtime(std::nullopt, settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    runtime.post(message::OpenPath{line_drawing(folder_, c.insunits, c.x, c.y, c.length)});
    ASSERT_TRUE(wait_until(
        [&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 30s))
        << "the drawing did not load";
    // The first frames after a load fit the drawing to the window; on a busy machine they come late, and
    // a calibration applied before them would be measured in a fitted frame.
    ASSERT_TRUE(wait_for_steady_frame(runtime)) << "the first frames of the drawing did not settle";
    runtime.deliver(message::ApplyCalibration{runtime.window()->area_size(), 1.0f, false});
    ASSERT_TRUE(runtime.state().status_text.has_value());
    ASSERT_TRUE(wait_for_steady_frame(runtime)) << "the calibrated frames did not settle";
    const QImage frame = runtime.window()->drawing_area()->grabFramebuffer();
    ASSERT_FALSE(frame.isNull());
    if (c.insunits == 4) frame.save(QString::fromStdString((fs::temp_directory_path() / "vorn-true-size.png").string()));
    const int measured = widest_run(frame);
    EXPECT_NEAR(measured, c.expected_pixels, 1.0) << "INSUNITS " << c.insunits << ": " << *runtime.state().status_text;
  }
}

}  // namespace
}  // namespace vorn::previewer
