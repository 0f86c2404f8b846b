/*
 * Finds an interface literal by bisecting the rows of its own byte length, so a memcmp over that
 * length settles both order and equality.
 */
#include "i18n/ui_literal_table.hpp"

#include <algorithm>
#include <cstring>

namespace vorn::i18n {

std::optional<UiLiteralMessage> english_ui_text_to_message(std::string_view text) {
  if (text.size() < 2 || text.size() > ui_literal_max_bytes) return std::nullopt;
  // The rows of this length, sorted by bytes: a bisection compares at most a handful of them.
  const UiLiteralRow* first = generated::ui_literal_rows_by_length + generated::ui_literal_length_starts[text.size()];
  // The start of the next length ends this range. At the longest text, 166 bytes, this reads index
  // 167, the last of the 168 entries.
  const UiLiteralRow* last = generated::ui_literal_rows_by_length + generated::ui_literal_length_starts[text.size() + 1];
  const UiLiteralRow* found = std::lower_bound(first, last, text, [](const UiLiteralRow& row, std::string_view t) {
    return std::memcmp(row.literal.data(), t.data(), t.size()) < 0;
  });
  if (found == last || std::memcmp(found->literal.data(), text.data(), text.size()) != 0) return std::nullopt;
  return UiLiteralMessage{found->message, found->attribute};
}

std::span<const UiLiteralRow> ui_literal_rows() { return generated::ui_literal_rows_by_length; }

}  // namespace vorn::i18n
