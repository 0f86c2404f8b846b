// The panel's languages in a real window: each one chosen from the header's language list, the
// choice carried through the application's update, and the tab bar, the header and the tabs'
// buttons read back in that language.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "i18n/ui_text.hpp"
#include "previewer/qt/side_panel_widget.hpp"

namespace vorn::previewer::panels {
namespace {

namespace fs = std::filesystem;

class PanelLanguages : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  void SetUp() override {
    if (!enter_test_folder("vorn-panel-languages-"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

// The translations are written in scripts/i18n, one list per language; a table without one still
// holds the English texts.
bool has_text_list(const std::string& code) {
  const fs::path lists = fs::path(VORN_TEST_FOLDER) / "../../../../../scripts/i18n";
  return fs::exists(lists / ("panel_texts_" + code + ".tsv"));
}

// The text a widget shows as it reads: a button too narrow for its text shows it in two lines,
// broken at a space (which the break takes) or, in a text without spaces, between two letters.
std::string as_read(QString shown) {
  if (shown.contains(QLatin1Char(' '))) return shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
  return shown.remove(QLatin1Char('\n')).toStdString();
}

std::string text_of(SidePanel& panel, const char* name) {
  if (auto* l = panel.findChild<QLabel*>(QString::fromLatin1(name))) return l->text().toStdString();
  if (auto* b = panel.findChild<QPushButton*>(QString::fromLatin1(name))) return as_read(b->text());
  ADD_FAILURE() << "no " << name << " in the panel";
  return {};
}

// Presses the arrow keys on the language list until it shows `code`, then hands what the panel
// sent to the application and shows the result.
void choose_language(SidePanel& panel, PreviewerApp& app, std::vector<PreviewerMessage>& sent, const std::string& code) {
  auto* languages = panel.findChild<QComboBox*>("panel.language");
  ASSERT_NE(languages, nullptr);
  const int wanted = languages->findData(QString::fromStdString(code));
  ASSERT_GE(wanted, 0) << code << " is not offered";
  sent.clear();
  languages->setFocus();
  for (int guard = 0; languages->currentIndex() != wanted && guard < 20; ++guard)
    QTest::keyClick(languages, languages->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
  for (PreviewerMessage& m : sent) app.update(std::move(m));
  panel.sync(app);
  QTest::qWait(20);  // the new content lays itself out
}

void show_tab(SidePanel& panel, PreviewerApp& app, std::vector<PreviewerMessage>& sent, const char* tab_key) {
  sent.clear();
  QTest::mouseClick(panel.findChild<QLabel*>(QString::fromLatin1(tab_key)), Qt::LeftButton);
  // The release of the pressed tab comes back as the tab's choice.
  for (PreviewerMessage& m : sent) {
    Task next = app.update(std::move(m));
    while (auto* ready = std::get_if<task::Ready>(&next.kind)) {
      PreviewerMessage follow = std::move(*ready->message);
      next = app.update(std::move(follow));
    }
  }
  panel.sync(app);
  QTest::qWait(20);  // the new content lays itself out
}

TEST_F(PanelLanguages, EachLanguageFromTheLanguageList) {
  std::vector<PreviewerMessage> sent;
  SidePanel panel([&](PreviewerMessage m) { sent.push_back(std::move(m)); });
  panel.resize(420, 900);
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  // The choice is written to folders of the test's own.
  app.ui_text = i18n::UiText::load("en", i18n::UiTextDirectories{folder_ / "build", folder_ / "program", folder_ / "user"});
  ASSERT_EQ(app.ui_text.current_language, "en");
  app.visible_panel_mask = 63;
  app.active_tab = PanelTab::Path;
  panel.sync(app);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const i18n::UiText english = app.ui_text;
  const char* const shots = std::getenv("VORN_PANEL_SHOTS");

  for (const std::string code : {"de", "fr", "it", "pt", "ja", "ko", "zh-TW", "bo", "en"}) {
    SCOPED_TRACE(code);
    choose_language(panel, app, sent, code);
    ASSERT_EQ(app.ui_text.current_language, code);
    EXPECT_EQ(panel.findChild<QComboBox*>("panel.language")->currentText().toStdString(), app.ui_text.get("LanguageName"));
    // The choice is kept for the next start, in the user's folder only.
    std::ifstream config(folder_ / "user" / "language.config");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(config), {}), code);
    EXPECT_FALSE(fs::exists(folder_ / "program" / "language.config"));
    const bool own_texts = code != "en" && has_text_list(code);
    const auto in_own_words = [&](std::string_view) { return own_texts; };
    // The tab bar, the header and the path tab's buttons.
    for (const char* key : {"tab.path", "tab.circuit", "toolbar.open", "path.drawStart", "path.readExcel"}) {
      const std::string shown = text_of(panel, key);
      EXPECT_EQ(shown, app.ui_text.get(key)) << key;
      if (in_own_words(key)) {
        EXPECT_NE(shown, english.get(key)) << key;
      }
    }
    if (shots) panel.grab().save(QString::fromStdString(std::string(shots) + "/path-" + code + ".png"));

    // The 1:1 tab, in the same language, and back to the path tab.
    show_tab(panel, app, sent, "tab.oneToOne");
    ASSERT_EQ(app.active_tab, PanelTab::OneToOne);
    for (const char* key : {"scale.correct", "display.apply", "viewport.apply"}) {
      const std::string shown = text_of(panel, key);
      EXPECT_EQ(shown, app.ui_text.get(key)) << key;
      if (in_own_words(key)) {
        EXPECT_NE(shown, english.get(key)) << key;
      }
    }
    if (shots) panel.grab().save(QString::fromStdString(std::string(shots) + "/one-to-one-" + code + ".png"));
    show_tab(panel, app, sent, "tab.path");
    ASSERT_EQ(app.active_tab, PanelTab::Path);
  }
  EXPECT_EQ(text_of(panel, "tab.path"), "Path");
  EXPECT_EQ(text_of(panel, "path.drawStart"), "Draw Path");
}

}  // namespace
}  // namespace vorn::previewer::panels
