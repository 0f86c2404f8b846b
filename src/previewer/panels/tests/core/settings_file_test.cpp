// The settings file: its strict reader, its writer and the start-up read.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "panels_test_support.hpp"
#include "previewer/panels/settings/settings_file.hpp"

namespace vorn::previewer {
namespace {

// Pins down the settings file from its text to its place on disk: what the reader accepts, the
// exact bytes the writer produces, and what a start-up read falls back to. Most checks compare
// whole records with a default DisplayCalibration, so a field changed by accident shows too. This
// text is what the writer must give for the default record, without a line break at the end; a new
// key, another order or another default has to be entered here as well. Tests that touch the disk
// create a LocalAppData first, because settings_file_path follows LOCALAPPDATA, and those that
// depend on the language fix the locale with LocaleOfTest.
constexpr std::string_view kDefaultFile =
    "{\n"
    "  \"monitor_height_mm\": 800.0,\n"
    "  \"vertical_pixels\": 2160.0,\n"
    "  \"correction\": 1.0086746016,\n"
    "  \"offset_step\": 10.0,\n"
    "  \"fullscreen_preset\": \"all\",\n"
    "  \"start_fullscreen\": true,\n"
    "  \"language\": \"zh-CN\",\n"
    "  \"panel_dock_right\": true,\n"
    "  \"grid_rows\": 1,\n"
    "  \"grid_cols\": 1,\n"
    "  \"independent_viewports\": false,\n"
    "  \"panel_offset_x\": 0.0,\n"
    "  \"panel_offset_y\": 0.0,\n"
    "  \"col_frame_mm\": 0.0,\n"
    "  \"row_frame_mm\": 0.0,\n"
    "  \"line_weight\": 10.0,\n"
    "  \"highlight_weight\": 10.0,\n"
    "  \"highlight_blink\": false,\n"
    "  \"speech_seed\": 0,\n"
    "  \"serial_port\": \"\",\n"
    "  \"serial_default_open\": false,\n"
    "  \"serial_marker_scale\": 1.0,\n"
    "  \"visible_panel_mask\": 63,\n"
    "  \"show_serial_panel\": true,\n"
    "  \"one_to_one_open\": false,\n"
    "  \"one_to_one_position_saved\": false,\n"
    "  \"one_to_one_x\": 0.0,\n"
    "  \"one_to_one_y\": 0.0,\n"
    "  \"media_viewer_autoplay\": false,\n"
    "  \"media_viewer_width\": 640.0,\n"
    "  \"media_viewer_height\": 400.0,\n"
    "  \"media_viewer_offset_x\": 24.0,\n"
    "  \"media_viewer_offset_y\": 24.0\n"
    "}";

// The change is applied to a default record, so a case names just the fields that its text sets,
// and the comparison of whole records proves that the others kept their defaults.
struct Accepted {
  const char* name;
  std::string_view text;
  std::function<void(DisplayCalibration&)> expected_change;
};

TEST(SettingsFile, AcceptedTextsGiveTheirValuesOverTheDefaults) {
  // The value under the unknown key holds "a" twice and is still accepted, whereas a key repeated
  // at the top level, known or unknown, rejects the text in the next test.
  const Accepted cases[] = {
      {"empty object", "{}", [](DisplayCalibration&) {}},
      {"white space around", " \t\r\n{ }\n\n ", [](DisplayCalibration&) {}},
      {"one member", R"({"grid_rows": 3})", [](DisplayCalibration& r) { r.grid_rows = 3; }},
      {"integer into a double", R"({"correction": 1})", [](DisplayCalibration& r) { r.correction = 1.0; }},
      {"negative integer into a double", R"({"line_weight": -4})", [](DisplayCalibration& r) { r.line_weight = -4.0; }},
      {"float narrowed", R"({"media_viewer_width": 0.1})", [](DisplayCalibration& r) { r.media_viewer_width = 0.1f; }},
      {"unknown key with a nested value",
       R"({"later": {"a": [1, {"b": null}], "a": 2}, "language": "en"})",
       [](DisplayCalibration& r) { r.language = "en"; }},
      {"escapes decoded", R"({"serial_port": "\/dev\/tty\u0041\n"})",
       [](DisplayCalibration& r) { r.serial_port = "/dev/ttyA\n"; }},
      {"byte limits", R"({"visible_panel_mask": 255, "speech_seed": -2147483648})",
       [](DisplayCalibration& r) {
         // 255 and -2147483648 are the last values that fit a byte and a signed 32-bit number; 256
         // and 2147483648 are rejected below.
         r.visible_panel_mask = 255;
         r.speech_seed = std::numeric_limits<std::int32_t>::min();
       }},
      {"values not judged for sense", R"({"monitor_height_mm": 0, "grid_rows": 40})",
       [](DisplayCalibration& r) {
         // The reader checks type and storage range, not meaning. Saving from the panels refuses a
         // height of 0, yet a file that holds one is read as written.
         r.monitor_height_mm = 0.0;
         r.grid_rows = 40;
       }},
      {"largest count", R"({"grid_cols": 18446744073709551615})",
       [](DisplayCalibration& r) { r.grid_cols = std::numeric_limits<std::uint64_t>::max(); }},
  };
  for (const Accepted& c : cases) {
    DisplayCalibration expected;
    c.expected_change(expected);
    const auto read = read_settings_file(c.text);
    // The message is evaluated on failure alone, so error() is not called on a result that holds a
    // value.
    ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error();
    EXPECT_EQ(*read, expected) << c.name;
  }
}

// There is no partial result: one fault loses the valid members of the same text as well.
TEST(SettingsFile, AnyFaultRejectsTheWholeText) {
  // The counts 2.0 and 1e1 are whole in value but are refused for their form. 18446744073709551616
  // is one more than the largest 64-bit count, which the test above accepts.
  const std::pair<const char*, std::string_view> cases[] = {
      {"negative count", R"({"grid_rows": -1})"},
      {"count with a fraction", R"({"grid_rows": 2.0})"},
      {"count with an exponent", R"({"grid_cols": 1e1})"},
      {"count beyond 64 bits", R"({"grid_cols": 18446744073709551616})"},
      {"mask above a byte", R"({"visible_panel_mask": 256})"},
      {"switch as text", R"({"start_fullscreen": "true"})"},
      {"null height", R"({"monitor_height_mm": null})"},
      {"text as number", R"({"correction": "1.0"})"},
      {"number as text", R"({"language": 5})"},
      {"speech beyond 32 bits", R"({"speech_seed": 2147483648})"},
      {"key twice", R"({"grid_rows": 1, "grid_rows": 2})"},
      {"unknown key twice", R"({"x": 1, "x": 1})"},
      {"text after the object", R"({} x)"},
      {"second object", R"({}{})"},
      {"array", R"([])"},
      {"number", "5"},
      {"empty", ""},
      {"object for a known key", R"({"grid_rows": {}})"},
      {"double out of range", R"({"line_weight": 1e400})"},
      {"cut off", R"({"grid_rows": 1)"},
      {"bad UTF-8", "{\"serial_port\": \"\xFF\"}"},
      {"comment", "{} // note"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_FALSE(read_settings_file(text).has_value()) << name;
  }
}

TEST(SettingsFile, DefaultsAreWrittenByteForByte) {
  EXPECT_EQ(settings_file_text(DisplayCalibration{}), kDefaultFile);
  const auto back = read_settings_file(kDefaultFile);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, DisplayCalibration{});
}

// Each number has the fewest digits that read back to the same value in its own type, and a whole
// floating-point value keeps its ".0".
TEST(SettingsFile, NumbersAreWrittenShortestAtTheirOwnPrecision) {
  DisplayCalibration r;
  r.correction = 1.0;
  r.monitor_height_mm = 0.1;
  // This field is a float: widened to double before printing, 0.1f would come out as
  // 0.10000000149011612 instead of 0.1.
  r.panel_offset_x = 0.1f;
  r.one_to_one_x = -3.0f;
  r.line_weight = 1e300;
  r.speech_seed = -7;
  const std::string text = settings_file_text(r);
  EXPECT_NE(text.find("\"correction\": 1.0,"), std::string::npos);
  EXPECT_NE(text.find("\"monitor_height_mm\": 0.1,"), std::string::npos);
  EXPECT_NE(text.find("\"panel_offset_x\": 0.1,"), std::string::npos);
  EXPECT_NE(text.find("\"one_to_one_x\": -3.0,"), std::string::npos);
  EXPECT_NE(text.find("\"speech_seed\": -7,"), std::string::npos);
  const auto back = read_settings_file(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, r);
}

TEST(SettingsFile, WhatCannotBeStoredIsWrittenSoThatItReadsBack) {
  DisplayCalibration r;
  // JSON has no form for infinity or NaN, so the writer puts the field's default in their place:
  // 10, 1 and 640 for the three fields set here.
  r.line_weight = std::numeric_limits<double>::infinity();
  r.serial_marker_scale = std::nan("");
  r.media_viewer_width = -std::numeric_limits<float>::infinity();
  // The byte FF cannot occur in UTF-8 and would make the reader reject the file. It comes back as
  // the replacement character U+FFFD, the bytes EF BF BD, while the quote, the backslash and the
  // control character survive through escapes.
  r.serial_port = std::string("a\"b\\c\x01\xFFz");
  // An ordinary value beside the bad ones shows that replacing them leaves the other settings
  // alone.
  r.grid_rows = 5;
  const auto back = read_settings_file(settings_file_text(r));
  ASSERT_TRUE(back.has_value()) << "a value the file cannot hold would reset every setting at the next start";
  EXPECT_EQ(back->line_weight, 10.0);
  EXPECT_EQ(back->serial_marker_scale, 1.0);
  EXPECT_EQ(back->media_viewer_width, 640.0f);
  EXPECT_EQ(back->serial_port, "a\"b\\c\x01\xEF\xBF\xBDz");
  EXPECT_EQ(back->grid_rows, 5u);
}

// The record has no room for unknown keys, so reading drops them and the next write, which is
// built from the record, cannot bring them back.
TEST(SettingsFile, UnknownKeysAreGoneAfterTheNextSave) {
  testing::LocalAppData home;
  const auto read = read_settings_file(R"({"later_key": {"x": 1}, "grid_cols": 4})");
  ASSERT_TRUE(read.has_value());
  ASSERT_TRUE(write_settings_file(*read).has_value());
  const std::optional<std::string> text = home.settings_text();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find("later_key"), std::string::npos);
  EXPECT_NE(text->find("\"grid_cols\": 4,"), std::string::npos);
}

// The locale variables of one test, the others unset; what was there comes back after it.
class LocaleOfTest {
 public:
  // All four variables are cleared before LANG is set. LANG is one of them, so setting it earlier
  // would undo it, and a leftover LC_ALL or LANGUAGE could outrank it. A null lang leaves all four
  // unset.
  explicit LocaleOfTest(const char* lang) {
    for (int i = 0; i < 4; ++i) {
      // The value is copied into a string because the pointer from getenv may not outlive the
      // unsetenv that follows.
      if (const char* old = std::getenv(kNames[i])) saved_[i] = old;
      ::unsetenv(kNames[i]);
    }
    if (lang) ::setenv("LANG", lang, 1);
  }
  // A variable that was absent before is removed again rather than set to an empty text, which is
  // a different state.
  ~LocaleOfTest() {
    for (int i = 0; i < 4; ++i) {
      if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else ::unsetenv(kNames[i]);
    }
  }

