// The media tab's messages in the running application: the checks before a pick, the insertion of a
// marker on the snap point near the pointer, the URL update of selected markers, CANCEL, the hidden
// state, and the side-panel window that steps aside for every pick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer::media {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;
namespace mm = media_message;

// The drawing is a single line from the origin to (10, 10). Its end is the snap point at which the
// insertion tests aim, so moving the line means changing the expected coordinates there too.
PreviewerApp media_app(bool with_drawing) {
  // The settings a step saves go to the test run's own configuration folder.
  PreviewerApp app = test_support::booted_app();
  test_support::size_drawing_area(app);
  // The numbers are arbitrary. The tests judge the side panel by the window tasks that update
  // returns, not by a real window.
  app.one_to_one_window = WindowId{7};
  app.main_hwnd = NativeHandle{11};
  app.one_to_one_hwnd = NativeHandle{12};
  if (!with_drawing) return app;
  app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {10, 10, 0})));
  app.document_path = std::filesystem::path("/tmp/media-panel.dxf");
  test_support::show_opened_drawing(app, *app.document_path);
  return app;
}

// Walks a task depth first, because an update may wrap several tasks in a batch, and batches may
// be nested. Kinds other than window actions and notices are passed over, so an empty list does
// not prove that the task was empty.
void gather_ops(const Task& t, std::vector<task::WindowOp>& ops, std::vector<std::string>& boxes) {
  if (const auto* action = std::get_if<task::WindowAction>(&t.kind)) ops.push_back(action->op);
  if (const auto* box = std::get_if<task::NoticeBox>(&t.kind)) boxes.push_back(box->text);
  if (const auto* batch = std::get_if<task::Batch>(&t.kind))
    for (const Task& inner : batch->tasks) gather_ops(inner, ops, boxes);
}

struct Seen {
  std::vector<task::WindowOp> ops;
  std::vector<std::string> boxes;
};

// The task is inspected, not run. Changes that update made to the application are already in
// place, while the window actions it asks for stay undone.
Seen seen(const Task& t) {
  Seen s;
  gather_ops(t, s.ops, s.boxes);
  return s;
}

using Ops = std::vector<task::WindowOp>;

// Returns the value of the first attribute whose trimmed tag matches, ignoring ASCII case. A
// failed lookup yields a text in angle brackets, so that a comparison in a test prints what was
// absent.
std::string attribute(const PreviewerApp& app, Handle marker, std::string_view tag) {
  const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(marker);
  if (!insert) return "<no insert>";
  for (const auto& a : insert->attributes)
    if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(a.tag), tag)) return a.value;
  return "<no " + std::string(tag) + ">";
}

// Inserts a marker for the URL with the pointer a few pixels beside the line's end.
Handle insert_marker(PreviewerApp& app, const std::string& url) {
  // The order matters: the insertion takes the URL typed before it, and the press uses the pointer
  // position of the last move.
  app.update(message::Media{mm::UrlChanged{url}});
  app.update(message::Media{mm::InsertAttachment{}});
  const Size2 end = test_support::screen_point(app, {10, 10, 0});
  // The pointer is about 3.6 pixels from the line's end, so the marker reaches (10, 10) through
  // the snap and not through the pointer position itself.
  app.update(message::CursorMoved{app.main_window, Size2{end[0] - 2.0f, end[1] + 3.0f}});
  app.update(message::CanvasEvent{});
  // ASSERT_FALSE cannot be used in a function that returns a value. The expectation therefore
  // records the failure and the next line falls back to an empty handle.
  EXPECT_FALSE(app.media_marker_handles.empty());
  return app.media_marker_handles.empty() ? Handle{} : app.media_marker_handles.back();
}

