// Each panel language in the real window: the program started in it, every tab shown, and every
// label, button, tick box and pick list read back to check that its text fits the widget it is
// drawn in (nothing cut off at its end or below its last line, nothing shortened to an ellipsis),
// that the window keeps its width and fits the screen at its right edge, and that Tibetan letters
// are drawn large enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include "i18n/ui_text_directories.hpp"
#include "previewer/panels/qt/script_fonts.hpp"
#include "previewer/panel_tabs.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The widest line of a text in the widget's font.
int widest_line(const QWidget& w, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, w.fontMetrics().horizontalAdvance(line));
  return widest;
}

// The texts of the panel's widgets that do not fit them, each with its widget's name.
std::vector<std::string> cut_texts(QWidget& panel) {
  std::vector<std::string> cut;
  const auto report = [&](const QWidget& w, const QString& text, int need, int room) {
    cut.push_back(w.objectName().toStdString() + " \"" + text.toStdString() + "\" needs " + std::to_string(need) +
                  " px, has " + std::to_string(room));
  };
  // A text too long for its widget is shown shortened, its whole text as the tooltip.
  for (QWidget* w : panel.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&panel) || w->toolTip().isEmpty()) continue;
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    if (shown.endsWith(QChar(0x2026)) && shown != w->toolTip())
      cut.push_back(w->objectName().toStdString() + " \"" + w->toolTip().toStdString() + "\" shortened to \"" +
                    shown.toStdString() + "\"");
  }
  for (QLabel* l : panel.findChildren<QLabel*>()) {
    if (!l->isVisibleTo(&panel) || l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
    const int room = l->contentsRect().width() - 2 * l->margin() - 2 * l->indent();
    if (l->wordWrap()) {
      if (l->heightForWidth(l->width()) > l->height()) report(*l, l->text(), l->heightForWidth(l->width()), l->height());
    } else if (widest_line(*l, l->text()) > room) {
      report(*l, l->text(), widest_line(*l, l->text()), room);
    }
  }
  for (QPushButton* b : panel.findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(&panel) || b->text().isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
    if (widest_line(*b, b->text()) > room) report(*b, b->text(), widest_line(*b, b->text()), room);
  }
  for (QCheckBox* c : panel.findChildren<QCheckBox*>()) {
    if (!c->isVisibleTo(&panel) || c->text().isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(c);
    option.text = c->text();
    const int room = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, c).width();
    if (widest_line(*c, c->text()) > room) report(*c, c->text(), widest_line(*c, c->text()), room);
  }
  // A field's hint is drawn in the room its text has: the contents less the field's own margin of
  // two pixels a side.
  for (QLineEdit* field : panel.findChildren<QLineEdit*>()) {
    if (!field->isVisibleTo(&panel) || field->placeholderText().isEmpty()) continue;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - margins.left() -
                     margins.right() - 4;
    const int need = field->fontMetrics().horizontalAdvance(field->placeholderText());
    if (need > room) report(*field, field->placeholderText(), need, room);
  }
  for (QComboBox* box : panel.findChildren<QComboBox*>()) {
    if (!box->isVisibleTo(&panel)) continue;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    for (int i = 0; i < box->count(); ++i) {
      if (widest_line(*box, box->itemText(i)) > room) report(*box, box->itemText(i), widest_line(*box, box->itemText(i)), room);
    }
  }
  return cut;
}

// Tibetan letters take a small part of their font's height. A Tibetan letter without stacks or
// vowel signs must be drawn at least as tall as a Latin capital of the panel's 11 px texts.
constexpr int kSmallestTibetanLetter = 8;

// The height of the ink a text leaves when drawn in a font.
int ink_height(const QFont& font, const QString& text) {
  QImage image(200, 160, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(10, 110, text);
  }
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// The texts of the panel's widgets that hold Tibetan in too small a font.
std::vector<std::string> small_tibetan_texts(QWidget& panel) {
  std::vector<std::string> small;
  for (QWidget* w : panel.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&panel)) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentText();
    if (!panels::has_tibetan(text)) continue;
    const int letter = ink_height(w->font(), QString::fromUtf8("ང"));
    if (letter < kSmallestTibetanLetter)
      small.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\" with letters " +
                      std::to_string(letter) + " px tall");
  }
  return small;
}

