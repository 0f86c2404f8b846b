// The media tab in the real window: Browse opens its file dialog in the open drawing's folder,
// whichever folder a file was last picked from; the marker pick that gives markers a new address
// ends with a right click in the drawing area, as its prompt says.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "zaruziru/entities/records.hpp"
#include "io/last_directory.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

TEST_F(ShellWindow, MediaBrowseStartsInTheDrawingsFolder) {
  // A file was last picked from another folder.
  const fs::path elsewhere = fs::temp_directory_path() / ("vorn-media-browse-" + std::to_string(::getpid()));
  fs::create_directories(elsewhere);
  io::remember_last_dir(elsewhere / "picked.png");

  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.media"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_widget<QPushButton>(runtime, "viewer.browse") != nullptr; }, 5s));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.browse"), Qt::LeftButton);

  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Select attachment file");
  EXPECT_EQ(fs::weakly_canonical(dialog->directory().absolutePath().toStdString()),
            fs::weakly_canonical(kExample.parent_path()));
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !visible_file_dialog(); }, 10s));
  fs::remove_all(elsewhere);
}

// The marker's url attribute, empty when it has none.
std::string marker_url(ShellRuntime& runtime, zaruziru::Handle marker) {
  const auto* insert = runtime.state().scene->document.get_entity_as<zaruziru::Insert>(marker);
  const zaruziru::AttributeEntity* attribute = insert ? media::find_attribute(*insert, "url") : nullptr;
  return attribute ? attribute->value : std::string();
}

TEST_F(ShellWindow, ARightClickEndsTheMarkerPick) {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  wait_loaded_with_panel(runtime);
  if (HasFatalFailure()) return;
  QWidget* area = runtime.window()->drawing_area();
  QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.media"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_widget<QLineEdit>(runtime, "viewer.url") != nullptr; }, 5s));
  auto* url = panel_widget<QLineEdit>(runtime, "viewer.url");
  const auto type_url = [&](const QString& text) {
    url->setFocus();
    url->selectAll();
    QTest::keyClicks(url, text);
    return wait_for([&] { return runtime.state().media.url_text == text.toStdString(); }, 5s);
  };

  // A marker in the middle of the drawing, for a first address.
  ASSERT_TRUE(type_url(QStringLiteral("https://example.invalid/first.html")));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.insertAttachment"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().media_insert_url.has_value(); }, 5s));
  ASSERT_TRUE(click_drawing_area_middle(runtime));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().media_insert_url.has_value(); }, 5s));
  ASSERT_EQ(runtime.state().media_marker_handles.size(), 1u);
  const zaruziru::Handle marker = runtime.state().media_marker_handles.front();
  ASSERT_EQ(marker_url(runtime, marker), "https://example.invalid/first.html");
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  // A second address, for the markers the pick takes.
  ASSERT_TRUE(type_url(QStringLiteral("https://example.invalid/second.html")));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "viewer.updateUrl"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().media_pick_url.has_value(); }, 5s));
  EXPECT_EQ(runtime.state().status_text, runtime.state().ui_text.get("viewer.pickMarkers"));

  // The marker picked with a crossing window around its insertion point.
  const auto* insert = runtime.state().scene->document.get_entity_as<zaruziru::Insert>(marker);
  ASSERT_NE(insert, nullptr);
  const std::optional<std::array<float, 2>> at = screen_point(runtime, insert->insertion_point);
  ASSERT_TRUE(at.has_value());
  const QPoint middle(static_cast<int>((*at)[0]), static_cast<int>((*at)[1]));
  for (const QPoint corner : {middle + QPoint(120, 120), middle - QPoint(120, 120)}) {
    move_pointer_to(runtime, area, corner);
    QTest::mouseClick(area, Qt::LeftButton, {}, corner);
  }
  ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.contains(marker); }, 5s))
      << "the window did not pick the marker";
  ASSERT_TRUE(runtime.state().media_pick_url.has_value());

  // The right click confirms: the marker takes the second address and the pick is over.
  move_pointer_to(runtime, area, middle);
  QTest::mouseClick(area, Qt::RightButton, {}, middle);
  ASSERT_TRUE(wait_for([&] { return !runtime.state().media_pick_url.has_value(); }, 5s)) << "the right click did not end the pick";
  EXPECT_EQ(marker_url(runtime, marker), "https://example.invalid/second.html");
  EXPECT_TRUE(runtime.state().scene->selected_handles.empty());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->close();
}

}  // namespace
}  // namespace vorn::previewer
