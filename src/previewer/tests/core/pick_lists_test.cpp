// The presses of the panels' pick modes in a real view: the text pick collects texts (Shift takes
// them out) and says how many it holds, a press on nothing starts the mode's own window, the branch
// pick takes only path lines, and the marker pick only media markers.
#include <gtest/gtest.h>

#include <memory>

#include "zaruziru/entities/records.hpp"
#include "previewer/edit_ops/pick_lists.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

using test_support::press_at;
using test_support::screen_point;

struct ListDrawing {
  PreviewerApp app;
  Handle path, line, first_text, notes, second_text;
};

zaruziru::EntityPtr text_at(double x, const char* value) {
  auto text = std::make_shared<zaruziru::Text>();
  text->insertion_point = {x, 0, 0};
  text->height = 2.5;
  text->value = value;
  return text;
}

// A path line, a plain line above it, and three texts to the right.
ListDrawing list_drawing() {
  DisplayCalibration settings;
  settings.language = "en-US";
  ListDrawing d{test_support::booted_app(settings), {}, {}, {}, {}, {}};
  scene::Scene& scene = *d.app.scene;
  d.path = *scene.add_entity(path::make_path_polyline(scene.document, {{0, 0, 0}, {10, 0, 0}}, {0.0}, 0.0));
  d.line = *scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 10, 0}, {10, 10, 0})));
  d.first_text = *scene.add_entity(text_at(20, "A"));
  auto notes = std::make_shared<zaruziru::MText>();
  notes->insertion_point = {30, 2.5, 0};
  notes->value = "B";
  notes->height = 2.5;
  d.notes = *scene.add_entity(notes);
  d.second_text = *scene.add_entity(text_at(40, "C"));
  test_support::show_opened_drawing(d.app, "/tmp/lists.dxf");
  return d;
}

std::vector<Handle> selected(const PreviewerApp& app) { return sorted_selection(*app.scene); }

TEST(PickLists, TheTextPickCollectsTextsAndCountsThem) {
  ListDrawing d = list_drawing();
  PreviewerApp& app = d.app;
  app.text_pick_active = true;
  // On a text: it joins the list and becomes the selection.
  press_at(app, screen_point(app, {20, 0, 0}));
  EXPECT_EQ(app.picked_texts, std::vector<Handle>{d.first_text});
  EXPECT_EQ(selected(app), std::vector<Handle>{d.first_text});
  EXPECT_EQ(app.pick_status_text, std::optional<std::string>("1 text(s) selected; press Enter to convert."));
  // Below the path line: no text there, so a window starts; the band follows the cursor.
  press_at(app, screen_point(app, {5, -1, 0}));
  EXPECT_TRUE(app.text_window.corner.has_value());
  EXPECT_EQ(app.picked_texts.size(), 1u);
  app.update(message::CursorMoved{app.main_window, screen_point(app, {45, 5, 0})});
  EXPECT_TRUE(app.text_window.band.has_value());
  EXPECT_FALSE(app.hover_probe.has_value()) << "no focus while a window is drawn";
  // Closing it around everything takes the other texts only, in drawing order after the first.
  app.update(message::CanvasEvent{});
  EXPECT_FALSE(app.text_window.corner.has_value());
  EXPECT_EQ(app.picked_texts, (std::vector<Handle>{d.first_text, d.notes, d.second_text}));
  EXPECT_EQ(app.pick_status_text, std::optional<std::string>("3 text(s) selected; press Enter to convert."));
  // Shift takes one out again.
  app.update(message::ModifiersChanged{{.shift = true}});
  press_at(app, screen_point(app, {40, 0, 0}));
  EXPECT_EQ(app.picked_texts, (std::vector<Handle>{d.first_text, d.notes}));
  EXPECT_EQ(app.picked_text_set, (std::set<Handle>{d.first_text, d.notes}));
  EXPECT_EQ(app.pick_status_text, std::optional<std::string>("2 text(s) selected; press Enter to convert."));
}

TEST(PickLists, TheBranchPickTakesOnlyPathLines) {
  ListDrawing d = list_drawing();
  PreviewerApp& app = d.app;
  app.branch_pick_active = true;
  // The plain line is no path line: the press starts a window instead.
  press_at(app, screen_point(app, {5, 10, 0}));
  EXPECT_TRUE(app.picked_paths.empty());
  EXPECT_TRUE(app.branch_window.corner.has_value());
  press_at(app, screen_point(app, {-1, -1, 0}));
  EXPECT_EQ(app.picked_paths, std::vector<Handle>{d.path}) << "the window around both lines holds one path line";
  // A press on the path line itself; a second time it is listed once.
  app.picked_paths.clear();
  press_at(app, screen_point(app, {5, 0, 0}));
  press_at(app, screen_point(app, {6, 0, 0}));
  EXPECT_EQ(app.picked_paths, std::vector<Handle>{d.path});
  EXPECT_EQ(selected(app), std::vector<Handle>{d.path});
}

TEST(PickLists, TheMarkerPickSelectsOnlyMarkers) {
  ListDrawing d = list_drawing();
  PreviewerApp& app = d.app;
  app.media_pick_url = "https://example.invalid/a";
  app.media_marker_handles = {d.line};
  press_at(app, screen_point(app, {5, 0, 0}));
  EXPECT_TRUE(selected(app).empty()) << "the path line is no marker";
  EXPECT_TRUE(app.marker_window.corner.has_value());
  // A crossing window over both lines selects the marker only.
  press_at(app, screen_point(app, {-1, 12, 0}));
  EXPECT_EQ(selected(app), std::vector<Handle>{d.line});
  app.scene->clear_selection();
  press_at(app, screen_point(app, {5, 10, 0}));
  EXPECT_EQ(selected(app), std::vector<Handle>{d.line});
  // Cancel ends the pick and forgets a pending window.
  press_at(app, screen_point(app, {25, 7, 0}));
  ASSERT_TRUE(app.marker_window.corner.has_value());
  app.update(message::Cancel{});
  EXPECT_FALSE(app.media_pick_url);
  EXPECT_FALSE(app.marker_window.corner.has_value());
}

}  // namespace
}  // namespace vorn::previewer