// Where the window is too wide for its place, or too tall for the screen, or has content past its
// bottom that cannot be scrolled to. The window is put at the screen's right edge first, as a user
// with the drawing on the left does.
std::vector<std::string> off_screen(QWidget& panel) {
  std::vector<std::string> faults;
  const QRect screen = panel.screen()->availableGeometry();
  const QRect frame = panel.frameGeometry();
  panel.move(screen.right() + 1 - frame.width(), screen.top());
  QTest::qWait(100);
  if (panel.width() != static_cast<int>(panels::kPanelWindowWidth))
    faults.push_back("the window is " + std::to_string(panel.width()) + " px wide");
  if (!screen.contains(panel.frameGeometry()))
    faults.push_back("the window does not fit the screen: " + std::to_string(panel.frameGeometry().width()) + "x" +
                     std::to_string(panel.frameGeometry().height()));
  for (const char* name : {"panel.quit", "toolbar.open", "panel.language"}) {
    auto* w = panel.findChild<QWidget*>(QString::fromLatin1(name));
    if (!w) continue;
    const QRect on_screen(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!screen.contains(on_screen) || !panel.rect().contains(QRect(w->mapTo(&panel, QPoint(0, 0)), w->size())))
      faults.push_back(std::string(name) + " is cut off at the window's or the screen's edge");
  }
  if (auto* scroll = panel.findChild<QScrollArea*>(QStringLiteral("panel.scroll"))) {
    const bool past_bottom = scroll->widget()->height() > scroll->viewport()->height();
    if (past_bottom && !scroll->verticalScrollBar()->isVisible())
      faults.push_back("the content runs past the window's bottom with no way to scroll to it");
  }
  return faults;
}

class PanelLanguage : public ShellWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(PanelLanguage, EveryTabShowsItsTextsWhole) {
  const ProgramLanguageChoiceAside aside;
  DisplayCalibration settings = windowed_settings();
  settings.language = GetParam();
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  ASSERT_EQ(runtime.state().ui_text.current_language, GetParam());
  const char* const shots = std::getenv("VORN_PANEL_SHOTS");

  int tabs_seen = 0;
  for (const char* tab : {"tab.media", "tab.oneToOne", "tab.path", "tab.circuit", "tab.settings", "tab.serial"}) {
    SCOPED_TRACE(tab);
    auto* label = panel_widget<QLabel>(runtime, tab);
    if (!label) continue;
    ++tabs_seen;
    const std::string shown_tab = std::string(tab).substr(4);
    QTest::mouseClick(label, Qt::LeftButton);
    // The panel is built again for the tab; its texts are laid out once the new content is shown.
    ASSERT_TRUE(wait_for([&] { return std::string(panels::tab_label_key(runtime.state().active_tab)) == tab; }, 5s));
    QTest::qWait(100);
    QWidget& panel = *runtime.one_to_one_window();
    // A wrapped text takes its height one layout after its width, which a scroll bar that comes
    // with a tall tab changes: what is still cut once the layouts are done is cut.
    std::vector<std::string> cut;
    wait_for([&] { return (cut = cut_texts(panel)).empty(); }, 2s);
    for (const std::string& c : cut) ADD_FAILURE() << "cut off: " << c;
    for (const std::string& s : small_tibetan_texts(panel)) ADD_FAILURE() << "drawn too small to read: " << s;
    for (const std::string& s : off_screen(panel)) ADD_FAILURE() << s;
    // The media viewer is named in the language, not by the English word.
    if (std::string_view(GetParam()) == "de" || std::string_view(GetParam()) == "fr" || std::string_view(GetParam()) == "it") {
      for (QWidget* w : panel.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&panel)) continue;
        QString text = w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) text += l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text += b->text();
        if (text.contains(QStringLiteral("Viewer"))) ADD_FAILURE() << "English word in " << text.toStdString();
      }
    }
    if (shots) {
      panel.grab().save(QString::fromStdString(std::string(shots) + "/" + shown_tab + "-" + GetParam() + ".png"));
    }
  }
  EXPECT_GE(tabs_seen, 4);
}

