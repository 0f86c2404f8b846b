#pragma once

// The panel text tables built into the program: one JSON document per language, parsed at every
// start exactly like a table file.

#include <span>
#include <string_view>

namespace vorn::i18n {

struct BuiltInPanelTable {
  std::string_view code;
  std::string_view json;
};

// In insertion order: bo, de, en, fr, it, ja, ko, pt, zh-CN, zh-TW.
std::span<const BuiltInPanelTable> built_in_panel_tables();

namespace generated {
extern const BuiltInPanelTable built_in_panel_table_list[10];
}  // namespace generated

}  // namespace vorn::i18n
