#pragma once

// The English UI literal table: each literal the interface code writes, exactly as written, tied to
// a message and an attribute of the Fluent resources. Constant data; a lookup neither allocates,
// hashes nor locks.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorn::i18n {

struct UiLiteralRow {
  std::string_view literal;
  std::string_view message;
  std::string_view attribute;
};

struct UiLiteralMessage {
  std::string_view message;
  std::string_view attribute;

  bool operator==(const UiLiteralMessage&) const = default;
};

// Longest literal; longer texts (and those under 2 bytes) match nothing at once.
inline constexpr std::size_t ui_literal_max_bytes = 166;

// The row whose literal equals the text byte for byte: no trimming, case folding or normalisation.
std::optional<UiLiteralMessage> english_ui_text_to_message(std::string_view text);

// Every row, ordered by byte length and then by bytes.
std::span<const UiLiteralRow> ui_literal_rows();

namespace generated {
extern const UiLiteralRow ui_literal_rows_by_length[3170];
extern const std::uint16_t ui_literal_length_starts[ui_literal_max_bytes + 2];
}  // namespace generated

}  // namespace vorn::i18n
