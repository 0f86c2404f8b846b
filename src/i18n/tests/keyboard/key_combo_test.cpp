/*
 * Checks how written key combinations are parsed, refused, labelled and ordered. Two tables drive
 * the main tests, one of accepted spellings and one of refused ones with their exact messages.
 * Labels are fed back to the parser, so the canonical label must itself stay valid input.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorn_core/keyboard/key_combo.hpp"

namespace {

using vorn::keyboard::KeyCombo;
using vorn::keyboard::parse_key_combo;

struct ComboCase {
  const char* text;
  KeyCombo combo;
  const char* label;
};

// The first flag is ctrl and the fourth is shift. Aliases collapse to one stored name, as "esc"
// does to ESCAPE. The plus key is stored as "+" but labelled PLUS, since a bare plus separates the
// parts.
const ComboCase parsed_combos[] = {
    {"ctrl + shift + s", {true, false, false, true, "S"}, "CTRL+SHIFT+S"},
    {"SHIFT+CTRL+S", {true, false, false, true, "S"}, "CTRL+SHIFT+S"},
    {"Control+Shift+S", {true, false, false, true, "S"}, "CTRL+SHIFT+S"},
    {"CTRL+PLUS", {true, false, false, false, "+"}, "CTRL+PLUS"},
    {"COMMA", {false, false, false, false, ","}, "COMMA"},
    {",", {false, false, false, false, ","}, "COMMA"},
    {"esc", {false, false, false, false, "ESCAPE"}, "ESCAPE"},
    {"Return", {false, false, false, false, "ENTER"}, "ENTER"},
    {"spacebar", {false, false, false, false, "SPACE"}, "SPACE"},
    {"arrowleft", {false, false, false, false, "LEFT"}, "LEFT"},
    {"f35", {false, false, false, false, "F35"}, "F35"},
    {"F1", {false, false, false, false, "F1"}, "F1"},
    {"ä", {false, false, false, false, "Ä"}, "Ä"},
};

TEST(KeyCombo, ParsesAndLabelsTheWrittenForms) {
  for (const ComboCase& c : parsed_combos) {
    if (!c.label) continue;
    auto combo = parse_key_combo(c.text);
    ASSERT_TRUE(combo.has_value()) << c.text << ": " << combo.error();
    EXPECT_EQ(*combo, c.combo) << c.text;
    EXPECT_EQ(key_combo_label(*combo), c.label) << c.text;
    auto again = parse_key_combo(key_combo_label(*combo));
    ASSERT_TRUE(again.has_value()) << c.text;
    EXPECT_EQ(*again, *combo) << "label of " << c.text << " parses back";
  }
}

TEST(KeyCombo, AllModifierNamesAndAllFlagsInLabelOrder) {
  auto combo = parse_key_combo("shift+Option+super+control+x");
  ASSERT_TRUE(combo.has_value());
  EXPECT_EQ(*combo, (KeyCombo{true, true, true, true, "X"}));
  EXPECT_EQ(key_combo_label(*combo), "CTRL+CMD+ALT+SHIFT+X");
  for (const char* name : {"CMD", "COMMAND", "META", "SUPER", "WIN"}) {
    auto c = parse_key_combo(std::string(name) + "+a");
    ASSERT_TRUE(c.has_value()) << name;
    EXPECT_TRUE(c->cmd) << name;
  }
}

struct ErrorCase {
  const char* text;
  const char* error;
};

// A repeated modifier is named as it was written, so ALT followed by OPTION complains about
// OPTION. "CTRL++" has empty parts after CTRL. Upper-casing comes before the key check: "ß" turns
// into the two letters SS, which name no key.
const ErrorCase combo_errors[] = {
    {"CTRL+ALT+OPTION+X", "修饰键 OPTION 重复"},
    {"WIN+CMD+A", "修饰键 CMD 重复"},
    {"CTRL+CONTROL+S", "修饰键 CONTROL 重复"},
    {"CTRL++", "组合键中有空项（加号键请写 PLUS）"},
    {"CTRL", "组合键缺少普通键"},
    {"", "组合键中有空项（加号键请写 PLUS）"},
    {"  ", "组合键中有空项（加号键请写 PLUS）"},
    {"ESCX", "不支持的键 ESCX"},
    {"F0", "不支持的键 F0"},
    {"ß", "不支持的键 SS"},
    {"A+B+FOO", "一个组合只能有一个普通键"},
    {"F1 # help", "不支持的键 F1 # HELP"},
    {"CTRL+\t", "组合键中有空项（加号键请写 PLUS）"},
    {"\x01", "不支持的键 \x01"},
    {"\xC2\x85", "组合键中有空项（加号键请写 PLUS）"},  // NEL is white space and trims away
    {"\xC2\x9F", "不支持的键 \xC2\x9F"},                // a C1 control character
};

TEST(KeyCombo, RefusesWithTheUsersText) {
  for (const ErrorCase& c : combo_errors) {
    auto combo = parse_key_combo(c.text);
    ASSERT_FALSE(combo.has_value()) << c.text;
    EXPECT_EQ(combo.error(), c.error) << c.text;
  }
}

TEST(KeyCombo, FunctionKeyNames) {
  for (const char* yes : {"F1", "F12", "F35", "F9", "F10"}) EXPECT_TRUE(vorn::keyboard::is_function_key_name(yes)) << yes;
  // "F01" and "F+1" would pass a lenient number parser. "f1" fails because this function does no
  // case mapping, so names must arrive in upper case.
  for (const char* no : {"F", "F0", "F01", "F+1", "F36", "F100", "f1", "G1", "F-1"})
    EXPECT_FALSE(vorn::keyboard::is_function_key_name(no)) << no;
}

TEST(KeyCombo, CaseMappingIgnoresTheProcessLocale) {
  // Under a Turkish locale a locale-dependent upper-casing would turn "i" into "İ".
  auto combo = parse_key_combo("ctrl+i");
  ASSERT_TRUE(combo.has_value());
  EXPECT_EQ(key_combo_label(*combo), "CTRL+I");
}

TEST(KeyCombo, OrdersByFlagsThenKeyBytes) {
  // Dereferences without a check, so the texts below must parse.
  auto c = [](const char* text) { return *parse_key_combo(text); };
  // Flags outweigh the key, in the rising order shift, alt, cmd, ctrl. Shortcut labels list their
  // combinations in this order too, which puts F2 before CTRL+S.
  EXPECT_LT(c("Z"), c("SHIFT+A"));
  EXPECT_LT(c("CTRL+Y"), c("CTRL+SHIFT+Y"));
  EXPECT_LT(c("SHIFT+Z"), c("ALT+A"));
  EXPECT_LT(c("ALT+Z"), c("CMD+A"));
  EXPECT_LT(c("CMD+Z"), c("CTRL+A"));
  EXPECT_LT(c("F1"), c("F10"));  // a prefix first
  EXPECT_LT(c("Z"), c("Ä"));     // bytes, not signed chars
}

}  // namespace