// The Quit button pressed once asks for a second press in a longer label; the header's title
// still shows whole beside it.
TEST_P(PanelLanguage, TheArmedQuitLeavesTheTitleWhole) {
  const ProgramLanguageChoiceAside aside;
  DisplayCalibration settings = windowed_settings();
  settings.language = GetParam();
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  auto* quit = panel_widget<QPushButton>(runtime, "panel.quit");
  ASSERT_NE(quit, nullptr);
  QTest::mouseClick(quit, Qt::LeftButton);
  const QString armed = QString::fromStdString(runtime.state().ui_text.get("panel.exitConfirm"));
  ASSERT_TRUE(wait_for(
      [&] {
        auto* now = panel_widget<QPushButton>(runtime, "panel.quit");
        return now && now->text() == armed;
      },
      2s));
  QWidget& panel = *runtime.one_to_one_window();
  auto* title = panel_widget<QLabel>(runtime, "panel.title");
  ASSERT_NE(title, nullptr);
  // The header lays out anew for the longer label, while the drawing's first frames may still be
  // painting.
  wait_for(
      [&] {
        QTest::qWait(50);
        return title->text().toStdString() == runtime.state().ui_text.get("panel.title") && cut_texts(panel).empty();
      },
      2s);
  EXPECT_EQ(title->text().toStdString(), runtime.state().ui_text.get("panel.title"));
  for (const std::string& c : cut_texts(panel)) ADD_FAILURE() << "cut off: " << c;
  if (const char* shots = std::getenv("VORN_PANEL_SHOTS"))
    panel.grab().save(QString::fromStdString(std::string(shots) + "/quit-armed-" + GetParam() + ".png"));
}

// The open dialog, opened from the panel's Open button: its title, labels and buttons are in the
// interface language, and so are the kinds of file it lists. The toolkit has no Tibetan
// catalogue: there the buttons take the panels' Tibetan words and the labels the program's own,
// drawn large enough to read.
TEST_P(PanelLanguage, TheToolkitsDialogSpeaksTheLanguage) {
  const ProgramLanguageChoiceAside aside;
  const std::string code = GetParam();
  DisplayCalibration settings = windowed_settings();
  settings.language = code;
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  auto* open = panel_widget<QPushButton>(runtime, "toolbar.open");
  ASSERT_NE(open, nullptr);
  QTest::mouseClick(open, Qt::LeftButton);
  QFileDialog* dialog = nullptr;
  ASSERT_TRUE(wait_for([&] { return (dialog = visible_file_dialog()) != nullptr; }, 10s));
  QTest::qWait(100);
  auto* look_in = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_NE(look_in, nullptr);
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
  const auto shown = [&](QDialogButtonBox::StandardButton which) {
    QPushButton* b = buttons->button(which);
    return b ? b->text().remove(QLatin1Char('&')).toStdString() : std::string();
  };
  const std::string cancel = shown(QDialogButtonBox::Cancel);
  const std::string accept = shown(QDialogButtonBox::Open);
  // The title is the program's own text.
  EXPECT_EQ(dialog->windowTitle().toStdString(), runtime.state().ui_text.get("open.dialogTitle"));
  if (code != "en") EXPECT_NE(dialog->windowTitle().toStdString(), "Open CAD file");
  if (code == "en") {
    EXPECT_EQ(look_in->text().toStdString(), "Look in:");
    EXPECT_EQ(cancel, "Cancel");
  } else if (code == "bo") {
    EXPECT_EQ(cancel, runtime.state().ui_text.get("dialog.cancel"));
    EXPECT_EQ(accept, runtime.state().ui_text.get("toolbar.open"));
    // The toolkit has no Tibetan of its own: the program gives its labels.
    EXPECT_TRUE(panels::has_tibetan(look_in->text())) << look_in->text().toStdString();
    auto* name_label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name_label, nullptr);
    EXPECT_TRUE(panels::has_tibetan(name_label->text())) << name_label->text().toStdString();
    for (const std::string& s : small_tibetan_texts(*dialog)) ADD_FAILURE() << "drawn too small to read: " << s;
  } else {
    EXPECT_NE(look_in->text().toStdString(), "Look in:");
    EXPECT_NE(cancel, "Cancel");
    EXPECT_NE(accept, "Open");
  }
  // The kinds of file are named in the language too, each with its patterns.
  auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->count(), 5);
  EXPECT_EQ(kinds->itemText(0).toStdString(),
            runtime.state().ui_text.get("open.filterCad") + " (*.dwg *.dxf *.bak *.sv$ *.DWG *.DXF *.BAK)");
  EXPECT_EQ(kinds->itemText(4).toStdString(), runtime.state().ui_text.get("open.filterAll") + " (*)");
  if (code != "en") {
    for (int i = 0; i < kinds->count(); ++i) EXPECT_FALSE(kinds->itemText(i).contains(QStringLiteral("Files"))) << i;
  }
  if (const char* shots = std::getenv("VORN_PANEL_SHOTS"))
    dialog->grab().save(QString::fromStdString(std::string(shots) + "/open-dialog-" + code + ".png"));
  dialog->reject();
  ASSERT_TRUE(wait_for([&] { return !runtime.state().open_dialog_open && !visible_file_dialog(); }, 10s));
}