// The two refusals differ in form: without a drawing there is just a status text, while a blank
// URL brings up a notice box. Neither hides the side panel, since no pick begins.
TEST(MediaPanelHandlers, UpdateAndInsertNeedAnOpenDrawingAndAUrl) {
  PreviewerApp none = media_app(false);
  for (MediaMessage m : {MediaMessage{mm::UpdateUrl{}}, MediaMessage{mm::InsertAttachment{}}}) {
    const Seen s = seen(none.update(message::Media{m}));
    EXPECT_TRUE(s.ops.empty());
    EXPECT_TRUE(s.boxes.empty());
    EXPECT_EQ(none.status_text, none.ui_text.get("viewer.noDrawing"));
  }
  PreviewerApp app = media_app(true);
  app.update(message::Media{mm::UrlChanged{"  \t "}});
  for (MediaMessage m : {MediaMessage{mm::UpdateUrl{}}, MediaMessage{mm::InsertAttachment{}}}) {
    const Seen s = seen(app.update(message::Media{m}));
    EXPECT_EQ(s.boxes, std::vector<std::string>{app.ui_text.get("viewer.noUrl")});
    EXPECT_TRUE(s.ops.empty());
    // Both pick URLs must stay unset. They mark a pick under way, so a leftover one would give a
    // later press or Confirm a meaning the user did not ask for.
    EXPECT_FALSE(app.media_pick_url || app.media_insert_url);
  }
}

// A file the viewer does not show itself is opened only after a question, asked in the panels'
// language where it has the words, else in English.
TEST(MediaPanelHandlers, TheQuestionBeforeAnOutsideFileFollowsThePanelLanguage) {
  PreviewerApp app = media_app(true);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vorn-media-question-" + std::to_string(::getpid()) + ".xyz");
  { std::ofstream(file) << "x"; }
  const Handle marker = insert_marker(app, file.string());
  // The viewer is placed on the drawing area, which the window layer locates.
  set_drawing_area_origin_source([] { return std::optional<DrawingAreaOnScreen>(DrawingAreaOnScreen{}); });
  // The caption and the question fall back separately. German has its own caption but takes the
  // English question, and zh-TW has its own caption but takes the question in the wording of
  // zh-CN.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"en", "Media Viewer", "Show a file from outside the drawing's folder?\n"},
      {"de", "Medienanzeige", "Show a file from outside the drawing's folder?\n"},
      {"zh-CN", "媒体 Viewer", "显示图纸所在文件夹以外的文件？\n"},
      {"zh-TW", "媒體 Viewer", "显示图纸所在文件夹以外的文件？\n"},
  };
  for (const auto& [language, caption, question] : cases) {
    app.ui_text.current_language = language;
    // Asking returns a task and does not open the file, so the same marker can be asked about
    // again in the next language.
    const Task asked = open_media_viewer(app, marker);
    const auto* box = std::get_if<task::QuestionBox>(&asked.kind);
    ASSERT_NE(box, nullptr) << language;
    EXPECT_EQ(box->caption, caption) << language;
    // The question names the resolved path, so the expected text is made canonical as well.
    // Otherwise a temporary folder reached through a symbolic link would not match.
    EXPECT_EQ(box->text, question + std::filesystem::canonical(file).string()) << language;
    ASSERT_NE(box->yes, nullptr);
  }
  // The source is set through a free function rather than on the application, so it would outlast
  // this test if it were not cleared.
  set_drawing_area_origin_source(nullptr);
  std::filesystem::remove(file);
}

TEST(MediaPanelHandlers, AnInsertionHidesTheSidePanelAndItsPressPutsTheMarkerOnTheSnapPoint) {
  PreviewerApp app = media_app(true);
  // The blanks around the URL are there to be trimmed: both the pending insertion and the marker's
  // attribute must hold the bare path.
  app.update(message::Media{mm::UrlChanged{"  clips\\a.mp4 "}});
  const Seen started = seen(app.update(message::Media{mm::InsertAttachment{}}));
  EXPECT_EQ(started.ops, Ops{task::WindowOp::SetHidden});
  EXPECT_EQ(app.media_insert_url, std::optional<std::string>("clips\\a.mp4"));
  EXPECT_EQ(app.status_text, app.ui_text.get("viewer.pickPoint"));
  // Object snap has to be on during the pick, or the press would put the marker under the pointer,
  // a few pixels off the line's end.
  EXPECT_TRUE(app.object_snap.object_snap);

  const Size2 end = test_support::screen_point(app, {10, 10, 0});
  app.update(message::CursorMoved{app.main_window, Size2{end[0] - 2.0f, end[1] + 3.0f}});
  // Counted after the pointer move and just before the press, so the one added undo step belongs
  // to the placement alone.
  const std::size_t history = app.undo_history.undo_list().size();
  const Seen placed = seen(app.update(message::CanvasEvent{}));
  EXPECT_EQ(placed.ops, Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.media_insert_url);
  EXPECT_EQ(app.status_text, app.ui_text.get("viewer.inserted"));
  EXPECT_EQ(app.undo_history.undo_list().size(), history + 1);
  ASSERT_EQ(app.media_marker_handles.size(), 1u);
  const Handle marker = app.media_marker_handles.front();
  const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(marker);
  ASSERT_NE(insert, nullptr);
  EXPECT_NEAR(insert->insertion_point.x, 10.0, 1e-9);
  EXPECT_NEAR(insert->insertion_point.y, 10.0, 1e-9);
  EXPECT_EQ(attribute(app, marker, "url"), "clips\\a.mp4");
  // The prefixes are the ones the size and place parsers read as drawing units. The numbers behind
  // them are left open here.
  EXPECT_TRUE(attribute(app, marker, "size").starts_with("MODEL:")) << attribute(app, marker, "size");
  EXPECT_TRUE(attribute(app, marker, "local").starts_with("MODEL_OFFSET:")) << attribute(app, marker, "local");
}

