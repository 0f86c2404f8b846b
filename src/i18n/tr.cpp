/*
 * Looks an English text up in the UI literal table and has a localiser give the text of the
 * message and attribute found there; a text without a row is copied back.
 */
#include "i18n/tr.hpp"

#include "i18n/localizer.hpp"
#include "i18n/ui_literal_table.hpp"

namespace vorn::i18n {

std::string tr(const Localizer& localizer, std::string_view text) {
  std::optional<UiLiteralMessage> row = english_ui_text_to_message(text);
  if (!row) return std::string(text);
  return localizer.attribute_text(row->message, row->attribute);
}

std::string tr(std::string_view text) {
  std::optional<UiLiteralMessage> row = english_ui_text_to_message(text);
  if (!row) return std::string(text);
  return localizer().attribute_text(row->message, row->attribute);
}

}  // namespace vorn::i18n
