#include "io/ui_message.hpp"

#include <string_view>

#include "i18n/ui_text.hpp"

namespace vorn::io {

namespace {

// The built-in English texts alone: no user's table or language choice changes them.
const i18n::UiText& english_texts() {
  static const i18n::UiText texts = [] {
    i18n::UiText t = i18n::UiText::load("en", i18n::UiTextDirectories{});
    t.current_language = "en";
    return t;
  }();
  return texts;
}

}  // namespace

std::string UiMessage::text(const i18n::UiText& texts) const {
  std::vector<std::pair<std::string_view, std::string_view>> values;
  values.reserve(arguments.size());
  for (const auto& [name, value] : arguments) values.emplace_back(name, value);
  return texts.format(key, values);
}

std::string UiMessage::english() const { return text(english_texts()); }

}  // namespace vorn::io