// An update has two phases. The message stores the new URL in media_pick_url and hides the side
// panel; the markers are rewritten when Confirm finds a selection. A Confirm without one must keep
// the stored URL, or the user would have to start over.
TEST(MediaPanelHandlers, AnUpdateWaitsForSelectedMarkersAndRewritesTheirUrlOnConfirm) {
  PreviewerApp app = media_app(true);
  const Handle marker = insert_marker(app, "clips/a.mp4");
  app.update(message::Media{mm::UrlChanged{"https://example.com/b.mp4"}});
  const Seen started = seen(app.update(message::Media{mm::UpdateUrl{}}));
  EXPECT_EQ(started.ops, Ops{task::WindowOp::SetHidden});
  EXPECT_EQ(app.media_pick_url, std::optional<std::string>("https://example.com/b.mp4"));

  // Nothing selected: the prompt again, and the pick goes on.
  const Seen empty = seen(app.update(message::Confirm{}));
  EXPECT_TRUE(empty.ops.empty());
  EXPECT_EQ(app.status_text, app.ui_text.get("viewer.pickMarkers"));
  ASSERT_TRUE(app.media_pick_url);

  app.scene->select_handle(marker, true);
  const std::size_t history = app.undo_history.undo_list().size();
  // A successful Confirm closes the whole cycle: the panel returns, the pending URL and the
  // selection are cleared, an autosave is due, and the change can be undone as one step.
  const Seen done = seen(app.update(message::Confirm{}));
  EXPECT_EQ(done.ops, Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.media_pick_url);
  EXPECT_EQ(attribute(app, marker, "url"), "https://example.com/b.mp4");
  EXPECT_TRUE(app.autosave_pending);
  EXPECT_EQ(app.undo_history.undo_list().size(), history + 1);
  EXPECT_TRUE(app.scene->selected_handles.empty());
}

// Each of the two picks ends the other and any drawing of a path under way before it starts.
TEST(MediaPanelHandlers, AnUpdateOrAnInsertEndsThePicksUnderWay) {
  PreviewerApp app = media_app(true);
  app.update(message::Media{mm::UrlChanged{"clips/a.mp4"}});
  app.update(message::Media{mm::InsertAttachment{}});
  ASSERT_TRUE(app.media_insert_url);
  // The path state is set by hand instead of being drawn. Starting the update must clear both the
  // flag and the collected points, or the next path could begin with old ones.
  app.path_drawing = true;
  app.path_points = {{1.0, 2.0, 0.0}};
  app.update(message::Media{mm::UpdateUrl{}});
  EXPECT_FALSE(app.media_insert_url);
  EXPECT_FALSE(app.path_drawing);
  EXPECT_TRUE(app.path_points.empty());
  EXPECT_EQ(app.media_pick_url, std::optional<std::string>("clips/a.mp4"));

  // The same rule in the other direction. The URL was not typed again, so the field must have
  // survived the earlier picks.
  app.update(message::Media{mm::InsertAttachment{}});
  EXPECT_FALSE(app.media_pick_url);
  EXPECT_EQ(app.media_insert_url, std::optional<std::string>("clips/a.mp4"));
  EXPECT_EQ(app.status_text, app.ui_text.get("viewer.pickPoint"));
}

