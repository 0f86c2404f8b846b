// Panning in the real window: each step of a middle-button drag moves the picture before it and
// draws only what the step uncovered, and the frame on screen shows what a full draw of the same view
// shows; an edit after a pan is drawn in full.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include <QImage>
#include <QTest>

#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The drawn part of a frame: the pixels that differ from its most common colour, the background.
std::vector<bool> drawing_mask(const QImage& frame) {
  const QImage image = frame.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, std::size_t> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  QRgb background = 0;
  std::size_t most = 0;
  for (const auto& [colour, n] : counts) {
    if (n <= most) continue;
    most = n;
    background = colour;
  }
  std::vector<bool> mask;
  mask.reserve(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) mask.push_back(image.pixel(x, y) != background);
  return mask;
}

double mask_iou(const QImage& a, const QImage& b) {
  const std::vector<bool> ma = drawing_mask(a), mb = drawing_mask(b);
  if (ma.size() != mb.size()) return 0.0;
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i < ma.size(); ++i) {
    both += ma[i] && mb[i] ? 1 : 0;
    either += ma[i] || mb[i] ? 1 : 0;
  }
  return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

std::uint64_t pan_frames(MainWindow* window) {
  pipeline::ViewerRenderer* renderer = window->drawing_area()->renderer();
  std::uint64_t n = 0;
  for (std::size_t s = 0; renderer && s < renderer->slot_count(); ++s)
    if (const pipeline::ViewerPipelines* record = renderer->slot(s)) n += record->pan_frames;
  return n;
}

class PanReuseWindow : public ShellWindow {
 protected:
  void TearDown() override {
    ::unsetenv("VQS_PAN_REUSE");
    EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors";
    ShellWindow::TearDown();
  }

  void open(ShellRuntime& runtime) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 600s));
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
    runtime.one_to_one_window()->close();
    ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
    runtime.window()->activateWindow();
    QObject::connect(runtime.window()->drawing_area(), &pipeline::DrawingArea::frame_done,
                     [this](std::uint64_t, bool drawn) { drawn_frames_ += drawn ? 1 : 0; });
    settle(runtime);
  }

  // Waits until the area has put no drawn frame on screen for a while, then reads its picture.
  QImage settle(ShellRuntime& runtime) {
    std::uint64_t seen = drawn_frames_;
    const auto end = std::chrono::steady_clock::now() + 120s;
    do {
      seen = drawn_frames_;
      QTest::qWait(400);
    } while (drawn_frames_ != seen && std::chrono::steady_clock::now() < end);
    return runtime.window()->drawing_area()->grabFramebuffer();
  }

  // Moves the pointer there with the middle button held and reads the frame that shows the move.
  QImage pan_to(ShellRuntime& runtime, QPoint point) {
    const std::uint64_t before = drawn_frames_;
    move_pointer_to(runtime, runtime.window()->drawing_area(), point);
    EXPECT_TRUE(wait_for([&] { return drawn_frames_ > before; }, 120s)) << "no frame showed the pan";
    return settle(runtime);
  }

  std::uint64_t drawn_frames_ = 0;
};

struct PanCase {
  const char* file;
  // Pointer steps from the middle of the area, in widget pixels.
  std::vector<std::array<int, 2>> steps;
};

const fs::path kTestdata = VORN_TESTDATA_DIR;

