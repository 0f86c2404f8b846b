// The typed command "X": selected MTEXT entities into TEXT entities, one per line, undoable.
#include <gtest/gtest.h>

#include <map>

#include "zaruziru/entities/records/texts.hpp"
#include "previewer/mtext_explode.hpp"

namespace vorn::previewer {
namespace {

TEST(MTextLines, EmptyLinesGiveNothingAndTheNormalPlacesTheOrigin) {
  zaruziru::MText mtext;
  mtext.height = 2.5;
  mtext.rotation = 0.25;
  mtext.style = "Standard";
  EXPECT_FALSE(text_from_layout_line(mtext, "  \t", {1, 2, 0}, 1.0, 0.0));
  auto plain = text_from_layout_line(mtext, "Pump 3  ", {1, 2, 0}, 0.8, 0.1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->value, "Pump 3");
  EXPECT_EQ(plain->insertion_point, (zaruziru::Vector3{1, 2, 0}));
  EXPECT_EQ(plain->height, 2.5);
  EXPECT_EQ(plain->rotation, 0.25);
  EXPECT_EQ(plain->width_factor, 0.8);
  EXPECT_EQ(plain->oblique_angle, 0.1);
  mtext.normal = {0, 0, -1};
  auto flipped = text_from_layout_line(mtext, "x", {2, 3, 0}, 1.0, 0.0);
  ASSERT_TRUE(flipped);
  EXPECT_EQ(flipped->insertion_point, (zaruziru::Vector3{-2, 3, 0}));
}

// Dynamic columns of a set height: the lines that pass the first column's height go on in the
// next column, one column width and gutter to the right, as the drawing shows them.
TEST(MTextExplode, LinesOfColumnsOfSetHeightsLandInTheirColumns) {
  zaruziru::Document document;
  zaruziru::MText mtext = zaruziru::MText::from_text("a\\Pb\\Pc\\Pd", {100, 50, 0});
  mtext.height = 1.0;
  mtext.rectangle_width = 10.0;
  mtext.columns.type = 2;
  mtext.columns.width = 10.0;
  mtext.columns.gutter = 2.0;
  mtext.columns.heights = {4.0};
  const std::vector<zaruziru::Text> texts = explode_mtext(mtext, document);
  ASSERT_EQ(texts.size(), 4u);
  std::vector<std::string> values;
  for (const zaruziru::Text& t : texts) values.push_back(t.value);
  EXPECT_EQ(values, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_DOUBLE_EQ(texts[0].insertion_point.x, 100.0);
  EXPECT_DOUBLE_EQ(texts[1].insertion_point.x, 100.0);
  EXPECT_NEAR(texts[2].insertion_point.x, 112.0, 1e-4) << "the third line starts the second column";
  EXPECT_NEAR(texts[3].insertion_point.x, 112.0, 1e-4);
  EXPECT_NEAR(texts[2].insertion_point.y, texts[0].insertion_point.y, 1e-4) << "a column starts at the top";
  EXPECT_NEAR(texts[3].insertion_point.y, texts[1].insertion_point.y, 1e-4);
  EXPECT_LT(texts[1].insertion_point.y, texts[0].insertion_point.y);
}

// Files of the older versions keep a further column of a static MTEXT as an MTEXT of its own,
// listed by the first column and holding the width of all the columns: exploded, its lines are
// those it is drawn with, wrapped at the column's width.
TEST(MTextExplode, AFurtherColumnOfAnOlderFileWrapsAtItsColumnsWidth) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  zaruziru::MText further = zaruziru::MText::from_text("aa bb cc dd", {30, 0, 0});
  further.height = 1.0;
  further.rectangle_width = 64.0;
  const Handle second = *app.scene->add_entity(std::make_shared<zaruziru::MText>(further));
  zaruziru::MText first = zaruziru::MText::from_text("xx", {0, 0, 0});
  first.height = 1.0;
  first.rectangle_width = 2.5;
  first.columns.type = 1;
  first.columns.count = 2;
  first.columns.width = 2.5;
  first.columns.gutter = 1.0;
  first.common.extra_mut().extended_data.records.push_back(zaruziru::ExtendedDataRecord{
      "ACAD",
      {zaruziru::ExtendedDataValue::string("ACAD_MTEXT_COLUMNS_BEGIN"), zaruziru::ExtendedDataValue::int16(47),
       zaruziru::ExtendedDataValue::int16(2), zaruziru::ExtendedDataValue::handle(second),
       zaruziru::ExtendedDataValue::string("ACAD_MTEXT_COLUMNS_END")}});
  ASSERT_TRUE(app.scene->add_entity(std::make_shared<zaruziru::MText>(first)));

  app.scene->set_selected_handles({second});
  app.update(message::ExplodeSelection{});
  EXPECT_EQ(app.scene->document.get_entity(second), nullptr);
  std::map<Handle, std::string> by_handle;
  for (const zaruziru::EntityPtr& e : app.scene->document.entities) {
    if (e && e->kind() == zaruziru::EntityKind::Text) by_handle[e->handle()] = static_cast<const zaruziru::Text&>(*e).value;
  }
  std::vector<std::string> values;
  for (const auto& [h, v] : by_handle) values.push_back(v);
  EXPECT_EQ(values, (std::vector<std::string>{"aa", "bb", "cc", "dd"})) << "one word a line in a column of 2.5";
}

TEST(MTextExplode, EachLineBecomesATextAndUndoBringsTheMTextBack) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  zaruziru::MText two = zaruziru::MText::from_text("first\\Psecond", {0, 0, 0});
  zaruziru::MText blank = zaruziru::MText::from_text("   ", {5, 5, 0});
  const Handle a = *app.scene->add_entity(std::make_shared<zaruziru::MText>(two));
  const Handle b = *app.scene->add_entity(std::make_shared<zaruziru::MText>(blank));
  const std::size_t before = app.scene->document.entity_count();

  // Nothing selected: no edit.
  app.update(message::ExplodeSelection{});
  EXPECT_TRUE(app.undo_history.undo_list().empty());

  app.scene->set_selected_handles({a, b});
  app.update(message::ExplodeSelection{});
  EXPECT_EQ(app.scene->document.get_entity(a), nullptr);
  EXPECT_NE(app.scene->document.get_entity(b), nullptr) << "a blank MTEXT stays";
  // The lines are added in their order: their handles follow it.
  std::map<Handle, std::string> by_handle;
  for (const zaruziru::EntityPtr& e : app.scene->document.entities) {
    if (e && e->kind() == zaruziru::EntityKind::Text) by_handle[e->handle()] = static_cast<const zaruziru::Text&>(*e).value;
  }
  std::vector<std::string> values;
  for (const auto& [h, v] : by_handle) values.push_back(v);
  EXPECT_EQ(values, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(app.scene->document.entity_count(), before + 1);
  EXPECT_TRUE(app.scene->selected_handles.empty());
  EXPECT_EQ(app.edit_revision, 1u);

  app.update(message::Undo{});
  EXPECT_NE(app.scene->document.get_entity(a), nullptr);
  EXPECT_EQ(app.scene->document.entity_count(), before);
}

}  // namespace
}  // namespace vorn::previewer
