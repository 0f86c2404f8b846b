// A circuit highlight in the real window: drawn in bright green over the drawing in its own pass,
// hidden and shown again by the blink, and gone once the highlight is cleared.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// Pixels of the drawing area in the highlight's green (mixed at its edges with what lies below),
// drawn from the state as it is now.
int green_pixels_now(MainWindow* window) {
  const QImage image = window->drawing_area()->grabFramebuffer();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qGreen(p) > 120 && qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 60) ++count;
    }
  }
  return count;
}

// The same once the window has handled what is pending.
int highlight_green_pixels(MainWindow* window) {
  window->drawing_area()->update();
  QTest::qWait(150);
  return green_pixels_now(window);
}

// A line-number block at one end of a path line, as the path panel places them.
std::optional<zaruziru::Handle> add_line_number_block(scene::Scene& scene, zaruziru::Vector3 at, std::string line,
                                                      zaruziru::Handle branch, std::string end) {
  auto insert = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, at);
  insert->attributes.emplace_back(std::string(path::kTagLineNumber), std::move(line));
  insert->attributes.emplace_back(std::string(path::kTagCircuitNumber), "A");
  insert->attributes.emplace_back(std::string(path::kTagBranchHandle), path::handle_text(branch));
  insert->attributes.emplace_back(std::string(path::kTagBranchEnd), std::move(end));
  path::tag_path_xdata(scene.document, *insert);
  const std::optional<zaruziru::Handle> added = scene.add_entity(insert);
  EXPECT_TRUE(added);
  return added;
}

TEST_F(ShellWindow, ACircuitHighlightShowsBlinksAndClears) {
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  runtime.one_to_one_window()->close();
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() == nullptr; }, 10s));
  QTest::qWait(300);

  // The drawing gets one circuit: a path line across the drawing with a line-number block at each
  // end (what the path panel's batch placement leaves in a drawing).
  scene::Scene& scene = *const_cast<PreviewerApp&>(runtime.state()).scene;
  const auto box = scene.model_space_extents();
  ASSERT_TRUE(box);
  const double y = ((*box)[1] + (*box)[4]) / 2.0;
  const zaruziru::Vector3 from{(*box)[0], y, 0}, to{(*box)[3], y, 0};
  const auto line = scene.add_entity(path::make_path_polyline(scene.document, {{from.x, from.y, 0}, {to.x, to.y, 0}}, {}, 1.0));
  ASSERT_TRUE(line);
  add_line_number_block(scene, from, "A1", *line, "Start");
  add_line_number_block(scene, to, "A2", *line, "END");
  runtime.deliver(message::ZoomExtents{});

  const int plain = highlight_green_pixels(runtime.window());
  runtime.deliver(message::Circuit{circuit_message::FetchInfo{}});
  ASSERT_TRUE(runtime.state().highlight_active);
  const int shown = highlight_green_pixels(runtime.window());
  EXPECT_GT(shown, plain + 300) << "the highlight is not drawn";

  // With the blink on, the window's own 300 ms tick hides and shows the highlight; each phase is
  // drawn as soon as it begins, before the next tick can come.
  runtime.deliver(message::DisplaySettingChanged{DisplaySetting{"highlight_blink", {}, true}});
  ASSERT_TRUE(wait_for([&] { return !runtime.state().blink_phase_on; }, 5s));
  EXPECT_LE(green_pixels_now(runtime.window()), plain + 20) << "the blink did not hide the highlight";
  ASSERT_TRUE(wait_for([&] { return runtime.state().blink_phase_on; }, 5s));
  EXPECT_GT(green_pixels_now(runtime.window()), plain + 300) << "the blink did not show the highlight again";

  runtime.deliver(message::Circuit{circuit_message::Restore{}});
  EXPECT_FALSE(runtime.state().highlight_active);
  EXPECT_LE(highlight_green_pixels(runtime.window()), plain + 20) << "the cleared highlight is still drawn";
}