 private:
  // The index ties a name to its place in saved_, so both arrays and the loops must keep the same
  // length.
  static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[4];
};

TEST(SettingsFile, TheStartUpReadTakesDefaultsAndCreatesNothing) {
  testing::LocalAppData home;
  // The "C" locale names no language, so the result can equal the plain default record on any
  // machine.
  LocaleOfTest locale("C");
  EXPECT_EQ(load_display_settings(settings_file_path()), DisplayCalibration{});
  EXPECT_FALSE(std::filesystem::exists(home.path / "vorn"));

  std::filesystem::create_directories(home.settings().parent_path());
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line reads it. The three bytes in front are a UTF-8 byte order mark, which the
  // start-up read accepts.
  std::ofstream(home.settings(), std::ios::binary) << "\xEF\xBB\xBF{\"grid_rows\": 3}";
  EXPECT_EQ(load_display_settings(settings_file_path()).grid_rows, 3u);
  // Opening the file again empties it first. The wrong type of start_fullscreen costs the valid
  // grid_rows too, so the whole record falls back to defaults.
  std::ofstream(home.settings(), std::ios::binary) << "{\"grid_rows\": 3, \"start_fullscreen\": \"no\"}";
  EXPECT_EQ(load_display_settings(settings_file_path()), DisplayCalibration{});
}

// Without saved settings the language is the one the user's locale names, when the panels have it;
// once the settings hold a language, that one is kept whatever the locale says.
TEST(SettingsFile, AStartWithoutSettingsTakesTheLanguageOfTheLocale) {
  struct Case {
    const char* lang;
    const char* settings;  // the file's text, none for no file
    const char* language;
  };
  // Russian is not among the panels' languages and gives the default zh-CN. A stored zh-CN wins
  // over a German locale although it equals the default, so what counts is that the file holds it.
  // A rejected file, as with the language 7, is treated like no file and the locale decides.
  const Case cases[] = {
      {"de_DE.UTF-8", nullptr, "de"},
      {"en_US.UTF-8", nullptr, "en"},
      {"zh_TW.UTF-8", nullptr, "zh-TW"},
      {"ru_RU.UTF-8", nullptr, "zh-CN"},
      {"C", nullptr, "zh-CN"},
      {nullptr, nullptr, "zh-CN"},
      {"de_DE.UTF-8", "{\"language\": \"en\"}", "en"},
      {"de_DE.UTF-8", "{\"language\": \"zh-CN\"}", "zh-CN"},
      {"de_DE.UTF-8", "{\"language\": 7}", "de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.lang ? c.lang : "-", c.settings ? c.settings : "-"));
    testing::LocalAppData home;
    LocaleOfTest locale(c.lang);
    if (c.settings) {
      std::filesystem::create_directories(home.settings().parent_path());
      std::ofstream(home.settings(), std::ios::binary) << c.settings;
    }
    EXPECT_EQ(load_display_settings(settings_file_path()).language, c.language);
  }
}

TEST(SettingsFile, TheWriteReplacesTheFileWholeAndLeavesNoTemporary) {
  testing::LocalAppData home;
  DisplayCalibration r;
  r.language = "en";
  ASSERT_TRUE(write_settings_file(r).has_value());
  r.language = "de";
  ASSERT_TRUE(write_settings_file(r).has_value());
  EXPECT_EQ(load_display_settings(settings_file_path()).language, "de");
  // Every entry of the folder is counted, whatever its name, so a temporary file left by either
  // write would make this 2.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.settings().parent_path())) ++files;
  EXPECT_EQ(files, 1u);

  // A folder that cannot be made is reported, and nothing is written.
  std::ofstream(home.path / "blocked") << "x";
  // "blocked" is a regular file, so no folder can be created beneath it, whatever the user's
  // rights are.
  const auto failed = write_settings_file_to(home.path / "blocked" / "vorn" / "display-calibration.json", r);
  ASSERT_FALSE(failed.has_value());
  EXPECT_FALSE(failed.error().empty());
}

// Settings an earlier release kept in its folder "Tavrostel" are read, and writes go to "vorn".
TEST(SettingsFile, SettingsOfTheFolderOfAnEarlierReleaseAreKept) {
  testing::LocalAppData home;
  const std::filesystem::path earlier = home.path / "Tavrostel" / "display-calibration.json";
  std::filesystem::create_directories(earlier.parent_path());
  std::ofstream(earlier, std::ios::binary) << "{\"grid_rows\": 3, \"language\": \"de-DE\"}";
  // The path handed in lies under "vorn", where nothing exists yet, so the values can come from
  // the earlier folder alone.
  const DisplayCalibration read = load_display_settings(settings_file_path());
  EXPECT_EQ(read.grid_rows, 3u);
  // The language is taken over as stored; "de-DE" is not shortened to "de" on reading.
  EXPECT_EQ(read.language, "de-DE");
  DisplayCalibration changed = read;
  changed.grid_rows = 5;
  ASSERT_TRUE(write_settings_file(changed).has_value());
  EXPECT_EQ(load_display_settings(home.path / "vorn" / "display-calibration.json").grid_rows, 5u);
  // Both files exist by now, and 5 instead of 3 shows that the one under "vorn" takes precedence.
  EXPECT_EQ(load_display_settings(settings_file_path()).grid_rows, 5u);
}

TEST(SettingsFile, ThePathFollowsLocalAppData) {
  testing::LocalAppData home;
  EXPECT_EQ(settings_file_path(), home.path / "vorn" / "display-calibration.json");
  ::setenv("LOCALAPPDATA", "", 1);
  // An empty variable is not the same as an unset one: it gives a path relative to the working
  // directory. Nothing is written here, so no file appears there.
  EXPECT_EQ(settings_file_path(), std::filesystem::path("vorn") / "display-calibration.json");
  ::unsetenv("LOCALAPPDATA");
  // With LOCALAPPDATA unset the folder comes from XDG_CONFIG_HOME. The check runs just where the
  // test's environment gives an absolute one; the destructor of home restores LOCALAPPDATA
  // afterwards.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && std::filesystem::path(config).is_absolute()) {
    EXPECT_EQ(settings_file_path(), std::filesystem::path(config) / "vorn" / "display-calibration.json");
  }
}

}  // namespace
}  // namespace vorn::previewer
