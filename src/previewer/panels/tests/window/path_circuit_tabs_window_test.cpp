// The path and circuit tabs in a real window: their buttons, the imported spreadsheet, the circuit
// table with its sort marks, row presses and row menu, and the circuit chooser.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "previewer/qt/side_panel_widget.hpp"

namespace vorn::previewer::panels {
namespace {

// Runs a SidePanel against a PreviewerApp and checks both directions between them: sync turns the
// app's state into widgets, and the panel's callback turns presses into messages collected in
// `sent`. The tests write the app's fields directly, call sync and find widgets by object name. A
// collected message changes nothing by itself, so the state stays as the test set it, except where
// the messages are handed to app.update to see where the row menu opens.
class PathCircuitTabs : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  // GTEST_FAIL is fatal, so without a display the test body is not run and no widget is built
  // without a QApplication.
  void SetUp() override {
    if (!enter_test_folder("vorn-path-circuit-tabs-"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

PreviewerApp tabs_test_app(PanelTab tab) { return window_tests::english_panel_app(tab); }

// Unwraps two variants: the last message must be a message::Circuit, and its inner message a
// Wanted. An empty list, another kind of message or another circuit message gives null. The result
// points into `sent`, so it holds only until that vector grows or is cleared.
template <class Wanted>
const Wanted* last_circuit(const std::vector<PreviewerMessage>& sent) {
  if (sent.empty()) return nullptr;
  const auto* m = std::get_if<message::Circuit>(&sent.back());
  return m ? std::get_if<Wanted>(&m->message) : nullptr;
}

// The search goes through nested children too and keeps sibling order, so the expected lists below
// also fix the order of the cells, row by row.
std::vector<std::string> label_texts(QWidget* parent) {
  std::vector<std::string> out;
  for (QLabel* l : parent->findChildren<QLabel*>()) out.push_back(l->text().toStdString());
  return out;
}

TEST_F(PathCircuitTabs, PathTabButtonsAndSpreadsheet) {
  // Declared before the panel so that it outlives it: the callback holds a reference to it.
  std::vector<PreviewerMessage> sent;
  SidePanel panel([&](PreviewerMessage m) { sent.push_back(std::move(m)); });
  panel.resize(420, 900);
  PreviewerApp app = tabs_test_app(PanelTab::Path);
  panel.sync(app);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // Each number is the zero-based place of the message in the path variant. A new alternative put
  // in at 10 would leave path.drawStart at 3 but move path.lineConvert to 13.
  const std::pair<const char*, std::size_t> buttons[] = {{"path.drawStart", 3},  {"path.lineConvert", 12},
                                                         {"path.readExcel", 15}, {"path.batchLineNo", 17},
                                                         {"path.assignStart", 21}, {"path.deleteTemp", 24}};
  for (const auto& [name, tag] : buttons) {
    SCOPED_TRACE(name);
    auto* b = panel.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_FALSE(sent.empty());
    // `sent` is not cleared between the buttons. A button that sends nothing still fails, because
    // the previous number stays last, such as 3 where 12 is expected.
    const auto* path = std::get_if<message::Path>(&sent.back());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->message.index(), tag);
  }
  EXPECT_EQ(panel.findChild<QPushButton*>("path.readExcel")->text().toStdString(), "Import Excel");
  EXPECT_EQ(panel.findChild<QScrollArea*>("path.sheet"), nullptr);

  // A header of three cells: a short row is filled, a long one cut.
  app.path_panel.circuit_table.rows = {{"A", "B", "C"}, {"a1"}, {"b1", "b2", "b3", "b4"}};
  app.path_panel.status_text = "2 rows read";
  panel.sync(app);
  QCoreApplication::processEvents();
  auto* sheet = panel.findChild<QScrollArea*>("path.sheet");
  ASSERT_NE(sheet, nullptr);
  // Two data rows need 26 + 2 * 22 = 70, so the height here is the lower limit.
  EXPECT_EQ(sheet->height(), 150);
  const std::vector<std::string> texts = label_texts(sheet->widget());
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "C", "a1", "", "", "b1", "b2", "b3"}));
  auto* status = panel.findChild<QLabel*>("panel.status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text().toStdString(), "2 rows read");

  // Thirty data rows: 26 + 660 is more than 420, and the area scrolls.
  app.path_panel.circuit_table.rows.resize(31, path::TableRow{"x"});
  panel.sync(app);
  // Of the 31 rows one is the header, which leaves 30 * 22 = 660 for the data. The area is looked
  // up afresh, so the check does not depend on sync keeping the earlier widget.
  EXPECT_EQ(panel.findChild<QScrollArea*>("path.sheet")->height(), 420);
}

TEST_F(PathCircuitTabs, CircuitTableSortRowsMenuAndChooser) {
  std::vector<PreviewerMessage> sent;
  SidePanel panel([&](PreviewerMessage m) { sent.push_back(std::move(m)); });
  panel.resize(420, 900);
  PreviewerApp app = tabs_test_app(PanelTab::Circuit);
  panel.sync(app);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  EXPECT_EQ(panel.findChild<QScrollArea*>("circuit.table"), nullptr);
  EXPECT_EQ(panel.findChild<QComboBox*>("circuit.component"), nullptr);
  QTest::mouseClick(panel.findChild<QPushButton*>("circuit.fetchInfo"), Qt::LeftButton);
  ASSERT_NE(last_circuit<circuit_message::FetchInfo>(sent), nullptr);

  // A reference into the app: later syncs see what is written here, and the effects of app.update
  // can be read through it.
  circuit::CircuitPanelState& circuits = app.circuit_panel;
  for (std::uint64_t i = 0; i < 3; ++i) {
    circuit::LineNumberRecord r;
    r.seq = i + 1;
    r.line_number = "L" + std::to_string(i);
    r.circuit_number = "C" + std::to_string(i);
    circuits.rows.push_back(r);
  }
  // The rows are already ascending by circuit number, C0 to C2, so sorting by this column leaves
  // their indices alone.
  circuits.sort_column = 2;
  circuits.sort_ascending = true;
  circuits.selected_rows = {1};
  circuits.graph.edges = {{zaruziru::Handle{1}, 0, 1, 0}, {zaruziru::Handle{2}, 1, 2, 0}, {zaruziru::Handle{3}, 3, 4, 2}};
  circuits.component = 5;
  panel.sync(app);
  QCoreApplication::processEvents();

  auto* table = panel.findChild<QScrollArea*>("circuit.table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->height(), 150);
  EXPECT_EQ(panel.findChild<QPushButton*>("circuit.colCircuitNo")->text().toStdString(), "Circuit No \u25B2");
  EXPECT_EQ(panel.findChild<QPushButton*>("circuit.colLineNo")->text().toStdString(), "Line No");
  QTest::mouseClick(panel.findChild<QPushButton*>("circuit.colLineNo"), Qt::LeftButton);
  ASSERT_NE(last_circuit<circuit_message::SortBy>(sent), nullptr);
  // Columns count from zero in the same way as sort_column: Line No is 1, Circuit No is 2.
  EXPECT_EQ(last_circuit<circuit_message::SortBy>(sent)->column, 1);

  const QList<QPushButton*> rows = table->widget()->findChildren<QPushButton*>("circuit.row");
  ASSERT_EQ(rows.size(), 3);
  // Row index 1 shows sequence number 2, since `seq` starts at 1 while the row messages count from
  // 0. The last two cells are empty because the record's other fields were not filled.
  EXPECT_EQ(label_texts(rows[1]), (std::vector<std::string>{"2", "L1", "C1", "", ""}));
  QTest::mouseClick(rows[2], Qt::LeftButton);
  ASSERT_NE(last_circuit<circuit_message::RowPressed>(sent), nullptr);
  EXPECT_EQ(last_circuit<circuit_message::RowPressed>(sent)->row, 2u);
  // Only a press, with no release: the menu message has to come from the press itself.
  QTest::mousePress(rows[1], Qt::RightButton);
  ASSERT_NE(last_circuit<circuit_message::RowMenu>(sent), nullptr);
  EXPECT_EQ(last_circuit<circuit_message::RowMenu>(sent)->row, 1u);
  // Shown in the 1:1 window, the panel reports where the row was pressed, and the menu opens there.
  app.one_to_one_window = WindowId{7};
  panel.sync(app);
  sent.clear();
  QTest::mousePress(rows[1], Qt::RightButton, {}, QPoint(40, 6));
  // The order matters: the pointer position has to reach the app before the menu message that
  // opens at it.
  ASSERT_EQ(sent.size(), 2u);
  const auto* pointer = std::get_if<message::CursorMoved>(&sent[0]);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->window, WindowId{7});
  const QPoint pressed = rows[1]->mapTo(&panel, QPoint(40, 6));
  // Copied now, because the messages are moved out of `sent` below.
  const Size2 at = pointer->position;
  EXPECT_EQ(at, (Size2{static_cast<float>(pressed.x()), static_cast<float>(pressed.y())}));
  // A position left in the row's own coordinates would have y = 6 and fail here.
  EXPECT_GT(pressed.y(), 100) << "below the panel's header";
  ASSERT_NE(last_circuit<circuit_message::RowMenu>(sent), nullptr);
  // A different position for the main window, so that the menu's place shows which of the two was
  // used.
  app.window_cursor = {1.0f, 2.0f};
  for (PreviewerMessage& m : sent) app.update(std::move(m));
  EXPECT_TRUE(circuits.menu_open);
  EXPECT_EQ(circuits.menu_position, at) << "not where the pointer last was in the main window";
  circuits.menu_open = false;
  circuits.menu_row.reset();
  app.one_to_one_window.reset();
  panel.sync(app);
  sent.clear();

  // Circuit numbers 0, 0 and 2: three entries; a chosen index past them selects none.
  auto* chooser = panel.findChild<QComboBox*>("circuit.component");
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->count(), 3);
  // No edge has number 1, yet the last entry is at index 2; its text is the index plus one.
  EXPECT_EQ(chooser->itemText(2).toStdString(), "Circuit 3");
  EXPECT_EQ(chooser->currentIndex(), -1);