// The header's language list opened in an English interface: the Tibetan entry is drawn in a
// font whose letters can be read, in a row as tall as that font's line, so that the tops of its
// stacked letters are not cut.
TEST_F(ShellWindow, TheLanguageListShowsTheTibetanNameWhole) {
  const ProgramLanguageChoiceAside aside;
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  auto* languages = panel_widget<QComboBox>(runtime, "panel.language");
  ASSERT_NE(languages, nullptr);
  const int tibetan = languages->findData(QStringLiteral("bo"));
  ASSERT_GE(tibetan, 0);
  QTest::mouseClick(languages, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return languages->view()->isVisible(); }, 5s));
  QTest::qWait(100);
  QAbstractItemView* list = languages->view();
  const QModelIndex entry = languages->model()->index(tibetan, 0);
  const QRect row = list->visualRect(entry);
  const QFont font = qvariant_cast<QFont>(entry.data(Qt::FontRole));
  EXPECT_GE(ink_height(font, QString::fromUtf8("ང")), kSmallestTibetanLetter);
  EXPECT_GE(row.height(), QFontMetrics(font).height()) << "the row is " << row.height() << " px tall";
  // What the row shows: ink that reaches the row's top edge is a letter cut there.
  const QImage shown = list->viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
  int top_ink = 0;
  for (int x = 0; x < shown.width(); ++x) top_ink += qGray(shown.pixel(x, 0)) < 128;
  if (const char* shots = std::getenv("VORN_PANEL_SHOTS"))
    shown.scaled(shown.size() * 4).save(QString::fromStdString(std::string(shots) + "/language-list.png"));
  EXPECT_EQ(top_ink, 0) << "the Tibetan name touches the top of its row, " << row.height() << " px tall";
  languages->hidePopup();
}

// A message box in Tibetan, the one the window's close button opens: its question and buttons are
// drawn large enough to read, as the panels' Tibetan is.
TEST_F(ShellWindow, ATibetanMessageBoxIsDrawnLargeEnoughToRead) {
  const ProgramLanguageChoiceAside aside;
  DisplayCalibration settings = windowed_settings();
  settings.language = "bo";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  runtime.window()->close();
  QMessageBox* question = nullptr;
  ASSERT_TRUE(wait_for(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) question = box;
        return question != nullptr;
      },
      10s));
  QTest::qWait(100);
  EXPECT_EQ(question->text().toStdString(), runtime.state().ui_text.get("dialog.exitPrompt"));
  const std::vector<std::string> small = small_tibetan_texts(*question);
  if (const char* shots = std::getenv("VORN_PANEL_SHOTS"))
    question->grab().save(QString::fromStdString(std::string(shots) + "/message-box-bo.png"));
  QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
  for (const std::string& s : small) ADD_FAILURE() << "drawn too small to read: " << s;
  EXPECT_TRUE(wait_for([&] { return runtime.window()->isVisible(); }, 5s));
}