TEST_F(PanReuseWindow, EachPanStepShowsTheFullDrawsPicture) {
  const PanCase cases[] = {
      {"peer-b/hatches_2.dxf", {{37, 23}, {-61, 15}, {90, -41}, {-12, -70}, {140, 3}}},
      {"peer-b/text.dxf", {{-45, 12}, {80, 31}, {-7, -66}, {120, -9}}},
      {"bench/mixed-100k.dxf", {{150, 60}, {-95, 34}, {22, -120}}},
  };
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.file);
    ShellRuntime runtime(kTestdata / c.file, windowed_settings());
    open(runtime);
    if (HasFatalFailure()) return;
    MainWindow* window = runtime.window();
    QWidget* area = window->drawing_area();
    QPoint at(area->width() / 2, area->height() / 2);
    move_pointer_to(runtime, area, at);
    const QImage start = settle(runtime);
    QTest::mousePress(area, Qt::MiddleButton, {}, at);
    settle(runtime);
    QImage last;
    for (const auto& [dx, dy] : c.steps) {
      const std::uint64_t moved = pan_frames(window);
      at += QPoint(dx, dy);
      last = pan_to(runtime, at);
      EXPECT_EQ(pan_frames(window), moved + 1) << "the step " << dx << "," << dy << " drew in full";
    }
    EXPECT_NE(last, start) << "the drag did not move the drawing";
    EXPECT_LT(mask_iou(last, start), 0.98) << "the drag did not move the drawing";

    // The same view drawn in full: a step there and back with the reuse off.
    ::setenv("VQS_PAN_REUSE", "0", 1);
    const std::uint64_t moved = pan_frames(window);
    pan_to(runtime, at + QPoint(1, 0));
    const QImage full = pan_to(runtime, at);
    EXPECT_EQ(pan_frames(window), moved) << "the full draw moved the picture";
    ::unsetenv("VQS_PAN_REUSE");
    QTest::mouseRelease(area, Qt::MiddleButton, {}, at);
    const double iou = mask_iou(last, full);
    std::printf("%s: iou=%.4f after %zu steps\n", c.file, iou, c.steps.size());
    if (iou < 0.98 || std::getenv("VORN_VIEW_DEBUG")) {
      last.save(QString::fromStdString((fs::current_path() / (fs::path(c.file).stem().string() + ".panned.png")).string()));
      full.save(QString::fromStdString((fs::current_path() / (fs::path(c.file).stem().string() + ".full.png")).string()));
    }
    EXPECT_GE(iou, 0.98);
    EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors";
  }
}

TEST_F(PanReuseWindow, AnEditAfterAPanIsDrawnInFull) {
  ShellRuntime runtime(kTestdata / "peer-b/hatches_2.dxf", windowed_settings());
  open(runtime);
  MainWindow* window = runtime.window();
  QWidget* area = window->drawing_area();
  QPoint at(area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, at);
  settle(runtime);
  QTest::mousePress(area, Qt::MiddleButton, {}, at);
  settle(runtime);
  const std::uint64_t moved = pan_frames(window);
  for (const QPoint step : {QPoint(41, 17), QPoint(-23, 38)}) {
    at += step;
    pan_to(runtime, at);
  }
  ASSERT_EQ(pan_frames(window), moved + 2) << "the pan drew in full";
  QTest::mouseRelease(area, Qt::MiddleButton, {}, at);
  const QImage panned = settle(runtime);

  // A window over the middle of the area selects what it touches; e, Enter erases it.
  const std::size_t entities = runtime.state().scene->document.entity_count();
  const std::uint64_t before_edit = pan_frames(window);
  drag_pointer(runtime, area, QPoint(area->width() * 3 / 5, area->height() * 3 / 5),
               QPoint(area->width() * 2 / 5, area->height() * 2 / 5));
  ASSERT_FALSE(runtime.state().scene->selected_handles.empty());
  press_key(runtime, Qt::Key_E);
  press_key(runtime, Qt::Key_Return);
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->document.entity_count() < entities; }, 10s));
  const QImage edited = settle(runtime);
  EXPECT_EQ(pan_frames(window), before_edit);
  EXPECT_LT(mask_iou(edited, panned), 0.999) << "the erased entities are still shown";

  ::setenv("VQS_PAN_REUSE", "0", 1);
  move_pointer_to(runtime, area, at);
  QTest::mousePress(area, Qt::MiddleButton, {}, at);
  settle(runtime);
  pan_to(runtime, at + QPoint(0, 1));
  const QImage full = pan_to(runtime, at);
  QTest::mouseRelease(area, Qt::MiddleButton, {}, at);
  const double iou = mask_iou(edited, full);
  std::printf("edit after pan: iou=%.4f\n", iou);
  EXPECT_GE(iou, 0.98);
}

}  // namespace
}  // namespace vorn::previewer
