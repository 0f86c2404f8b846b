// Panning and hovering in the real window: each step of a middle-button drag moves the picture
// before it and draws only what the step uncovered, and the frame on screen shows what a full draw
// of the same view shows; an edit after a pan is drawn in full. A rest of the pointer over an entity
// draws its highlight alone over the kept scene, pixel for pixel what a full draw shows. Frames that
// neither pan nor highlight give the kept pictures back, and so does a still view without highlights.
// A hovered mesh drawn as its edges shows them in the colour of a hovered line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "previewer/edit_ops/entity_pick.hpp"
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

// A count the viewports' records keep, summed over the records.
std::uint64_t record_count(MainWindow* window, std::uint64_t pipeline::ViewerPipelines::*count) {
  pipeline::ViewerRenderer* renderer = window->drawing_area()->renderer();
  std::uint64_t n = 0;
  for (std::size_t s = 0; renderer && s < renderer->slot_count(); ++s)
    if (const pipeline::ViewerPipelines* record = renderer->slot(s)) n += record->*count;
  return n;
}

// Frames that moved the picture before them, and frames that drew only their highlights.
std::uint64_t pan_frames(MainWindow* window) { return record_count(window, &pipeline::ViewerPipelines::pan_frames); }
std::uint64_t highlight_frames(MainWindow* window) {
  return record_count(window, &pipeline::ViewerPipelines::highlight_frames);
}

// The records that hold a texture of the kind.
std::size_t records_holding(MainWindow* window, gpu::TextureRef pipeline::ViewerPipelines::*texture) {
  pipeline::ViewerRenderer* renderer = window->drawing_area()->renderer();
  std::size_t n = 0;
  for (std::size_t s = 0; renderer && s < renderer->slot_count(); ++s)
    if (const pipeline::ViewerPipelines* record = renderer->slot(s)) n += (record->*texture) ? 1 : 0;
  return n;
}

