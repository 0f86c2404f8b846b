// Opening a drawing in the real window: from the loading card on, every frame the window puts on the
// screen shows the card or the finished, fitted drawing, and nothing else: no emptied area, no
// drawing without its fit, no part of one; and the drawing is laid out with no frame waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QTest>

#include "previewer/qt/main_window.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The card is light across its middle row, near both of its side edges.
bool shows_card(const QImage& frame) {
  const int y = frame.height() / 2;
  for (const int x : {frame.width() / 2 - 188, frame.width() / 2 + 188}) {
    if (x < 0 || x >= frame.width()) return false;
    const QColor c = frame.pixelColor(x, y);
    if (std::min({c.red(), c.green(), c.blue()}) < 200) return false;
  }
  return true;
}

// The middle of the frame, where the card stands (ring, bar and lines).
QImage card_box(const QImage& frame) {
  return frame.copy(frame.width() / 2 - 190, frame.height() / 2 - 120, 380, 240);
}

// The pixels that differ between two frames of one size, and the box around them.
struct Unlike {
  int count = 0;
  QRect box;
};
Unlike pixels_unlike(const QImage& a, const QImage& b) {
  Unlike out;
  if (a.size() != b.size()) return {a.width() * a.height(), a.rect()};
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++out.count;
        out.box |= QRect(x, y, 1, 1);
      }
  return out;
}

struct OpenedDrawing {
  const char* path;
  // Its first preparation is long enough to go on screen apart from its draw.
  bool prepared_apart;
};
void PrintTo(const OpenedDrawing& drawing, std::ostream* out) { *out << drawing.path; }

// The pixels of a frame's middle (clear of the labels along its edges) unlike its most common
// colour, the background.
int drawn_in_middle(const QImage& frame) {
  const QImage middle = frame.copy(frame.width() / 4, frame.height() / 4, frame.width() / 2, frame.height() / 2);
  std::unordered_map<QRgb, int> counts;
  for (int y = 0; y < middle.height(); ++y)
    for (int x = 0; x < middle.width(); ++x) ++counts[middle.pixel(x, y)];
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  return middle.width() * middle.height() - most;
}

class OpenFirstFrame : public ShellWindow, public ::testing::WithParamInterface<OpenedDrawing> {};

