#pragma once

// What the user is told of a failed read or save: a key of the interface's texts with the values of
// its placeholders. The window shows it in the interface's language; logs, the headless report and
// the tests take its English text, the "en" text of the key.

#include <string>
#include <utility>
#include <vector>

namespace vorn::i18n {
struct UiText;
}

namespace vorn::io {

struct UiMessage {
  std::string key;
  std::vector<std::pair<std::string, std::string>> arguments;

  UiMessage() = default;
  UiMessage(std::string key_, std::vector<std::pair<std::string, std::string>> arguments_)
      : key(std::move(key_)), arguments(std::move(arguments_)) {}

  // The text in the interface's language.
  std::string text(const i18n::UiText& texts) const;
  // The text in English.
  std::string english() const;

  bool operator==(const UiMessage&) const = default;
};

}  // namespace vorn::io
