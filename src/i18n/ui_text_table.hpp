#pragma once

// One panel text table: key to text, ordered by the key's bytes, from a JSON object of strings.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::i18n {

using UiTextTable = std::map<std::string, std::string, std::less<>>;

// The string members of a JSON object (escapes decoded, the later of two equal keys winning);
// none for text that is not one JSON object (a byte-order mark included) or has no string member.
std::optional<UiTextTable> parse_ui_text_table(std::string_view json);

}  // namespace vorn::i18n