TEST_P(OpenFirstFrame, TheCardGivesWayToTheFinishedDrawingAndNothingElse) {
  const fs::path file = fs::path(VORN_TESTDATA_DIR) / GetParam().path;
  ASSERT_TRUE(fs::exists(file)) << file;
  // The pointer away from the window: no drawn cursor over the area.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCursor::setPos(screen.right(), screen.bottom());
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  // The side panel is a window of its own: placed beside the main window, so that what the screen
  // shows of the drawing area is the area's alone.
  settings.one_to_one_position_saved = true;
  settings.one_to_one_x = static_cast<float>(screen.right() - 440);
  settings.one_to_one_y = 0.0f;
  ShellRuntime runtime(file, settings);
  // Every frame the area puts on screen, grabbed as it arrives: card frames are counted, the others
  // kept when they differ from the one kept before.
  int card_frames = 0;
  int other_frames = 0;
  std::vector<QImage> shown;
  bool recording = true;
  // A first preparation that goes on screen apart from its draw: the card as it stood before it, and
  // in the frame that came between the preparation and the draw.
  int preparations_apart = 0;
  bool apart_frame_next = false;
  QImage last_card, card_before_apart, frame_after_apart;
  QObject::connect(runtime.window()->drawing_area(), &pipeline::DrawingArea::prepared_apart, [&] {
    ++preparations_apart;
    card_before_apart = last_card;
    apart_frame_next = true;
  });
  QObject::connect(runtime.window()->drawing_area(), &pipeline::DrawingArea::frame_done, [&] {
    if (!recording || !runtime.window()->isVisible()) return;
    QImage frame = shown_drawing(runtime);
    if (std::exchange(apart_frame_next, false)) frame_after_apart = frame;
    if (shows_card(frame)) {
      ++card_frames;
      last_card = std::move(frame);
      return;
    }
    ++other_frames;
    if (shown.empty() || shown.back() != frame) shown.push_back(std::move(frame));
  });
  // The opened drawing's views are laid out in the turn that brought it: its area size and scale are
  // known at once, and no frame of the window waits between those steps.
  int frames_since_loaded = -1;
  int frames_before_layout = -1;
  QObject::connect(runtime.window()->drawing_area(), &pipeline::DrawingArea::frame_done, [&] {
    if (frames_since_loaded >= 0) ++frames_since_loaded;
  });
  runtime.set_observer([&](const PreviewerMessage& m) {
    if (std::holds_alternative<message::DrawingLoaded>(m)) frames_since_loaded = 0;
    if (std::holds_alternative<message::ViewportGridReady>(m) && frames_before_layout < 0)
      frames_before_layout = frames_since_loaded;
  });
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for(
      [&] {
        return !std::holds_alternative<load_status::Loading>(runtime.state().load_status) &&
               !runtime.state().card_until_drawn;
      },
      120s))
      << "the drawing was not shown";
  ASSERT_TRUE(std::holds_alternative<load_status::Loaded>(runtime.state().load_status));
  // The frames that follow the first drawn one (the card's leaving, ticks of the frame source) settle.
  QTest::qWait(1500);
  recording = false;
  const QImage final_frame = shown_drawing(runtime);
  EXPECT_FALSE(shows_card(final_frame));
  EXPECT_GT(drawn_in_middle(final_frame), 200) << "the drawing was never drawn";
  EXPECT_GE(card_frames, 1) << "the card was never on screen";
  EXPECT_GE(other_frames, 1) << "no frame came after the card";
  EXPECT_EQ(frames_before_layout, 0) << "frames between the drawing's arrival and its layout (-1: never laid out)";
  // The card keeps turning while the drawing is prepared: the frame between the preparation and its
  // draw shows it turned on from the frame before.
  if (GetParam().prepared_apart) {
    EXPECT_EQ(preparations_apart, 1);
  }
  EXPECT_LE(preparations_apart, 1) << "the draw of a preparation was left to a later paint again";
  if (preparations_apart == 1) {
    EXPECT_TRUE(shows_card(frame_after_apart)) << "the card left before the drawing was drawn";
    EXPECT_FALSE(card_before_apart.isNull()) << "no card frame before the preparation";
    EXPECT_GT(pixels_unlike(card_box(card_before_apart), card_box(frame_after_apart)).count, 0)
        << "the card stood still from before the preparation until the draw";
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Unlike unlike = pixels_unlike(shown[i], final_frame);
    EXPECT_EQ(unlike.count, 0) << "frame " << i + 1 << " of " << shown.size()
                               << " after the card is not the finished drawing: it differs within " << unlike.box.x()
                               << "," << unlike.box.y() << " " << unlike.box.width() << "x" << unlike.box.height();
    if (unlike.count != 0) {
      final_frame.save(QString::fromStdString((fs::current_path() / "open-first-frame-final.png").string()));
      shown[i].save(QString::fromStdString((fs::current_path() / ("open-first-frame-wrong-" + std::to_string(i) + ".png")).string()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, OpenFirstFrame,
                         ::testing::Values(OpenedDrawing{"peer-b/hatches_2.dxf", false},
                                           OpenedDrawing{"peer-a/example_2018.dxf", false},
                                           // Its first frame no longer builds its space again (the
                                           // atlas is packed in key order during the preparation), so
                                           // its preparation may finish within the paint of its draw.
                                           OpenedDrawing{"bench/mixed-100k.dxf", false}),
                         [](const ::testing::TestParamInfo<OpenedDrawing>& info) {
                           std::string name = fs::path(info.param.path).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vorn::previewer
