// The drawing area's prompt line: each of its rules in turn, the first that holds winning, in
// English and Chinese.
#include <gtest/gtest.h>

#include <functional>

#include "previewer/status_prompt.hpp"
#include "previewer/panels/styles/panel_styles.hpp"

namespace vorn::previewer::panels {
namespace {

// One row of the rule table. `set` runs on a state that everything_below has already filled, so it
// only adds or overrides facts, and `english` must match the prompt exactly. The number inside
// `name` is only a label for the failure message; the rule number used by the test comes from the
// row's position in the array.
struct PromptCase {
  const char* name;
  std::function<void(PromptState&)> set;
  const char* english;
};

// Every case also holds the facts of all later rules, so that each rule is shown to win over them.
PromptState everything_below(std::size_t rule) {
  // A fact belongs to the rule one below its bound, so the rule under test gets its own fact as
  // well as those of the later ones. For rule 25 the state holds the corner, remove mode and 4
  // selected objects but no typed command, and the corner prompt has to win. Rule 28 passes none
  // of the bounds and gets a default state. Rules 1 to 21 have no line here: their rows set those
  // facts themselves.
  PromptState s;
  if (rule < 28) s.selected = 4;
  if (rule < 27) s.remove_mode = true;
  if (rule < 26) s.selection_corner = true;
  if (rule < 25) s.typed_command = "LNO";
  if (rule < 24) s.anchor_pick = true;
  if (rule < 23) s.line_number_insertion = true;
  return s;
}

// Walks the rules from first to last on one text table, then repeats a few of them in Chinese. A
// new rule in the middle needs its row at the matching place, and the bounds in everything_below
// moved up for the rules after it.
TEST(StatusPrompt, TheFirstRuleThatHoldsGivesTheText) {
  i18n::UiText texts = i18n::UiText::load("en");
  texts.current_language = "en";  // not set_language: that writes language.config
  // Rows 1 to 21 set their own fact and mostly that of a nearby later rule, so that two neighbours
  // compete: row 3 also drags a grip, yet the origin prompt must appear. Rows 22 to 28 have empty
  // setters because everything_below already gives them all they need. Several rows share the text
  // "Specify opposite corner:", so for these the row's name tells which one failed.
  const PromptCase cases[] = {
      {"1 erase confirm", [](PromptState& s) { s.erase = EraseStage::WaitingForConfirmation; s.erase_count = 3; s.move_to_origin = true; },
       "ERASE: Press Enter to erase 3 object(s)"},
      {"2 erase select", [](PromptState& s) { s.erase = EraseStage::WaitingForSelection; s.move_to_origin = true; },
       "Select objects:"},
      {"3 origin", [](PromptState& s) { s.move_to_origin = true; s.grip_dragged = true; }, "Specify the base point to move to the origin:"},
      {"4 grip", [](PromptState& s) { s.grip_dragged = true; s.media_marker_pick = true; }, "Specify new grip location:"},
      {"5 marker corner", [](PromptState& s) { s.media_marker_pick = true; s.media_marker_corner = true; }, "Specify opposite corner:"},
      {"6 marker pick", [](PromptState& s) { s.media_marker_pick = true; s.media_insertion_point = true; },
       "Select one or more multimedia marker objects; press Enter, Space, or right-click to confirm."},
      {"7 attachment", [](PromptState& s) { s.media_insertion_point = true; s.serial_scale_pick = true; },
       "Specify the attachment block insertion point; press Esc to cancel."},
      {"8 serial scale", [](PromptState& s) { s.serial_scale_pick = true; s.serial_placement = SerialPlacementKind::CounterMarker; },
       "Select the Single markers to scale, then press Enter; press Esc to cancel."},
      {"9 SN marker", [](PromptState& s) { s.serial_placement = SerialPlacementKind::SerialNumberMarker; s.path_drawing = true; },
       "Specify the SN marker insertion point; press Esc to cancel."},
      {"10 counter", [](PromptState& s) { s.serial_placement = SerialPlacementKind::CounterMarker; s.path_drawing = true; },
       "Specify the counter insertion point; press Esc to cancel."},
      {"11 path start", [](PromptState& s) { s.path_drawing = true; s.path_arc_mode = true; s.text_pick = true; }, "Specify start point"},
      {"12 path arc", [](PromptState& s) { s.path_drawing = true; s.path_vertices = 2; s.path_arc_mode = true; },
       "Specify arc endpoint or [Line(L)/Undo(U)]"},
      {"13 path line", [](PromptState& s) { s.path_drawing = true; s.path_vertices = 1; s.text_pick = true; },
       "Specify next point or [Arc(A)/Undo(U)]"},
      {"14 text corner", [](PromptState& s) { s.text_pick = true; s.text_pick_corner = true; s.picked_texts = 2; }, "Specify opposite corner:"},
      {"15 texts picked", [](PromptState& s) { s.text_pick = true; s.picked_texts = 3; s.branch_pick = true; },
       "3 text(s) selected; press Enter to convert."},
      {"16 text pick", [](PromptState& s) { s.text_pick = true; s.branch_pick = true; },
       "Window-select one or more texts, then press Enter/Confirm to convert; press Esc to cancel."},
      {"17 branch corner", [](PromptState& s) { s.branch_pick = true; s.branch_pick_corner = true; }, "Specify opposite corner:"},
      {"18 branch", [](PromptState& s) { s.branch_pick = true; s.sleeve_pick = true; },
       "Select one or more line-number blocks and exactly one branch path; press Enter, Space, or right-click to confirm."},
      {"19 sleeve corner", [](PromptState& s) { s.sleeve_pick = true; s.sleeve_pick_corner = true; s.picked_sleeves = 1; }, "Specify opposite corner:"},
      {"20 sleeves picked", [](PromptState& s) { s.sleeve_pick = true; s.picked_sleeves = 5; }, "5 text(s) selected; press Enter to convert."},
      {"21 sleeve pick", [](PromptState& s) { s.sleeve_pick = true; },
       "Select sleeve labels; press Enter, Space, or right-click to confirm; Esc cancels."},
      {"22 line number point", [](PromptState&) {}, "Specify the line-number block insertion point:"},
      {"23 anchor pick", [](PromptState&) {}, "Pick an anchor point in the drawing…"},
      {"24 typed", [](PromptState&) {}, "Command: LNO"},
      {"25 corner", [](PromptState&) {}, "Specify opposite corner:"},
      {"26 remove", [](PromptState&) {}, "Remove objects:"},
      {"27 selected", [](PromptState&) {}, "4 object(s) selected"},
      {"28 otherwise", [](PromptState&) {}, "Select objects:"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Rules count from 1 and the array from 0, hence the added one: index 21 is rule 22, the first
    // whose fact comes from everything_below alone.
    PromptState s = everything_below(i + 1);
    // Has to come after everything_below, which returns a fresh state and would otherwise drop
    // what the row set.
    cases[i].set(s);
    EXPECT_EQ(status_prompt(texts, s), cases[i].english) << cases[i].name;
  }
  // The same table serves both languages, so changing the current language is enough and nothing
  // is loaded again.
  texts.current_language = "zh-CN";  // not set_language: that writes language.config
  PromptState s;
  s.selected = 7;
  EXPECT_EQ(status_prompt(texts, s), "已选择 7 个对象");
  // A default state holds no fact, so the last rule answers, as in row 28.
  EXPECT_EQ(status_prompt(texts, PromptState{}), "选择对象：");
  // The 7 selected objects stay in the state, so this also shows in Chinese that a typed command
  // wins over the selection count.
  s.typed_command = "AB";
  EXPECT_EQ(status_prompt(texts, s), "命令：AB");
}

// A theme made up for the style test. The fill colours all differ from one another, so a style
// that takes its fill from the wrong role fails the comparison instead of matching by chance. They
// are all opaque, which makes any lower alpha in a result the work of the style function.
ThemeRoles test_theme() {
  ThemeRoles t;
  t.background_base = {{0.1f, 0.1f, 0.1f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}};
  t.background_weak = {{0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}};
  t.background_neutral = {{0.3f, 0.3f, 0.3f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}};
  t.background_strong = {{0.4f, 0.4f, 0.4f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}};
  t.primary = {{0.0f, 0.4f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  t.primary_strong = {0.0f, 0.3f, 0.8f, 1.0f};
  t.secondary = {{0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  t.secondary_strong = {0.45f, 0.45f, 0.45f, 1.0f};
  t.danger = {{0.8f, 0.1f, 0.1f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  t.danger_strong = {0.7f, 0.05f, 0.05f, 1.0f};
  return t;
}

TEST(PanelStyles, TabsRowsHeadersAndToolbarButtons) {
  const ThemeRoles t = test_theme();
  // An unselected tab has no background value at all, which is not the same as a transparent
  // colour.
  EXPECT_FALSE(tab_style(t, false).background.has_value());
  EXPECT_EQ(tab_style(t, false).text, t.background_base.text.times_alpha(0.68f));
  EXPECT_EQ(tab_style(t, true).background, t.primary.colour);
  EXPECT_EQ(tab_style(t, true).text, kWhite);
  for (ButtonStatus status : {ButtonStatus::Active, ButtonStatus::Hovered, ButtonStatus::Pressed}) {
    // A selected row looks the same whether idle, hovered or pressed, so the Active style serves
    // as the reference for all three. An unselected row follows the plain button in each of these
    // states.
    EXPECT_EQ(row_button_style(t, status, true), row_button_style(t, ButtonStatus::Active, true));
    EXPECT_EQ(row_button_style(t, status, false), plain_button_style(t, status));
  }
  EXPECT_EQ(row_button_style(t, ButtonStatus::Active, true).background, t.primary.colour.times_alpha(0.22f));
  EXPECT_EQ(header_button_style(t, ButtonStatus::Hovered, true).radius, 4.0f);
  // With the last argument true, hovering gives the fixed danger colour rather than one from the
  // theme. The next two checks bound this: pressing with the same argument falls back to the plain
  // button, and hovering without it uses the strong secondary colour.
  EXPECT_EQ(toolbar_button_style(t, ButtonStatus::Hovered, true).background, kDangerHover);
  EXPECT_EQ(toolbar_button_style(t, ButtonStatus::Pressed, true), plain_button_style(t, ButtonStatus::Pressed));
  EXPECT_EQ(toolbar_button_style(t, ButtonStatus::Hovered, false).background, t.secondary_strong);
  const WidgetStyle disabled = primary_button_style(t, ButtonStatus::Disabled);
  // Disabling fades fill and text alike. The primary fill has alpha 1.0 here, so it ends at 0.5.
  EXPECT_EQ(disabled.background, t.primary.colour.times_alpha(0.5f));
  EXPECT_EQ(disabled.text, t.primary.text.times_alpha(0.5f));
  EXPECT_EQ(card_style(t).border_width, 1.0f);
  EXPECT_EQ(loading_backdrop_style(t).background, t.background_strong.colour.times_alpha(0.72f));
  EXPECT_EQ(icon_normal_tint(t), t.background_base.text.times_alpha(0.72f));
}

TEST(PanelStyles, MediaPagesAllowed) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},         {"HTTPS://example.org", true}, {"File:///tmp/a.html", true}, {"http://x", true},
      {"about:blank", true}, {"about:blankx", false},     {"ftp://host/a", false},       {"http:/", false},
      {"http:/x", false},  {"javascript:alert(1)", false}};
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_allowed_media_url(url), allowed) << url;
}

}  // namespace
}  // namespace vorn::previewer::panels