// The line numbers of the circuit list as the side panel shows them, top to bottom.
std::vector<std::string> shown_line_numbers(ShellRuntime& runtime) {
  std::vector<std::string> numbers;
  QWidget* panel = runtime.one_to_one_window();
  if (!panel) return numbers;
  for (QPushButton* row : panel->findChildren<QPushButton*>(QStringLiteral("circuit.row"))) {
    const QList<QLabel*> cells = row->findChildren<QLabel*>();
    if (row->isVisible() && cells.size() >= 2) numbers.push_back(cells[1]->text().toStdString());
  }
  return numbers;
}

// Deleting highlighted entities takes them out of the highlight and their blocks' rows out of the
// list; the undo brings both back, and the redo takes them out again.
TEST_F(ShellWindow, ACircuitHighlightAndItsRowsGoWithTheirEntitiesAndComeBackOnUndo) {
  ShellRuntime runtime(kExample, windowed_settings());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  // One circuit: a path line across the drawing with a line-number block at each end.
  scene::Scene& scene = *const_cast<PreviewerApp&>(runtime.state()).scene;
  const auto box = scene.model_space_extents();
  ASSERT_TRUE(box);
  const double y = ((*box)[1] + (*box)[4]) / 2.0;
  const zaruziru::Vector3 from{(*box)[0], y, 0}, to{(*box)[3], y, 0};
  const auto line = scene.add_entity(path::make_path_polyline(scene.document, {{from.x, from.y, 0}, {to.x, to.y, 0}}, {}, 1.0));
  ASSERT_TRUE(line);
  add_line_number_block(scene, from, "A1", *line, "Start");
  const std::optional<zaruziru::Handle> end_block = add_line_number_block(scene, to, "A2", *line, "END");
  ASSERT_TRUE(end_block);
  runtime.deliver(message::ZoomExtents{});
  const int plain = highlight_green_pixels(runtime.window());

  // The circuit tab gets the list, which walks to the circuit and highlights its path line.
  auto* tab = panel_widget<QLabel>(runtime, "tab.circuit");
  ASSERT_NE(tab, nullptr);
  QTest::mouseClick(tab, Qt::LeftButton);
  QPushButton* fetch = nullptr;
  ASSERT_TRUE(wait_for([&] { return (fetch = panel_widget<QPushButton>(runtime, "circuit.fetchInfo")) != nullptr; }, 5s));
  QTest::mouseClick(fetch, Qt::LeftButton);
  const std::vector<std::string> both{"A1", "A2"};
  ASSERT_TRUE(wait_for([&] { return shown_line_numbers(runtime) == both; }, 10s));
  ASSERT_TRUE(runtime.state().highlight_active);
  const int shown = highlight_green_pixels(runtime.window());
  ASSERT_GT(shown, plain + 300) << "the highlight is not drawn";

  // The path line and the block at its end, deleted with the Delete key.
  const_cast<PreviewerApp&>(runtime.state()).scene->set_selected_handles(scene::HandleSet{*line, *end_block});
  press_key(runtime, Qt::Key_Delete);
  ASSERT_EQ(runtime.state().scene->document.get_entity(*line), nullptr) << "the Delete key deleted nothing";
  const std::vector<std::string> first{"A1"};
  EXPECT_TRUE(wait_for([&] { return shown_line_numbers(runtime) == first; }, 5s)) << "the deleted block's row stays";
  EXPECT_LE(highlight_green_pixels(runtime.window()), plain + 20) << "the deleted line's highlight is still drawn";

  // Ctrl+Z: the line and the block are back, and so are the highlight and the row.
  press_key(runtime, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_NE(runtime.state().scene->document.get_entity(*line), nullptr) << "the undo did not bring the line back";
  EXPECT_TRUE(wait_for([&] { return shown_line_numbers(runtime) == both; }, 5s)) << "the row did not come back";
  const int again = highlight_green_pixels(runtime.window());
  EXPECT_GT(again, plain + 300) << "the highlight did not come back";
  EXPECT_NEAR(again, shown, shown / 10);

  // Ctrl+Y takes them out again.
  press_key(runtime, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(wait_for([&] { return shown_line_numbers(runtime) == first; }, 5s));
  EXPECT_LE(highlight_green_pixels(runtime.window()), plain + 20);
}

}  // namespace
}  // namespace vorn::previewer
