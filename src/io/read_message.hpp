#pragma once

// Why a drawing could not be read, as the user is told it: a key of the interface's texts with the
// values of its placeholders. The window shows it in the interface's language; logs, the headless
// report and the tests take its English text, the "en" text of the key.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/document/cad_error.hpp"

namespace vorn::i18n {
struct UiText;
}

namespace vorn::io {

struct ReadMessage {
  std::string key;
  std::vector<std::pair<std::string, std::string>> arguments;

  ReadMessage() = default;
  ReadMessage(std::string key_, std::vector<std::pair<std::string, std::string>> arguments_)
      : key(std::move(key_)), arguments(std::move(arguments_)) {}
  // A text that is a reason of its own, without words around it.
  ReadMessage(std::string text) : ReadMessage("read.error.other", {{"detail", std::move(text)}}) {}
  ReadMessage(const char* text) : ReadMessage(std::string(text)) {}

  // The text in the interface's language.
  std::string text(const i18n::UiText& texts) const;
  // The text in English.
  std::string english() const;

  bool operator==(const ReadMessage&) const = default;
};

// The reason a reader's error gives, by its kind: the kind's words in the interface's language
// around the error's own details.
ReadMessage read_message(const zaruziru::CadError& error);

}  // namespace vorn::io
