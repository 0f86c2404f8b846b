/*
 * Drives the panel's real widgets without a screen. Each test hands a state and the texts to
 * show_state, then reads the widgets by object name or operates them. What the operator does comes
 * back through the view's callback as messages, which are collected in order. The tests play the
 * application's part: to see the effect of a message they write the changed state themselves and
 * call show_state again.
 */
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "i18n/panel_tables.hpp"
#include "i18n/ui_text_table.hpp"
#include "previewer/serial/qt/serial_panel_view.hpp"

namespace vorn::previewer::serial {
namespace {

namespace sm = serial_message;

// Built on the first call and shared by the tests that follow, since Qt allows one application
// object per process. A platform already chosen in the environment is kept.
QApplication& widget_application() {
  // The widgets need no screen.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Static because QApplication keeps a reference to argc and uses argv for as long as it lives.
  static int argc = 1;
  static char name[] = "serial_view_tests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: destroyed among the other statics at exit, it would outlive
  // parts of the toolkit it still refers to.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// English goes into the fallback table and no language table is filled, so every lookup in these
// tests reads English until a test adds another language.
i18n::UiText english_texts() {
  i18n::UiText texts;
  for (const auto& table : i18n::built_in_panel_tables())
    if (table.code == "en") texts.fallback = *i18n::parse_ui_text_table(table.json);
  return texts;
}

// Member order matters: the application exists before the view, and sent and texts are built
// before the view and destroyed after it. The callback holds this object's address, so a panel
// must stay where it was created.
struct ShownPanel {
  // The application comes before the first widget.
  QApplication& app = widget_application();
  std::vector<SerialMessage> sent;
  i18n::UiText texts = english_texts();
  SerialPanelView view{[this](SerialMessage message) { sent.push_back(std::move(message)); }};

  template <class Widget>
  Widget* child(const char* name) {
    // The widgets' object names are the contract with these tests; renaming one in the view makes
    // the lookup return null, and the failure then prints the name.
    auto* widget = view.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QString label(const char* name) { return child<QLabel>(name)->text(); }
  QPushButton* button(const char* name) { return child<QPushButton>(name); }
};

TEST(SerialPanelView, SectionsAndLabelsReadTheEnglishTexts) {
  ShownPanel panel;
  panel.view.show_state(SerialPanelState{}, panel.texts);
  EXPECT_EQ(panel.label("serial.title"), "Serial Port");
  const std::pair<const char*, const char*> sections[] = {
      {"serial.parameters", "Port settings"}, {"serial.device", "Device status"},
      {"serial.marker", "Marker"},            {"serial.count", "Count"}};
  for (const auto& [name, title] : sections) EXPECT_EQ(panel.child<QGroupBox>(name)->title(), title) << name;
  const std::pair<const char*, const char*> buttons[] = {
      {"serial.refresh", "Refresh"},           {"serial.open", "Open"},
      {"serial.close", "Close"},               {"serial.scaleMarkers", "Scale selected"},
      {"serial.drawMarker", "Draw marker"},    {"serial.placeCounter", "Place counter"},
      {"serial.resetCounter", "Reset counter"}};
  for (const auto& [name, text] : buttons) EXPECT_EQ(panel.button(name)->text(), text) << name;
  EXPECT_EQ(panel.child<QCheckBox>("serial.defaultOpen")->text(), "Open at startup");
  EXPECT_EQ(panel.label("serial.port"), "Port");
  EXPECT_EQ(panel.label("serial.sn"), "SN");
  EXPECT_EQ(panel.label("serial.status"), "Status");
  EXPECT_EQ(panel.label("serial.rawData"), "Raw data");
  EXPECT_EQ(panel.label("serial.scale"), "Marker scale");
  EXPECT_EQ(panel.child<QLineEdit>("serial.scaleField")->placeholderText(), "1");
}

TEST(SerialPanelView, BeforeAnyReportTheStatusIsRedOffWithNoRawData) {
  ShownPanel panel;
  panel.view.show_state(SerialPanelState{}, panel.texts);
  EXPECT_EQ(panel.label("serial.rawDataText"), QString::fromUtf8("—"));
  EXPECT_EQ(panel.label("serial.onOff"), "OFF");
  EXPECT_EQ(panel.label("serial.dot"), QString::fromUtf8("●"));
  // Qt writes the opacity first in this form: ff is opaque, c74747 the red.
  EXPECT_TRUE(panel.child<QLabel>("serial.onOff")->styleSheet().contains("#ffc74747"));
  EXPECT_TRUE(panel.child<QLabel>("serial.dot")->styleSheet().contains("#ffc74747"));
  EXPECT_EQ(panel.label("serial.statusLine"), "");
  // No ports: the placeholder shows, and Open stays pressable (it reports that there is no port).
  auto* ports = panel.child<QComboBox>("serial.ports");
  EXPECT_EQ(ports->count(), 0);
  // An index of -1 means that no entry is chosen, which leaves the field empty and lets the
  // placeholder show.
  EXPECT_EQ(ports->currentIndex(), -1);
  EXPECT_EQ(ports->lineEdit()->placeholderText(), QString::fromUtf8("Select a port…"));
  EXPECT_TRUE(panel.button("serial.open")->isEnabled());
  EXPECT_FALSE(panel.button("serial.close")->isEnabled());
}

TEST(SerialPanelView, AReportTurningAUnitOnShowsGreenOnAndTheSn) {
  ShownPanel panel;
  SerialPanelState state;
  state.device_sn = "00A1B2C3";
  state.device_on = true;
  state.raw_data = "07 01 7A 00 00 A1 B2 C3 00 20";
  state.status = "Colored 1 block(s) by SN.";
  panel.view.show_state(state, panel.texts);
  EXPECT_EQ(panel.label("serial.onOff"), "ON");
  EXPECT_TRUE(panel.child<QLabel>("serial.onOff")->styleSheet().contains("#ff29ab5c"));
  EXPECT_TRUE(panel.child<QLabel>("serial.dot")->styleSheet().contains("#ff29ab5c"));
  EXPECT_EQ(panel.child<QLineEdit>("serial.snField")->text(), "00A1B2C3");
  EXPECT_EQ(panel.label("serial.rawDataText"), "07 01 7A 00 00 A1 B2 C3 00 20");
  EXPECT_EQ(panel.label("serial.statusLine"), "Colored 1 block(s) by SN.");
  // Filling the fields from a state must not look like the operator's typing: a message sent from
  // here would feed the state straight back to the application.
  EXPECT_TRUE(panel.sent.empty());
}

TEST(SerialPanelView, OpenAndCloseFlipWithThePortAndBackAfterAFailedOpen) {
  ShownPanel panel;
  SerialPanelState state;
  state.ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
  state.selected_port = "/dev/ttyUSB0";
  state.port_open = true;
  panel.view.show_state(state, panel.texts);
  EXPECT_FALSE(panel.button("serial.open")->isEnabled());
  EXPECT_TRUE(panel.button("serial.close")->isEnabled());
  EXPECT_EQ(panel.child<QComboBox>("serial.ports")->currentText(), "/dev/ttyUSB0");
  state.port_open = false;  // what an OpenFailed leaves
  // The same view is shown again, so this checks that the buttons are updated in both directions
  // and not just set once.
  panel.view.show_state(state, panel.texts);
  EXPECT_TRUE(panel.button("serial.open")->isEnabled());
  EXPECT_FALSE(panel.button("serial.close")->isEnabled());
}

TEST(SerialPanelView, TheOperatorsActsBecomeMessagesAndRefreshesSendNothing) {
  ShownPanel panel;
  SerialPanelState state;
  state.ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
  state.default_open = false;
  panel.view.show_state(state, panel.texts);
  // The second call covers a refresh of widgets that are already filled, where resetting the list
  // or the check box could raise signals.
  panel.view.show_state(state, panel.texts);
  ASSERT_TRUE(panel.sent.empty());

  // Qt emits activated when a user picks an entry, not when code sets the index, so the test
  // raises it by hand. Index 1 is /dev/ttyUSB0.
  Q_EMIT panel.child<QComboBox>("serial.ports")->activated(1);
  // The order of the names is the order of the messages at positions 1 to 6 below. Close is left
  // out because it is disabled while no port is open, and a click on a disabled button does
  // nothing.
  for (const char* name : {"serial.refresh", "serial.open", "serial.scaleMarkers", "serial.drawMarker",
                           "serial.placeCounter", "serial.resetCounter"})
    panel.button(name)->click();
  // The state had the box off, so one click must report on.
  panel.child<QCheckBox>("serial.defaultOpen")->click();
  // A single key, because the edit message carries the text after each keystroke; more keys would
  // change the count below.
  QTest::keyClicks(panel.child<QLineEdit>("serial.snField"), "A");
  QTest::keyClicks(panel.child<QLineEdit>("serial.scaleField"), "2");

  // One port choice, six buttons, one check box and two typed characters make ten. The check is
  // fatal because the lines below index into the list.
  ASSERT_EQ(panel.sent.size(), 10u);
  EXPECT_EQ(std::get<sm::PortSelected>(panel.sent[0]).port, "/dev/ttyUSB0");
  EXPECT_TRUE(std::holds_alternative<sm::RefreshPorts>(panel.sent[1]));
  EXPECT_TRUE(std::holds_alternative<sm::Open>(panel.sent[2]));
  EXPECT_TRUE(std::holds_alternative<sm::ScaleSelected>(panel.sent[3]));
  EXPECT_TRUE(std::holds_alternative<sm::PlaceMarker>(panel.sent[4]));
  EXPECT_TRUE(std::holds_alternative<sm::PlaceCounter>(panel.sent[5]));
  EXPECT_TRUE(std::holds_alternative<sm::ResetCounter>(panel.sent[6]));
  EXPECT_TRUE(std::get<sm::DefaultOpenToggled>(panel.sent[7]).on);
  EXPECT_EQ(std::get<sm::SnEdited>(panel.sent[8]).text, "A");
  EXPECT_EQ(std::get<sm::ScaleEdited>(panel.sent[9]).text, "2");

  // Close is pressable once the port is open.
  state.port_open = true;
  panel.view.show_state(state, panel.texts);
  panel.button("serial.close")->click();
  ASSERT_EQ(panel.sent.size(), 11u);
  EXPECT_TRUE(std::holds_alternative<sm::Close>(panel.sent[10]));
}

TEST(SerialPanelView, APathTypedIntoThePortFieldSelectsItAndStaysShown) {
  ShownPanel panel;
  SerialPanelState state;
  state.ports = {"/dev/ttyS0"};
  state.selected_port = "/dev/ttyS0";
  panel.view.show_state(state, panel.texts);
  QLineEdit* field = panel.child<QComboBox>("serial.ports")->lineEdit();
  // Clearing sends no message by itself: after the typing and Return the list holds exactly one.
  field->clear();
  QTest::keyClicks(field, " /dev/pts/7 ");
  // Return finishes the edit, and that is when the path is sent, with the surrounding spaces
  // removed.
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(panel.sent.size(), 1u);
  EXPECT_EQ(std::get<sm::PortSelected>(panel.sent[0]).port, "/dev/pts/7");
  // Finishing again with the same text sends nothing more.
  Q_EMIT field->editingFinished();
  EXPECT_EQ(panel.sent.size(), 1u);

  // The application's answer to the message: the chosen port comes back in the state although it
  // is not in the list, so the text must stay while no entry is selected.
  state.selected_port = "/dev/pts/7";
  panel.view.show_state(state, panel.texts);
  EXPECT_EQ(field->text(), "/dev/pts/7");
  EXPECT_EQ(panel.child<QComboBox>("serial.ports")->currentIndex(), -1);
}

TEST(SerialPanelView, ALanguageChangeShowsAtTheNextRefresh) {
  ShownPanel panel;
  // Shown in English first, so that the second call has to replace texts already on the widgets.
  panel.view.show_state(SerialPanelState{}, panel.texts);
  for (const auto& table : i18n::built_in_panel_tables())
    if (table.code == "zh-CN") panel.texts.tables["zh-CN"] = *i18n::parse_ui_text_table(table.json);
  panel.texts.current_language = "zh-CN";
  panel.view.show_state(SerialPanelState{}, panel.texts);
  // Both checks are needed: the comparison with the table alone would also pass if the lookup fell
  // back to English.
  EXPECT_NE(panel.label("serial.title"), "Serial Port");
  EXPECT_EQ(panel.label("serial.title"), QString::fromStdString(panel.texts.get("serial.title")));
}

}  // namespace
}  // namespace vorn::previewer::serial
