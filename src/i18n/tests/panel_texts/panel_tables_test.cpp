// The ten built-in panel text tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "i18n/panel_tables.hpp"
#include "i18n/ui_text_table.hpp"

namespace {

using namespace vorn::i18n;

struct LanguageRow {
  const char* code;
  const char* name;
  std::size_t keys;
};

// Every table has every key of the English one: nothing is looked up in English.
const LanguageRow languages[] = {
    {"bo", "བོད་ཡིག", 402}, {"de", "Deutsch", 402},  {"en", "English", 402}, {"fr", "Français", 402},
    {"it", "Italiano", 402}, {"ja", "日本語", 402}, {"ko", "한국어", 402},    {"pt", "Português", 402},
    {"zh-CN", "简体中文", 402}, {"zh-TW", "繁體中文", 402},
};

UiTextTable table_of(std::string_view code) {
  for (const BuiltInPanelTable& t : built_in_panel_tables())
    if (t.code == code) return parse_ui_text_table(t.json).value();
  ADD_FAILURE() << "no table " << code;
  return {};
}

std::multiset<std::string> placeholders(const std::string& text) {
  static const std::regex placeholder(R"(\{[A-Za-z]+\})");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(PanelTables, LanguagesKeysAndNames) {
  std::span<const BuiltInPanelTable> tables = built_in_panel_tables();
  ASSERT_EQ(tables.size(), 10u);
  UiTextTable english = table_of("en");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const LanguageRow& row = languages[i];
    EXPECT_EQ(tables[i].code, row.code);
    UiTextTable table = table_of(row.code);
    EXPECT_EQ(table.size(), row.keys) << row.code;
    EXPECT_EQ(table["LanguageName"], row.name) << row.code;
    for (const auto& [key, text] : table) {
      ASSERT_TRUE(english.contains(key)) << row.code << " has " << key;
      // Each text keeps exactly the placeholders and the line breaks of the English text of its key.
      EXPECT_EQ(placeholders(text), placeholders(english[key])) << row.code << " " << key;
      EXPECT_EQ(std::ranges::count(text, '\n'), std::ranges::count(english[key], '\n')) << row.code << " " << key;
    }
  }
}

TEST(PanelTables, EnglishTextsAsGiven) {
  UiTextTable english = table_of("en");
  EXPECT_EQ(english["panel.title"], "TRUE-SIZE  1:1");
  EXPECT_EQ(english["monitor.primary"], " (primary)");
  EXPECT_EQ(english["monitor.single"], "Display {number}{primary} · {width}×{height}");
  EXPECT_EQ(english["save.fileInUse"],
            "The destination is in use by another program. Close it there, or use Ctrl+Shift+S to save a new "
            "copy.\n\n{error}");
  EXPECT_EQ(english["path.batchNoMatchFor"], "Text \"{text}\" has no match in the circuit table.");
}

TEST(PanelTables, ChinesePromptsThatNameKeys) {
  UiTextTable chinese = table_of("zh-CN");
  const std::pair<const char*, const char*> prompts[] = {
      {"path.drawHint", "点击图纸添加顶点，按回车完成，按 ESC 取消。"},
      {"viewer.pickPoint", "请在图中指定附件块插入点；按 ESC 取消。"},
      {"path.pickTextHint", "框选图中文字，按回车或确定转换为线号块；按 ESC 退出。"},
      {"viewer.pickMarkers", "请选择一个或多个多媒体标记对象；按 Enter、空格或右键确认。"},
      {"circuit.manualHint", "依次点击至少两个路径节点，按 Enter 完成，按 ESC 取消。"},
      {"path.branchOnePath", "到图纸中选择一个或多个线号块和一条分支路径；按 Enter、Space 或鼠标右键确认。"},
      {"path.batchPickHint", "选择护套标号；按 Enter、Space 或鼠标右键确认，按 ESC 取消。"},
      {"viewer.pickArrowPoint", "请指定引线箭头位置；按 ESC 取消。"},
      {"serial.scaleSelectHint", "请选择要放大的 Single 标记，按 Enter 确认，按 ESC 取消。"},
      {"viewer.pickLandingPoint", "请指定引线末端及附件块位置；按 ESC 取消。"},
      {"cad.prompt.eraseConfirm", "ERASE：按 Enter 删除 {count} 个对象"},
      {"circuit.manualPointPrompt", "选择路径点；按 Enter、Space、鼠标右键或 Esc 结束选择。"},
      {"save.fileInUse", "目标图纸正在被其他程序占用。请关闭占用程序，或按 Ctrl+Shift+S 另存为新文件。\n\n{error}"},
      {"save.externalModified",
       "源图纸已被其他程序修改。为防止数据丢失，本次未覆盖源文件。请按 Ctrl+Shift+S 另存为新文件。\n\n{error}"},
  };
  for (const auto& [key, text] : prompts) EXPECT_EQ(chinese[key], text) << key;
}

// Names that read the same in every language.
// "read.error.other" is a reader's reason given whole, with no words around it.
const char* const same_everywhere[] = {"tab.oneToOne", "serial.sn", "read.error.other"};
// Translations that happen to be spelt as the English word.
// A refusal's reason and its causes are joined by a colon, spelt as in English where the language
// writes its colon so.
const char* const same_in_bo[] = {"open.reasonWithCauses"};
const char* const same_in_de[] = {"page.media", "path.ortho", "open.failed", "open.reasonWithCauses"};
const char* const same_in_fr[] = {"path.arcMode", "path.ortho", "serial.port"};
const char* const same_in_it[] = {"dialog.no", "open.failed", "open.reasonWithCauses"};
const char* const same_in_pt[] = {"open.failed", "open.reasonWithCauses"};
const char* const same_in_ko[] = {"open.failed", "open.reasonWithCauses"};

struct TranslationRow {
  const char* code;
  // Beside the names that read the same everywhere, the keys whose text is spelt as the English one.
  std::span<const char* const> also_same;
};

const TranslationRow translations[] = {
    {"bo", same_in_bo}, {"de", same_in_de}, {"fr", same_in_fr}, {"it", same_in_it}, {"ja", {}},
    {"ko", same_in_ko}, {"pt", same_in_pt}, {"zh-CN", {}}, {"zh-TW", {}},
};

// A text left in English in another language's table is shown to its users in English.
TEST(PanelTables, EveryLanguageTranslatesEveryText) {
  UiTextTable english = table_of("en");
  for (const TranslationRow& row : translations) {
    SCOPED_TRACE(row.code);
    UiTextTable table = table_of(row.code);
    std::set<std::string> same;
    for (const auto& [key, text] : table)
      if (text == english[key] && key != "LanguageName") same.insert(key);
    std::set<std::string> expected(std::begin(same_everywhere), std::end(same_everywhere));
    expected.insert(row.also_same.begin(), row.also_same.end());
    EXPECT_EQ(same, expected);
    // The save messages name save-as as the keyboard rewrite finds it.
    for (const char* key : {"save.fileInUse", "save.externalModified"})
      EXPECT_NE(table[key].find("Ctrl+Shift+S"), std::string::npos) << key;
  }
}

struct TableCase {
  const char* name;
  std::string json;
  std::optional<UiTextTable> table;
};

const TableCase table_cases[] = {
    {"strings", R"({"a": "x", "b": "y\nz"})", UiTextTable{{"a", "x"}, {"b", "y\nz"}}},
    {"later key wins", R"({"a": "x", "a": "y"})", UiTextTable{{"a", "y"}}},
    {"other members dropped", R"({"a": 1, "b": "t", "c": [1, "x"], "d": {"e": "f"}, "g": null})",
     UiTextTable{{"b", "t"}}},
    {"empty object", "{}", std::nullopt},
    {"array", "[]", std::nullopt},
    {"numbers only", R"({"a": 1, "b": true})", std::nullopt},
    {"not JSON", "{\"a\": }", std::nullopt},
    {"trailing text", R"({"a": "x"} x)", std::nullopt},
    {"trailing white space", "{\"a\": \"x\"}\n\t ", UiTextTable{{"a", "x"}}},
    {"byte-order mark", "\xEF\xBB\xBF{\"a\": \"x\"}", std::nullopt},
    {"a string", R"("x")", std::nullopt},
    {"escapes", R"({"q": "\"\u00e4\\"})", UiTextTable{{"q", "\"ä\\"}}},
    {"deep nesting", "{\"a\": " + std::string(10000, '[') + std::string(10000, ']') + ", \"b\": \"c\"}",
     UiTextTable{{"b", "c"}}},
    {"comments are not JSON", "{\"a\": \"x\" /* c */}", std::nullopt},
};

TEST(PanelTables, ParsingTableFiles) {
  for (const TableCase& c : table_cases) EXPECT_EQ(parse_ui_text_table(c.json), c.table) << c.name;
}

}  // namespace