// A report of the path tab written in English, then German chosen from the header's language list:
// no line of the panel keeps the English report.
TEST_F(ShellWindow, ALanguageSwitchLeavesNoReportInTheOldLanguage) {
  const ProgramLanguageChoiceAside aside;
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  ASSERT_EQ(runtime.state().ui_text.current_language, "en");
  QTest::mouseClick(panel_widget<QLabel>(runtime, "tab.path"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().active_tab == PanelTab::Path; }, 5s));
  ASSERT_TRUE(wait_for([&] { return panel_widget<QPushButton>(runtime, "path.deleteTemp") != nullptr; }, 5s));
  QTest::mouseClick(panel_widget<QPushButton>(runtime, "path.deleteTemp"), Qt::LeftButton);
  const auto status_shown = [&]() -> std::string {
    auto* status = panel_widget<QLabel>(runtime, "panel.status");
    return status ? status->text().toStdString() : std::string();
  };
  ASSERT_TRUE(wait_for([&] { return status_shown() == "Deleted 0 temporary marker(s)."; }, 5s)) << status_shown();
  const std::string english = status_shown();

  // The language list is chosen from with the arrow keys, as a user does; the choice is kept for the
  // next start, so the test chooses English again before it ends.
  const auto choose = [&](const char* code) {
    auto* languages = panel_widget<QComboBox>(runtime, "panel.language");
    ASSERT_NE(languages, nullptr);
    const int wanted = languages->findData(QString::fromLatin1(code));
    ASSERT_GE(wanted, 0);
    languages->setFocus();
    for (int guard = 0; languages->currentIndex() != wanted && guard < 20; ++guard) {
      QTest::keyClick(languages, languages->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
      QTest::qWait(50);
      languages = panel_widget<QComboBox>(runtime, "panel.language");
    }
    ASSERT_TRUE(wait_for([&] { return runtime.state().ui_text.current_language == code; }, 5s));
    QTest::qWait(100);
  };
  choose("de");
  // The choice is the user's: it is kept in the user's folder, never beside the program.
  const i18n::UiTextDirectories dirs = i18n::default_ui_text_directories();
  EXPECT_FALSE(fs::exists(dirs.program / "language.config"));
  EXPECT_FALSE(fs::exists(dirs.build / "language.config"));
  {
    std::ifstream chosen(dirs.user / "language.config");
    std::string code;
    std::getline(chosen, code);
    EXPECT_EQ(code, "de");
  }
  for (QLabel* l : runtime.one_to_one_window()->findChildren<QLabel*>()) {
    if (l->isVisibleTo(runtime.one_to_one_window())) EXPECT_NE(l->text().toStdString(), english);
  }
  EXPECT_EQ(runtime.state().path_panel.status_text, std::nullopt);
  choose("en");
}

// Every widget and overlay takes the CJK face of the interface language: the application font
// names it after its own family, and a language chosen later brings its own face.
TEST_F(ShellWindow, TheInterfaceFontNamesTheCjkFaceOfItsLanguage) {
  const ProgramLanguageChoiceAside aside;
  // Other languages keep the toolkit's fallback alone, also after a CJK language.
  const std::pair<const char*, const char*> cases[] = {
      {"zh-CN", "Noto Sans CJK SC"}, {"ja", "Noto Sans CJK JP"},    {"en", nullptr},
      {"ko", "Noto Sans CJK KR"},    {"zh-TW", "Noto Sans CJK TC"}, {"bo", nullptr}};
  for (const auto& [code, family] : cases) {
    SCOPED_TRACE(code);
    DisplayCalibration settings = windowed_settings();
    settings.language = code;
    ShellRuntime runtime(std::nullopt, settings);
    ASSERT_EQ(runtime.state().ui_text.current_language, code);
    const QStringList families = QApplication::font().families();
    EXPECT_EQ(runtime.window()->font().families(), families);
    if (!family) {
      EXPECT_EQ(families.size(), 1);
      continue;
    }
    ASSERT_EQ(families.size(), 2);
    EXPECT_NE(families[0], QString::fromUtf8(family));
    EXPECT_EQ(families[1].toStdString(), family);
  }
}

INSTANTIATE_TEST_SUITE_P(TenLanguages, PanelLanguage,
                         ::testing::Values("bo", "de", "en", "fr", "it", "ja", "ko", "pt", "zh-CN", "zh-TW"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char c : std::string(info.param)) name += c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace vorn::previewer
