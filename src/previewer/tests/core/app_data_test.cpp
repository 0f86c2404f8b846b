// One application's extended data on an entity replaced as a whole, and the edits of the history.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "previewer/media_viewer/app_data.hpp"
#include "previewer/named_commands.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::ExtendedDataValue;

// Returns the application names in stored order, which the order checks below rely on. The handle
// must name an entity of the document, because the lookup's result is dereferenced directly.
std::vector<std::string> group_names(const zaruziru::Document& document, zaruziru::Handle h) {
  std::vector<std::string> names;
  for (const auto& r : document.get_entity(h)->common.extra().extended_data.records) names.push_back(r.application_name);
  return names;
}

TEST(AppData, ReplacesOneApplicationsGroupAndKeepsTheOthersInOrder) {
  zaruziru::Document document;
  const zaruziru::Handle line = *document.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  ensure_app_id(document, line, "FIRST", std::vector{ExtendedDataValue::string("a")});
  ensure_app_id(document, line, "MEDIA", std::vector{ExtendedDataValue::string("1")});
  ensure_app_id(document, line, "LAST", std::vector{ExtendedDataValue::string("z")});
  // Writing MEDIA a second time drops its old group and puts the new one at the end: FIRST, MEDIA,
  // LAST becomes FIRST, LAST, MEDIA.
  ensure_app_id(document, line, "MEDIA", std::vector{ExtendedDataValue::string("2")});
  EXPECT_EQ(group_names(document, line), (std::vector<std::string>{"FIRST", "LAST", "MEDIA"}));
  const auto* media = document.get_entity(line)->common.extra().extended_data.find("MEDIA");
  ASSERT_NE(media, nullptr);
  // One value, not two: the new list takes the place of the old one instead of being appended to
  // it.
  ASSERT_EQ(media->values.size(), 1u);
  EXPECT_EQ(*media->values[0].as_text(), "2");
  ASSERT_NE(document.app_ids.get("MEDIA"), nullptr);

  // A name in other letters is another application's.
  ensure_app_id(document, line, "media", std::nullopt);
  // Passing std::nullopt instead of a value list removes the named group; "media" matches none, so
  // all three stay.
  EXPECT_EQ(group_names(document, line).size(), 3u);
  ensure_app_id(document, line, "MEDIA", std::nullopt);
  EXPECT_EQ(group_names(document, line), (std::vector<std::string>{"FIRST", "LAST"}));

  // An absent entity still gets its application registered.
  ensure_app_id(document, zaruziru::Handle{0xFFFFF}, "LONELY", std::vector{ExtendedDataValue::string("x")});
  EXPECT_NE(document.app_ids.get("LONELY"), nullptr);
}

TEST(EraseCommand, ArmedEraseDeletesTheSelectionAsOneUndoableEdit) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  const zaruziru::Handle a = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1, 0, 0})));
  const zaruziru::Handle b = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 1, 0}, {1, 1, 0})));
  // Nothing selected: two confirmations disarm without deleting.
  app.update(message::Erase{});
  // With nothing selected the state runs 0, 1, 2, 0: Erase arms it, the first Confirm advances it
  // and the second returns it to rest.
  EXPECT_EQ(app.erase_state, 1);
  app.update(message::Confirm{});
  EXPECT_EQ(app.erase_state, 2);
  app.update(message::Confirm{});
  EXPECT_EQ(app.erase_state, 0);
  // Cancel only disarms.
  app.update(message::Erase{});
  app.update(message::Cancel{});
  EXPECT_EQ(app.erase_state, 0);

  app.update(message::SelectAll{});
  EXPECT_EQ(app.scene->selected_handles.size(), 2u);
  // With a selection already made, a single Confirm after Erase deletes, where the empty case
  // above needed two to get back to 0.
  app.update(message::Erase{});
  app.update(message::Confirm{});
  EXPECT_EQ(app.scene->document.get_entity(a), nullptr);
  EXPECT_EQ(app.scene->document.get_entity(b), nullptr);
  // Two deleted lines make one revision step and one undo entry. Adding the lines straight to the
  // scene and the empty erase above did not move the counter.
  EXPECT_EQ(app.edit_revision, 1u);
  EXPECT_EQ(app.undo_history.undo_list().size(), 1u);
  app.update(message::Undo{});
  EXPECT_NE(app.scene->document.get_entity(a), nullptr);
  EXPECT_NE(app.scene->document.get_entity(b), nullptr);
  EXPECT_EQ(app.scene->selected_handles.size(), 2u);
  // Undo counts as a further change, so the revision goes on from 1 to 2 and does not return to 0.
  EXPECT_EQ(app.edit_revision, 2u);
}

}  // namespace
}  // namespace vorn::previewer
