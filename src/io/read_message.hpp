#pragma once

// Why a drawing could not be read, as the user is told it (a key of the interface's texts and its
// values, ui_message.hpp).

#include <string>

#include "zaruziru/basic_types/cad_error.hpp"
#include "io/ui_message.hpp"

namespace vorn::io {

struct ReadMessage : UiMessage {
  using UiMessage::UiMessage;
  ReadMessage() = default;
  // A text that is a reason of its own, without words around it.
  ReadMessage(std::string text) : UiMessage("read.error.other", {{"detail", std::move(text)}}) {}
  ReadMessage(const char* text) : ReadMessage(std::string(text)) {}
};

// The reason a reader's error gives: a fault the reader named in the interface's words with its
// values, any other by its kind, the kind's words around the error's own details.
ReadMessage read_message(const zaruziru::CadError& error);

}  // namespace vorn::io