// Cancel must restore the panel for either pick, but the status text tells them apart: an update
// ends with the general message, an insertion with its own.
TEST(MediaPanelHandlers, CancelEndsEitherPickAndShowsTheSidePanelAgain) {
  PreviewerApp app = media_app(true);
  app.update(message::Media{mm::UrlChanged{"clips/a.mp4"}});
  app.update(message::Media{mm::UpdateUrl{}});
  EXPECT_EQ(seen(app.update(message::Cancel{})).ops, Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.media_pick_url);
  EXPECT_EQ(app.status_text, app.ui_text.get("message.cancelled"));

  app.update(message::Media{mm::InsertAttachment{}});
  EXPECT_EQ(seen(app.update(message::Cancel{})).ops, Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.media_insert_url);
  EXPECT_EQ(app.status_text, app.ui_text.get("viewer.insertCancelled"));
  EXPECT_TRUE(app.media_marker_handles.empty());
}

// Hiding the viewers is a lasting state of the application and, unlike a pick, leaves the side
// panel window alone.
TEST(MediaPanelHandlers, HideAllKeepsTheViewersHiddenUntilShowAll) {
  PreviewerApp app = media_app(true);
  EXPECT_TRUE(seen(app.update(message::Media{mm::HideAll{}})).ops.empty());
  EXPECT_TRUE(app.media.hidden);
  app.update(message::Media{mm::ShowAll{}});
  EXPECT_FALSE(app.media.hidden);
}

// The fields keep the raw text, even abc for an offset, so a half-typed number is not rewritten
// under the user's hands. They also work with no drawing open.
TEST(MediaPanelHandlers, TheViewerFieldsAreKeptAsTyped) {
  PreviewerApp app = media_app(false);
  app.update(message::Media{mm::WidthChanged{"640"}});
  app.update(message::Media{mm::HeightChanged{"360"}});
  app.update(message::Media{mm::OffsetXChanged{"-12.5"}});
  app.update(message::Media{mm::OffsetYChanged{"abc"}});
  app.update(message::Media{mm::AutoplayToggled{true}});
  EXPECT_EQ(app.media_viewer_width_text, "640");
  EXPECT_EQ(app.media_viewer_height_text, "360");
  EXPECT_EQ(app.media_viewer_offset_x_text, "-12.5");
  EXPECT_EQ(app.media_viewer_offset_y_text, "abc");
  EXPECT_TRUE(app.media_viewer_autoplay);
}

TEST(MediaMarkerClicks, OnlyASecondClickOnTheSameMarkerWithinHalfASecondCounts) {
  PreviewerApp app = media_app(true);
  const Handle marker = insert_marker(app, "clips/a.mp4");
  // Click times are passed in as offsets from one instant, so the result does not depend on how
  // fast the test runs.
  const auto t0 = std::chrono::steady_clock::now();
  using std::chrono::milliseconds;
  struct Click {
    std::optional<Handle> picked;
    milliseconds at;
    bool armed_after;  // waits for a second click afterwards
  };
  // The limit is inclusive: 500 ms after the first click still makes a double click, which disarms
  // the marker so that the click at 600 starts a new pair. The click at 1101 comes 501 ms later
  // and arms again. A click on nothing, or on a handle that is no marker, disarms.
  const Click clicks[] = {
      {marker, milliseconds(0), true},
      {marker, milliseconds(500), false},  // the double click: consumed
      {marker, milliseconds(600), true},
      {marker, milliseconds(1101), true},  // too late: counts as a first click again
      {std::nullopt, milliseconds(1200), false},
      {marker, milliseconds(1300), true},
      {Handle{marker.value + 1000}, milliseconds(1400), false},  // not a marker
  };
  for (const Click& c : clicks) {
    media_marker_clicked(app, c.picked, t0 + c.at);
    EXPECT_EQ(app.last_marker_click.has_value(), c.armed_after) << c.at.count();
  }
}

}  // namespace
}  // namespace vorn::previewer::media