class PanReuseWindow : public ShellWindow {
 protected:
  void TearDown() override {
    ::unsetenv("VQS_PAN_REUSE");
    ::unsetenv("VQS_HIGHLIGHT_REUSE");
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

  // Rests the pointer at the point until something comes under it (or, without `focus`, nothing
  // does) and reads the frame that shows it.
  QImage hover_at(ShellRuntime& runtime, QPoint point, bool focus) {
    move_pointer_to(runtime, runtime.window()->drawing_area(), point);
    EXPECT_TRUE(wait_for([&] { return runtime.state().scene->focus_handle.has_value() == focus; }, 60s))
        << (focus ? "nothing came under the pointer" : "the hover stayed");
    return settle(runtime);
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

// The drawn pixel nearest the middle of the frame, in widget pixels (the frame's pixels are the
// widget's under the test display).
QPoint drawn_point_near_middle(const QImage& frame) {
  const std::vector<bool> mask = drawing_mask(frame);
  const int w = frame.width(), h = frame.height();
  QPoint best(-1, -1);
  long long nearest = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!mask[static_cast<std::size_t>(y) * w + x]) continue;
      const long long d = 1LL * (x - w / 2) * (x - w / 2) + 1LL * (y - h / 2) * (y - h / 2);
      if (nearest < 0 || d < nearest) {
        nearest = d;
        best = QPoint(x, y);
      }
    }
  return best;
}

// A point of the frame with nothing drawn within 20 pixels, away from the window's edges.
QPoint empty_point(const QImage& frame) {
  const std::vector<bool> mask = drawing_mask(frame);
  const int w = frame.width(), h = frame.height(), reach = 20;
  for (int y = 60; y + 60 < h; y += 40)
    for (int x = 60; x + 60 < w; x += 40) {
      bool empty = true;
      for (int dy = -reach; dy <= reach && empty; ++dy)
        for (int dx = -reach; dx <= reach && empty; ++dx)
          empty = !mask[static_cast<std::size_t>(y + dy) * w + (x + dx)];
      if (empty) return QPoint(x, y);
    }
  return QPoint(-1, -1);
}

TEST_F(PanReuseWindow, AHoverDrawsItsHighlightOverTheKeptSceneAsAFullDrawWould) {
  for (const char* file : {"peer-b/hatches_2.dxf", "bench/mixed-100k.dxf"}) {
    SCOPED_TRACE(file);
    ShellRuntime runtime(kTestdata / file, windowed_settings());
    open(runtime);
    if (HasFatalFailure()) return;
    MainWindow* window = runtime.window();
    QWidget* area = window->drawing_area();
    const QImage opened = settle(runtime);
    ASSERT_EQ(opened.size(), area->size() * area->devicePixelRatio());
    const QPoint away = empty_point(opened), over = drawn_point_near_middle(opened);
    ASSERT_GE(away.x(), 0) << "no empty part";
    ASSERT_GE(over.x(), 0) << "nothing drawn";
    move_pointer_to(runtime, area, away);
    const QImage start = settle(runtime);

    const std::uint64_t before = highlight_frames(window);
    const QImage hovered = hover_at(runtime, over, true);
    EXPECT_EQ(highlight_frames(window), before + 1) << "the hover drew the whole scene";
    EXPECT_NE(hovered, start) << "the hover showed no highlight";
    const QImage left = hover_at(runtime, away, false);
    EXPECT_EQ(highlight_frames(window), before + 2) << "leaving the entity drew the whole scene";
    EXPECT_EQ(left, start) << "the highlight stayed on screen";

    // The same hover drawn in full.
    ::setenv("VQS_HIGHLIGHT_REUSE", "0", 1);
    const QImage full = hover_at(runtime, over, true);
    EXPECT_EQ(highlight_frames(window), before + 2) << "the full draw drew the highlight alone";
    ::unsetenv("VQS_HIGHLIGHT_REUSE");
    if (hovered != full || std::getenv("VORN_VIEW_DEBUG")) {
      hovered.save(QString::fromStdString((fs::current_path() / (fs::path(file).stem().string() + ".hovered.png")).string()));
      full.save(QString::fromStdString((fs::current_path() / (fs::path(file).stem().string() + ".hovered-full.png")).string()));
    }
    EXPECT_EQ(hovered, full) << "the highlight over the kept scene differs from the full draw";

    // A selection drawn in full keeps the scene under its highlight: clearing it draws the scene
    // back as the full draw showed it before the selection.
    move_pointer_to(runtime, area, away);
    QWheelEvent wheel(QPointF(away), QPointF(area->mapToGlobal(away)), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    const QImage zoomed = settle(runtime);
    EXPECT_NE(zoomed, start) << "the wheel did not zoom";
    ::setenv("VQS_HIGHLIGHT_REUSE", "0", 1);
    drag_pointer(runtime, area, QPoint(area->width() * 3 / 5, area->height() * 3 / 5),
                 QPoint(area->width() * 2 / 5, area->height() * 2 / 5));
    ASSERT_FALSE(runtime.state().scene->selected_handles.empty()) << "the window selected nothing";
    move_pointer_to(runtime, area, away);
    const QImage selected = settle(runtime);
    EXPECT_NE(selected, zoomed) << "the selection showed no highlight";
    ::unsetenv("VQS_HIGHLIGHT_REUSE");
    // A selected fill is drawn in the selection colour by the scene itself: its end redraws the scene.
    const scene::Scene& drawing = *runtime.state().scene;
    const bool fill_selected = std::any_of(drawing.selected_handles.begin(), drawing.selected_handles.end(),
                                           [&](zaruziru::Handle h) { return drawing.fill_models.contains(h); });
    const std::uint64_t selected_frames = highlight_frames(window);
    press_key(runtime, Qt::Key_Escape);
    ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
    const QImage cleared = settle(runtime);
    EXPECT_EQ(highlight_frames(window), selected_frames + (fill_selected ? 0 : 1))
        << (fill_selected ? "the selected fills kept their colour" : "clearing the selection drew the whole scene");
    EXPECT_EQ(cleared, zoomed) << "the scene kept under the selection differs from its full draw";
    EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors";
  }
}

// The picture a pan kept and the scene samples a hover kept go back once frames stop using them;
// the next hover makes its samples again and shows what a full draw shows.
TEST_F(PanReuseWindow, FramesThatNeitherPanNorHighlightGiveTheKeptPicturesBack) {
  ShellRuntime runtime(kTestdata / "peer-b/hatches_2.dxf", windowed_settings());
  open(runtime);
  if (HasFatalFailure()) return;
  MainWindow* window = runtime.window();
  QWidget* area = window->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  move_pointer_to(runtime, area, middle);
  settle(runtime);
  QTest::mousePress(area, Qt::MiddleButton, {}, middle);
  const std::uint64_t moved = pan_frames(window);
  pan_to(runtime, middle + QPoint(30, 10));
  QTest::mouseRelease(area, Qt::MiddleButton, {}, middle + QPoint(30, 10));
  ASSERT_EQ(pan_frames(window), moved + 1) << "the pan drew in full";
  const QImage panned = settle(runtime);
  const QPoint away = empty_point(panned), over = drawn_point_near_middle(panned);
  ASSERT_GE(away.x(), 0) << "no empty part";
  ASSERT_GE(over.x(), 0) << "nothing drawn";
  hover_at(runtime, away, false);
  hover_at(runtime, over, true);
  hover_at(runtime, away, false);
  ASSERT_EQ(records_holding(window, &pipeline::ViewerPipelines::kept_texture), 1u);
  ASSERT_EQ(records_holding(window, &pipeline::ViewerPipelines::scene_samples_texture), 1u);

  // Wheel notches in and out about the empty point: frames that neither pan nor highlight.
  for (int notch = 0; notch < 12; ++notch) {
    const QPoint delta(0, notch % 2 == 0 ? 120 : -120);
    QWheelEvent wheel(QPointF(away), QPointF(area->mapToGlobal(away)), QPoint(0, 0), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    settle(runtime);
  }
  EXPECT_EQ(records_holding(window, &pipeline::ViewerPipelines::kept_texture), 0u);
  EXPECT_EQ(records_holding(window, &pipeline::ViewerPipelines::scene_samples_texture), 0u);

  const QImage start = settle(runtime);
  const QPoint again = drawn_point_near_middle(start);
  ASSERT_GE(again.x(), 0) << "nothing drawn";
  const std::uint64_t before = highlight_frames(window);
  const QImage hovered = hover_at(runtime, again, true);
  EXPECT_EQ(highlight_frames(window), before + 1) << "the hover drew the whole scene";
  EXPECT_EQ(records_holding(window, &pipeline::ViewerPipelines::scene_samples_texture), 1u);
  EXPECT_EQ(hover_at(runtime, away, false), start) << "the highlight stayed on screen";
  ::setenv("VQS_HIGHLIGHT_REUSE", "0", 1);
  const QImage full = hover_at(runtime, again, true);
  ::unsetenv("VQS_HIGHLIGHT_REUSE");
  EXPECT_NE(hovered, start) << "the hover showed no highlight";
  EXPECT_EQ(hovered, full) << "the highlight over the samples made again differs from the full draw";
  EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors";
}

// The scene samples a hover kept go back once the view has stood still for a few seconds with no
// highlight on screen, without a frame; while a highlight stays on screen they stay, for the frame
// that takes it away. The next hover keeps them again from the target and draws its highlight alone,
// as a full draw shows it.
TEST_F(PanReuseWindow, AStillViewWithoutHighlightsGivesTheHoversSceneSamplesBack) {
  ShellRuntime runtime(kTestdata / "peer-b/hatches_2.dxf", windowed_settings());
  open(runtime);
  if (HasFatalFailure()) return;
  MainWindow* window = runtime.window();
  QWidget* area = window->drawing_area();
  const QImage opened = settle(runtime);
  const QPoint away = empty_point(opened), over = drawn_point_near_middle(opened);
  ASSERT_GE(away.x(), 0) << "no empty part";
  ASSERT_GE(over.x(), 0) << "nothing drawn";
  const auto samples_kept = [&] { return records_holding(window, &pipeline::ViewerPipelines::scene_samples_texture); };
  const QImage start = hover_at(runtime, away, false);
  const std::uint64_t before = highlight_frames(window);

  const QImage hovered = hover_at(runtime, over, true);
  EXPECT_NE(hovered, start) << "the hover showed no highlight";
  EXPECT_EQ(highlight_frames(window), before + 1) << "the hover drew the whole scene";
  EXPECT_EQ(samples_kept(), 1u);
  // Resting on the entity: its highlight stays on screen, and the samples with it.
  QTest::qWait(4500);
  EXPECT_EQ(samples_kept(), 1u) << "the samples went while the highlight was on screen";
  EXPECT_EQ(hover_at(runtime, away, false), start) << "the highlight stayed on screen";
  EXPECT_EQ(highlight_frames(window), before + 2) << "leaving the entity drew the whole scene";

  const std::uint64_t frames = drawn_frames_;
  EXPECT_TRUE(wait_for([&] { return samples_kept() == 0; }, 20s)) << "the still view kept the hover's scene samples";
  EXPECT_EQ(drawn_frames_, frames) << "giving the samples back drew a frame";
  EXPECT_EQ(window->drawing_area()->grabFramebuffer(), start);

  const QImage again = hover_at(runtime, over, true);
  EXPECT_EQ(highlight_frames(window), before + 3) << "the hover after the give-back drew the whole scene";
  EXPECT_EQ(samples_kept(), 1u) << "the hover kept no samples again";
  EXPECT_EQ(again, hovered) << "the same hover shows another picture";
  EXPECT_EQ(hover_at(runtime, away, false), start) << "the highlight stayed on screen";
  EXPECT_EQ(highlight_frames(window), before + 4) << "leaving the entity drew the whole scene";
  ::setenv("VQS_HIGHLIGHT_REUSE", "0", 1);
  const QImage full = hover_at(runtime, over, true);
  ::unsetenv("VQS_HIGHLIGHT_REUSE");
  EXPECT_EQ(highlight_frames(window), before + 4) << "the full draw drew the highlight alone";
  EXPECT_EQ(again, full) << "the highlight over the samples kept again differs from the full draw";
  EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors";
}

// A drawing of `count` short lines with a text each, in rows, large enough that its interaction index is still being
// made for a while after the first frame.
void write_grid_of_lines(const fs::path& path, std::size_t count) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nENTITIES\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t x = (i % 800) * 10, y = (i / 800) * 10;
    out << fmt::format("0\nLINE\n8\n0\n10\n{}\n20\n{}\n11\n{}\n21\n{}\n", x, y, x + 7, y + 3);
    out << fmt::format("0\nTEXT\n8\n0\n10\n{}\n20\n{}\n40\n1\n1\nLabel {} ABCDEFGHIJKLMN\n", x, y + 5, i);
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

// The opened drawing's interaction index is made after its first frame. A pointer that rests over an
// entity before the index is in shows no focus and keeps the window answering: a wheel notch gets its
// frame while the index is still being made. Once the index is in, the rest shows the focus under the
// pointer's last position, the entity a hover there finds from then on.
TEST_F(PanReuseWindow, AHoverBeforeTheIndexIsInKeepsTheFramesComingAndShowsTheFocusOnceItIs) {
  using Clock = std::chrono::steady_clock;
  const auto ms_since = [](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  };
  const fs::path drawing = fs::temp_directory_path() / fmt::format("vorn-hover-index-{}.dxf", ::getpid());
  write_grid_of_lines(drawing, 100'000);
  const struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ec;
      fs::remove(path, ec);
    }
  } removed{drawing};
  ShellRuntime runtime(drawing, windowed_settings());
  MainWindow* window = runtime.window();
  pipeline::DrawingArea* area = window->drawing_area();
  QObject::connect(area, &pipeline::DrawingArea::frame_done,
                   [this](std::uint64_t, bool drawn) { drawn_frames_ += drawn ? 1 : 0; });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 600s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  runtime.one_to_one_window()->close();
  window->activateWindow();
  scene::Scene& scene = *runtime.state().scene;
  const scene::ResidentBuild build = scene.ensure_current_space();
  ASSERT_TRUE(build);
  QPoint over(-1, -1);
  ASSERT_TRUE(wait_for([&] { return (over = drawn_point_near_middle(area->grabFramebuffer())).x() >= 0; }, 60s))
      << "nothing drawn";
  move_pointer_to(runtime, area, over);
  if (!scene.interaction_index_pending(build)) GTEST_SKIP() << "the index was in before the pointer came to rest";

  // Past the rest: the focus waits for the index, and a wheel notch gets its frame meanwhile.
  const Clock::time_point rested = Clock::now();
  QTest::qWait(450);
  const double rest_ms = ms_since(rested);
  // A hover that waited for the index would hold this wait until the index is in.
  EXPECT_LT(rest_ms, 1000.0) << "the window stood still while the pointer rested";
  const bool pending_after_rest = scene.interaction_index_pending(build);
  if (pending_after_rest) EXPECT_FALSE(scene.focus_handle) << "a focus was shown before the index was in";
  const std::uint64_t before_wheel = drawn_frames_;
  const Clock::time_point wheeled = Clock::now();
  QWheelEvent wheel(QPointF(over), QPointF(area->mapToGlobal(over)), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  ASSERT_TRUE(wait_for([&] { return drawn_frames_ > before_wheel; }, 60s)) << "no frame answered the wheel";
  const double wheel_ms = ms_since(wheeled);
  const bool pending_at_wheel_frame = scene.interaction_index_pending(build);
  std::printf("hover before the index: rest %.0f ms, wheel frame %.0f ms, index pending after the rest %d, at the frame %d\n",
              rest_ms, wheel_ms, pending_after_rest, pending_at_wheel_frame);
  EXPECT_LT(wheel_ms, 1500.0) << "the wheel's frame was late";
  if (pending_after_rest) EXPECT_TRUE(pending_at_wheel_frame || wheel_ms < 1000.0) << "the wheel's frame waited for the index";

  // The zoom reset the hover: the pointer rests again, and its focus comes once the index is in.
  const Clock::time_point moved = Clock::now();
  move_pointer_to(runtime, area, over + QPoint(0, 1));
  move_pointer_to(runtime, area, over);
  ASSERT_TRUE(wait_for([&] { return !scene.interaction_index_pending(build); }, 600s)) << "the index never came";
  const double index_ms = ms_since(moved);
  ASSERT_TRUE(wait_for([&] { return scene.focus_handle.has_value(); }, 10s)) << "no focus came once the index was in";
  const std::optional<Handle> focus = scene.focus_handle;
  std::printf("the focus came %.0f ms after the move, the index %.0f ms after it\n", ms_since(moved), index_ms);

  // The entity a pick at the pointer finds now.
  const std::optional<EntityPick> picked =
      pick_entity(const_cast<PreviewerApp&>(runtime.state()),
                  Size2{static_cast<float>(over.x()), static_cast<float>(over.y())}, runtime.state().canvas_size, true);
  ASSERT_TRUE(picked);
  EXPECT_EQ(focus, picked->handle) << "the focus is not the entity under the pointer";
}

// Whether the build's index, installed by the open, is made (without asking for it, which would
// start it).
bool installed_index_made(const scene::Scene& scene, const scene::ResidentBuild& build) {
  for (const scene::Scene::InstalledIndex& e : scene.installed_indexes) {
    if (e.identity != build.get()) continue;
    if (e.index) return true;
    return e.pending.valid() && e.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  return false;
}

// The opened drawing's interaction index is made once the pointer comes over the drawing: a drawing
// that is only looked at holds none. The first rest of the pointer then shows the focus under it.
TEST_F(PanReuseWindow, TheIndexOfTheOpenedDrawingIsMadeOnceThePointerComesOverIt) {
  const fs::path drawing = fs::temp_directory_path() / fmt::format("vorn-index-on-use-{}.dxf", ::getpid());
  write_grid_of_lines(drawing, 5'000);
  const struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ec;
      fs::remove(path, ec);
    }
  } removed{drawing};
  // The pointer in the screen's corner, away from where the window opens.
  QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
  QTest::qWait(100);
  ShellRuntime runtime(drawing, windowed_settings());
  MainWindow* window = runtime.window();
  pipeline::DrawingArea* area = window->drawing_area();
  open(runtime);
  scene::Scene& scene = *runtime.state().scene;
  const scene::ResidentBuild build = scene.ensure_current_space();
  ASSERT_TRUE(build);
  ASSERT_TRUE(std::any_of(scene.installed_indexes.begin(), scene.installed_indexes.end(),
                          [&](const scene::Scene::InstalledIndex& e) { return e.identity == build.get(); }))
      << "the open installed no index for its build";
  QTest::qWait(1500);
  if (runtime.state().canvas_cursor) GTEST_SKIP() << "the pointer was over the drawing from the start";
  EXPECT_FALSE(installed_index_made(scene, build)) << "the index was made before anything asked for it";

  QPoint over(-1, -1);
  ASSERT_TRUE(wait_for([&] { return (over = drawn_point_near_middle(area->grabFramebuffer())).x() >= 0; }, 60s))
      << "nothing drawn";
  move_pointer_to(runtime, area, over);
  ASSERT_TRUE(wait_for([&] { return installed_index_made(scene, build); }, 120s)) << "the pointer did not start the index";
  const std::optional<EntityPick> picked =
      pick_entity(const_cast<PreviewerApp&>(runtime.state()),
                  Size2{static_cast<float>(over.x()), static_cast<float>(over.y())}, runtime.state().canvas_size, true);
  EXPECT_TRUE(picked) << "no entity under a drawn pixel";
}

// The most common colour among the pixels of `after` that differ from `before`, and how many differ.
std::pair<QRgb, std::size_t> most_common_change(const QImage& before, const QImage& after) {
  std::map<QRgb, std::size_t> counts;
  std::size_t changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) {
        ++counts[after.pixel(x, y)];
        ++changed;
      }
  QRgb colour = 0;
  std::size_t most = 0;
  for (const auto& [c, n] : counts) {
    if (n <= most) continue;
    most = n;
    colour = c;
  }
  return {colour, changed};
}

// A polyface mesh under the pointer, drawn as its edges, is highlighted as a line is: its edges are
// drawn again in the colour of a hovered line, and nothing fills the faces between them, which would
// hide the edges until the pointer leaves. Two drawings: four meshes in model space, and one mesh in
// a block referenced once.
TEST_F(PanReuseWindow, AHoveredPolyfaceMeshShowsItsEdgesInTheColourOfAHoveredLine) {
  QRgb line_colour = 0;
  {
    const fs::path drawing =
        entities_drawing("hovered_line.dxf", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n40\n31\n0\n");
    ShellRuntime runtime(drawing, windowed_settings());
    open(runtime);
    if (HasFatalFailure()) return;
    const QImage opened = settle(runtime);
    const QPoint away = empty_point(opened), over = drawn_point_near_middle(opened);
    ASSERT_GE(away.x(), 0) << "no empty part";
    ASSERT_GE(over.x(), 0) << "nothing drawn";
    const QImage start = hover_at(runtime, away, false);
    line_colour = most_common_change(start, hover_at(runtime, over, true)).first;
  }
  for (const char* file : {"wild/assimp-polyface-invisible-edges.dxf", "wild/wuson-polyface-in-block.dxf"}) {
    SCOPED_TRACE(file);
    ShellRuntime runtime(kTestdata / file, windowed_settings());
    open(runtime);
    if (HasFatalFailure()) return;
    const QImage opened = settle(runtime);
    const QPoint away = empty_point(opened), over = drawn_point_near_middle(opened);
    ASSERT_GE(away.x(), 0) << "no empty part";
    ASSERT_GE(over.x(), 0) << "nothing drawn";
    const QImage start = hover_at(runtime, away, false);
    const QImage hovered = hover_at(runtime, over, true);
    const std::vector<bool> drawn = drawing_mask(start), drawn_hovered = drawing_mask(hovered);
    ASSERT_EQ(drawn.size(), drawn_hovered.size());
    std::size_t edges = 0, covered = 0, lost = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      edges += drawn[i] ? 1 : 0;
      covered += !drawn[i] && drawn_hovered[i] ? 1 : 0;
      lost += drawn[i] && !drawn_hovered[i] ? 1 : 0;
    }
    const auto [colour, changed] = most_common_change(start, hovered);
    std::printf("%s: edge pixels %zu, newly drawn %zu, no longer drawn %zu, changed %zu, colour %08x (a line's %08x)\n",
                file, edges, covered, lost, changed, colour, line_colour);
    if (covered * 20 > edges || std::getenv("VORN_VIEW_DEBUG")) {
      start.save(QString::fromStdString((fs::current_path() / (fs::path(file).stem().string() + ".start.png")).string()));
      hovered.save(QString::fromStdString((fs::current_path() / (fs::path(file).stem().string() + ".hovered.png")).string()));
    }
    EXPECT_LT(covered * 20, edges) << "the hover filled the faces between the edges";
    EXPECT_LT(lost * 100, edges) << "the hover took edges away";
    EXPECT_GT(changed * 10, edges) << "the hover changed too little of the drawing";
    EXPECT_EQ(colour, line_colour) << "the hovered edges are not in the colour of a hovered line";
    EXPECT_EQ(hover_at(runtime, away, false), start) << "the highlight stayed on screen";
  }
  EXPECT_EQ(pipeline::gpu_error_count(), 0u) << "the GPU reported errors";
}

}  // namespace
}  // namespace vorn::previewer
