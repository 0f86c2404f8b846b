// The side panel in a real window when a value it shows changes but its layout does not (a tab's
// status line, a check box, the speech rate): the same widgets show the new value, with the font
// the value's script needs, the focus and the scrolled places as they were, and look exactly like a
// panel built afresh for that state. A change of the panel's structure still builds it again.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <fmt/format.h>

#include "previewer/panels/qt/script_fonts.hpp"
#include "previewer/qt/side_panel_widget.hpp"

namespace vorn::previewer::panels {
namespace {

// The folder prefix is this class's own. GTEST_FAIL is a fatal failure, and googletest does not
// run a test's body after a fatal failure in SetUp, so no test here goes on to build a panel when
// the window environment could not be entered.
class PanelValuesInPlace : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  void SetUp() override {
    if (!enter_test_folder("vorn-panel-values-"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

// Returned by value, so each caller changes a state of its own and nothing carries over between
// tests or between rounds of a loop.
PreviewerApp english_app(PanelTab tab) {
  PreviewerApp app = window_tests::english_panel_app(tab);
  app.show_serial_panel = false;
  return app;
}

// The tab status line each tab shows in its status box.
struct StatusLine {
  // Names the tab in failure traces and in the file names of the saved pictures.
  const char* tab_name;
  PanelTab tab;
  // Gives the field itself, not a copy, so one pointer serves to set the status, change it or
  // clear it. An empty optional stands for no status line.
  std::optional<std::string>& (*line)(PreviewerApp&);
};

// Four tabs keep their status in four different fields of the application; the table lets one test
// body run over them all. The lambdas capture nothing, which is what lets them convert to plain
// function pointers.
const std::vector<StatusLine>& status_lines() {
  static const std::vector<StatusLine> lines{
      {"1:1", PanelTab::OneToOne, [](PreviewerApp& a) -> std::optional<std::string>& { return a.status_text; }},
      {"path", PanelTab::Path, [](PreviewerApp& a) -> std::optional<std::string>& { return a.path_panel.status_text; }},
      {"media", PanelTab::Media, [](PreviewerApp& a) -> std::optional<std::string>& { return a.media.status; }},
      {"circuit", PanelTab::Circuit, [](PreviewerApp& a) -> std::optional<std::string>& { return a.circuit_panel.status; }},
  };
  return lines;
}

// Status texts in Latin letters, long enough to wrap, in Chinese and in Tibetan (drawn larger, in
// a Tibetan face).
const std::vector<std::string> kStatusTexts{
    "Opened sample.dxf",
    "Opened mixed-100k.dxf: 100000 entities in 12 layers, the view fitted to the drawing's extents",
    "已打开 sample.dxf",
    "ཡིག་ཆ་ཁ་ཕྱེ་ཟིན། sample.dxf",
};

// Takes the whole tree below the panel, as findChildren searches recursively. QPointer turns null
// when its widget is destroyed, whereas a raw pointer could by chance equal that of a new widget
// allocated at the same address.
std::vector<QPointer<QWidget>> widgets_of(SidePanel& panel) {
  std::vector<QPointer<QWidget>> out;
  for (QWidget* w : panel.findChildren<QWidget*>()) out.emplace_back(w);
  return out;
}

// Frees what a rebuild handed to the event loop, so that a dropped widget reads as gone.
void settle() {
  // Widgets given to deleteLater die only when this event is delivered, and processEvents does not
  // deliver it, so it is asked for by its type.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Runs the event loop for a moment, so that posted layout and paint events are handled before a
  // test reads the widgets.
  QTest::qWait(50);
}

// The panel in its window at the 1:1 window's full size, showing `app`, laid out.
bool shown_at(SidePanel& panel, const PreviewerApp& app) {
  panel.resize(420, 900);
  panel.sync(app);
  panel.show();
  // The result goes back to the caller, whose ASSERT_TRUE can end the test; a fatal assertion in
  // this function would not compile, since it returns a value.
  const bool exposed = QTest::qWaitForWindowExposed(&panel);
  // Whatever the first showing dropped must be gone before the caller lists the widgets, or a
  // later comparison would blame the change under test for it.
  settle();
  return exposed;
}

// Compares place by place, so a widget added, removed, replaced or moved in the order of the tree
// gives false.
bool all_alive_and_same(const std::vector<QPointer<QWidget>>& before, SidePanel& panel) {
  const std::vector<QPointer<QWidget>> now = widgets_of(panel);
  if (now.size() != before.size()) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    // A destroyed widget reads as null and fails the first check; a live one that now stands at
    // another place fails the second.
    if (!before[i] || before[i] != now[i]) return false;
  }
  return true;
}

TEST_F(PanelValuesInPlace, AStatusChangeKeepsThePanelsWidgetsAndShowsTheNewText) {
  for (const StatusLine& line : status_lines()) {
    SCOPED_TRACE(line.tab_name);
    SidePanel panel([](PreviewerMessage) {});
    PreviewerApp app = english_app(line.tab);
    // The status box has to exist before the widgets are listed; coming from no status, the first
    // text would add a label and the count would differ.
    line.line(app) = "Ready";
    ASSERT_TRUE(shown_at(panel, app));
    // Listed once per tab, so each of the four texts is held against the first widgets and not
    // just against those of the step before.
    const std::vector<QPointer<QWidget>> before = widgets_of(panel);
    for (const std::string& text : kStatusTexts) {
      SCOPED_TRACE(text);
      line.line(app) = text;
      panel.sync(app);
      settle();
      EXPECT_TRUE(all_alive_and_same(before, panel));
      auto* box = panel.findChild<QLabel*>(QStringLiteral("panel.status"));
      ASSERT_NE(box, nullptr);
      const QString shown = QString::fromStdString(text);
      EXPECT_EQ(box->text(), shown);
      // The expected font is worked out from the text, so a kept label needs a new font along with
      // its new text. The same box goes from Latin to Chinese to Tibetan here.
      EXPECT_EQ(box->font(), font_for_text(panel.font(), 10, shown));
    }
  }
}

// A status line that comes or goes is put in or taken out at its place; the other widgets stay.
TEST_F(PanelValuesInPlace, AStatusLineComesAndGoesBesideTheSameWidgets) {
  for (const StatusLine& line : status_lines()) {
    SCOPED_TRACE(line.tab_name);
    SidePanel panel([](PreviewerMessage) {});
    PreviewerApp app = english_app(line.tab);
    ASSERT_TRUE(shown_at(panel, app));
    const auto others = [&] {
      std::vector<QPointer<QWidget>> out;
      for (QWidget* w : panel.findChildren<QWidget*>()) {
        // These two names may come and go with the status; a change in any other widget shows up
        // in the list.
        if (w->objectName() != QStringLiteral("panel.status") && w->objectName() != QStringLiteral("circuit.empty"))
          out.emplace_back(w);
      }
      return out;
    };
    const std::vector<QPointer<QWidget>> before = others();
    // Looks for the note by its full English wording, so it depends on the application being in
    // English.
    const auto empty_note_shown = [&] {
      for (QLabel* l : panel.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Click Get Drawing Info to build the graph and load the circuit list.")) return true;
      return false;
    };
    if (line.tab == PanelTab::Circuit) {
      EXPECT_TRUE(empty_note_shown());
    }
    // Put in, taken out and put in again: the last step shows that removal leaves the panel able
    // to show a status once more.
    for (const std::optional<std::string>& status :
         {std::optional<std::string>("Opened sample.dxf"), std::optional<std::string>(), std::optional<std::string>("Saved")}) {
      line.line(app) = status;
      panel.sync(app);
      settle();
      const std::vector<QPointer<QWidget>> now = others();
      EXPECT_EQ(now.size(), before.size());
      // The size check above does not stop the test, so the loop runs to the shorter list and
      // stays within both.
      for (std::size_t i = 0; i < std::min(now.size(), before.size()); ++i) EXPECT_TRUE(before[i] && before[i] == now[i]);
      const QList<QLabel*> boxes = panel.findChildren<QLabel*>(QStringLiteral("panel.status"));
      // Catches a box left behind as well as a second one beside the first. It is fatal because
      // front() below needs a list that is not empty.
      ASSERT_EQ(boxes.size(), status ? 1 : 0);
      if (status) {
        EXPECT_EQ(boxes.front()->text().toStdString(), *status);
      }
      if (line.tab == PanelTab::Circuit) {
        // The note and the status exclude each other: with "Saved" the note must be gone, with no
        // status it must be back.
        EXPECT_EQ(empty_note_shown(), !status);
      }
    }
  }
}

TEST_F(PanelValuesInPlace, AStatusChangeLeavesTheFocusAndTheSheetsScrolledPlace) {
  SidePanel panel([](PreviewerMessage) {});
  panel.resize(420, 900);
  PreviewerApp app = english_app(PanelTab::OneToOne);
  app.status_text = "Ready";
  panel.sync(app);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  // A widget has the focus only while its window is the active one, so exposure alone is not
  // enough for the hasFocus checks.
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  auto* height = panel.findChild<QLineEdit*>(QStringLiteral("scale.height"));
  ASSERT_NE(height, nullptr);
  height->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(height->hasFocus());
  app.status_text = "Opened sample.dxf";
  panel.sync(app);
  settle();
  EXPECT_EQ(panel.findChild<QLineEdit*>(QStringLiteral("scale.height")), height);
  EXPECT_TRUE(height->hasFocus());

  // The imported spreadsheet scrolled down keeps its place when the path status changes.
  app.active_tab = PanelTab::Path;
  app.path_panel.status_text = "Read 60 rows";
  // A heading row; with the 60 rows of the loop the table holds 61, enough to overflow the sheet's
  // height.
  app.path_panel.circuit_table.rows.push_back({"Line", "Circuit", "Remark"});
  for (int r = 0; r < 60; ++r) {
    app.path_panel.circuit_table.rows.push_back({fmt::format("L{}", r), fmt::format("C{}", r), "-"});
  }
  // This sync changes the tab, which builds the content again, so the sheet is looked up only
  // afterwards.
  panel.sync(app);
  settle();
  auto* sheet = panel.findChild<QScrollArea*>(QStringLiteral("path.sheet"));
  ASSERT_NE(sheet, nullptr);
  QScrollBar* bar = sheet->verticalScrollBar();
  // A scroll bar clamps its value to its maximum. With a maximum of 40 or less, the place set next
  // would not be a position in the middle that a reset or a jump to the end would disturb.
  ASSERT_GT(bar->maximum(), 40);
  bar->setValue(40);
  app.path_panel.status_text = "Read 60 rows, 60 circuits";
  panel.sync(app);
  settle();
  EXPECT_EQ(panel.findChild<QScrollArea*>(QStringLiteral("path.sheet")), sheet);
  EXPECT_EQ(bar->value(), 40);
}

// Values other than texts that leave the layout as it is.
struct ShownValue {
  const char* what;
  PanelTab tab;
  // Puts the value into one of two states, chosen by the flag; false is the state the panel is
  // first built with.
  std::function<void(PreviewerApp&, bool)> set;
  // Reads the widgets back and checks them against the same flag that was given to `set`.
  std::function<void(SidePanel&, bool)> expect_shown;
};

TEST_F(PanelValuesInPlace, AValueThatKeepsTheLayoutIsShownByTheSameWidgets) {
  // Makes the check for a named check box. A fatal assertion inside leaves only the lambda, so the
  // remaining steps of the test still run.
  const auto checked = [](const char* name) {
    return [name](SidePanel& panel, bool on) {
      auto* box = panel.findChild<QCheckBox*>(QString::fromLatin1(name));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->isChecked(), on);
    };
  };
  const std::vector<ShownValue> values{
      {"start fullscreen", PanelTab::OneToOne, [](PreviewerApp& a, bool on) { a.start_fullscreen = on; },
       checked("display.start")},
      {"highlight blink", PanelTab::Settings, [](PreviewerApp& a, bool on) { a.highlight_blink = on; },
       checked("settings.highlightBlink")},
      {"autoplay", PanelTab::Media, [](PreviewerApp& a, bool on) { a.media_viewer_autoplay = on; },
       checked("viewer.autoplay")},
      {"speech rate", PanelTab::Settings, [](PreviewerApp& a, bool on) { a.speech_rate = on ? 7 : -2; },
       [](SidePanel& panel, bool on) {
         // The rate is shown twice, by the slider and by the label, and both have to follow: 7
         // when on, -2 when off.
         auto* slider = panel.findChild<QSlider*>(QStringLiteral("settings.speechSlider"));
         auto* current = panel.findChild<QLabel*>(QStringLiteral("settings.speechCurrent"));
         ASSERT_NE(slider, nullptr);
         ASSERT_NE(current, nullptr);
         EXPECT_EQ(slider->value(), on ? 7 : -2);
         EXPECT_EQ(current->text().toStdString(), on ? "Current speed: 7" : "Current speed: -2");
       }},
  };
  for (const ShownValue& value : values) {
    SCOPED_TRACE(value.what);
    std::vector<PreviewerMessage> sent;
    // The callback holds a reference to `sent`, which is declared first and therefore outlives the
    // panel.
    SidePanel panel([&](PreviewerMessage m) { sent.push_back(std::move(m)); });
    PreviewerApp app = english_app(value.tab);
    value.set(app, false);
    ASSERT_TRUE(shown_at(panel, app));
    const std::vector<QPointer<QWidget>> before = widgets_of(panel);
    // Drops what building and first showing sent, so that only messages caused by the updates are
    // judged.
    sent.clear();
    // Starting from false, each step is a real change, and both directions are covered.
    for (const bool on : {true, false, true}) {
      value.set(app, on);
      panel.sync(app);
      settle();
      EXPECT_TRUE(all_alive_and_same(before, panel));
      value.expect_shown(panel, on);
    }
    // Showing the state is no edit of it: nothing goes back to the application but size reports.
    for (const PreviewerMessage& m : sent) EXPECT_TRUE(std::holds_alternative<message::OneToOneResize>(m));
  }
}

// The counterpart of the tests above: here keeping the old widgets would be the failure. Each
// change gets a fresh panel and state, so one cannot hide the effect of another.
TEST_F(PanelValuesInPlace, AChangeOfThePanelsStructureBuildsItAgain) {
  struct Change {
    const char* what;
    std::function<void(PreviewerApp&)> apply;
    std::function<void(SidePanel&)> expect_shown;
  };
  const std::vector<Change> changes{
      {"the quit button armed",
       [](PreviewerApp& a) { a.exit_pressed_at = std::chrono::steady_clock::now(); },
       [](SidePanel& p) { EXPECT_EQ(p.findChild<QPushButton*>(QStringLiteral("panel.quit"))->text().toStdString(), "Confirm quit"); }},
      {"another tab",
       [](PreviewerApp& a) { a.active_tab = PanelTab::Media; },
       [](SidePanel& p) { EXPECT_NE(p.findChild<QLineEdit*>(QStringLiteral("viewer.url")), nullptr); }},
      {"another language",
       [](PreviewerApp& a) { a.ui_text.current_language = "zh-CN"; },
       [](SidePanel& p) { EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("panel.title"))->text().toStdString(), "真实尺寸  1:1"); }},
      {"fewer tabs",
       [](PreviewerApp& a) { a.visible_panel_mask = 0x21; },
       [](SidePanel& p) { EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("tab.path")), nullptr); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    SidePanel panel([](PreviewerMessage) {});
    PreviewerApp app = english_app(PanelTab::OneToOne);
    ASSERT_TRUE(shown_at(panel, app));
    // The witness of the rebuild: the pointer turns null once the old content is destroyed, which
    // settle brings about when the panel has dropped it.
    QPointer<QWidget> content = panel.findChild<QWidget*>(QStringLiteral("panel.content"));
    ASSERT_FALSE(content.isNull());
    change.apply(app);
    panel.sync(app);
    settle();
    EXPECT_TRUE(content.isNull());
    change.expect_shown(panel);
  }
}

TEST_F(PanelValuesInPlace, ANewLayoutGenerationIsMeasuredAgainWithoutAStructuralChange) {
  std::vector<PreviewerMessage> sent;
  SidePanel panel([&](PreviewerMessage m) { sent.push_back(std::move(m)); });
  PreviewerApp app = english_app(PanelTab::Path);
  app.path_panel.status_text = "Reading the table";
  ASSERT_TRUE(shown_at(panel, app));
  // The application opened the window out to full height for a new measure (a failed table read).
  sent.clear();
  // Raised before the sync, so the panel sees the new count and the new status together and its
  // report can carry that count.
  app.one_to_one_measure_count += 1;
  app.path_panel.status_text = "The table could not be read";
  panel.sync(app);
  QTest::qWait(150);
  // Other messages may arrive in the same time, so the whole list is searched. A report counts
  // only if it answers the new request and has a height above zero; one for the earlier count does
  // not.
  const auto report = std::find_if(sent.begin(), sent.end(), [&](const PreviewerMessage& m) {
    const auto* r = std::get_if<message::OneToOneResize>(&m);
    return r && r->request == app.one_to_one_measure_count && r->size[1] > 0.0f;
  });
  EXPECT_NE(report, sent.end());
}

// A panel brought to a state by in-place updates looks exactly like one built for that state.
TEST_F(PanelValuesInPlace, AStatusShownInPlaceLooksLikeThePanelBuiltForIt) {
  for (const StatusLine& line : status_lines()) {
    for (std::size_t i = 0; i < kStatusTexts.size(); ++i) {
      SCOPED_TRACE(std::string(line.tab_name) + ": " + kStatusTexts[i]);
      // Built for the state, or brought to it from no status line or from another one.
      const auto picture = [&](int through) {
        // 0 builds the panel directly for the text, 1 reaches it from no status line, 2 from
        // "Ready".
        const bool through_an_earlier_text = through > 0;
        SidePanel panel([](PreviewerMessage) {});
        panel.resize(420, 900);
        PreviewerApp app = english_app(line.tab);
        // These two flags start switched on along the updated routes and are put back below, so
        // the update has more than the status to bring in line.
        app.start_fullscreen = through_an_earlier_text;
        app.highlight_blink = through_an_earlier_text;
        if (through_an_earlier_text) {
          line.line(app) = through == 1 ? std::optional<std::string>() : std::optional<std::string>("Ready");
          panel.sync(app);
          panel.show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
          settle();
        }
        line.line(app) = kStatusTexts[i];
        app.start_fullscreen = false;
        app.highlight_blink = false;
        panel.sync(app);
        // The directly built panel is shown only now, so its first sync already has the final
        // state and no in-place update comes before it.
        if (!through_an_earlier_text) {
          panel.show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        }
        QTest::qWait(150);
        QImage image = panel.grab().toImage();
        panel.hide();
        return image;
      };
      const QImage built = picture(0);
      built.save(QDir::tempPath() + QString::fromStdString(fmt::format("/vorn-panel-status-{}-{}.png", line.tab_name, i)));
      // Both routes are compared with the one built picture. QImage's == compares the image
      // contents, so a single differing visible pixel fails.
      for (const int through : {1, 2}) {
        const QImage updated = picture(through);
        EXPECT_EQ(built.size(), updated.size()) << through;
        EXPECT_TRUE(built == updated) << through;
      }
    }
  }
}

}  // namespace
}  // namespace vorn::previewer::panels