  // The open menu lies over the panel: a press beside it only closes it.
  circuits.menu_open = true;
  circuits.menu_row = 1;
  circuits.menu_position = {10.0f, 20.0f};
  panel.sync(app);
  QCoreApplication::processEvents();
  auto* menu = panel.findChild<QWidget*>("circuit.menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->width(), 205);
  // The menu stands 3 pixels right of and below the stored position: 10 + 3 and 20 + 3.
  EXPECT_EQ(menu->pos(), QPoint(13, 23));
  QTest::mouseClick(panel.findChild<QPushButton*>("circuit.menuMark"), Qt::LeftButton);
  ASSERT_NE(last_circuit<circuit_message::MenuAddMarker>(sent), nullptr);
  auto* layer = panel.findChild<QWidget*>("circuit.menuLayer");
  ASSERT_NE(layer, nullptr);
  // The menu spans x from 13 to 13 + 205 = 218, so x = 300 hits the layer beside it. The menu is
  // still open because the mark message was only collected.
  QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(300, 600));
  ASSERT_NE(last_circuit<circuit_message::CloseMenu>(sent), nullptr);
  // CloseMenu was only collected as well, so the test clears the flag itself before checking that
  // sync removes the menu.
  circuits.menu_open = false;
  panel.sync(app);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.findChild<QWidget*>("circuit.menu"), nullptr);
}

}  // namespace
}  // namespace vorn::previewer::panels
