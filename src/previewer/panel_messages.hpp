#pragma once

// The messages of the side panels (path, circuit, media, serial and settings tabs) as the shell
// routes them. The panels own their handling; the shell only knows the variants its own commands
// and timers produce, and carries every other panel message through unchanged.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "previewer/media_viewer/media_messages.hpp"
#include "previewer/serial/serial_messages.hpp"

namespace vorn::previewer {

// What reading a circuit spreadsheet gave (defined with the path panel).
struct CircuitTableReadResult;

// The path tab's messages, by their tag (the position in the variant).
namespace path_message {
struct Scan {};
struct Highlight {};
struct Restore {};
struct DrawStart {};
struct AddPoint {
  float width = 0.0f;
  float height = 0.0f;
};
struct DrawFinish {};
struct DrawCancel {};
struct ToggleArc {};
struct ArcMode {};
struct LineMode {};
struct UndoPoint {};
struct ToggleOrtho {};
struct PickTextStart {};
struct PickTextConvert {};
struct PickTextCancel {};
struct ImportCircuitTable {};
struct CircuitTableChosen {
  std::optional<std::filesystem::path> path;
};
struct BatchStart {};
struct BatchCancel {};
struct BatchPickConfirm {};
struct BatchSkip {};
struct BranchStart {};
struct BranchConfirm {};
struct BranchCancel {};
struct DeleteTemp {};
// The spreadsheet read on a worker: the rows of the circuit sheet, or the failure's text.
struct CircuitTableRead {
  std::uint64_t generation = 0;
  // Taken over by the path tab when nothing else holds it.
  std::shared_ptr<CircuitTableReadResult> result;
};
}  // namespace path_message

using PathMessage =
    std::variant<path_message::Scan, path_message::Highlight, path_message::Restore, path_message::DrawStart,
                 path_message::AddPoint, path_message::DrawFinish, path_message::DrawCancel, path_message::ToggleArc,
                 path_message::ArcMode, path_message::LineMode, path_message::UndoPoint, path_message::ToggleOrtho,
                 path_message::PickTextStart, path_message::PickTextConvert, path_message::PickTextCancel,
                 path_message::ImportCircuitTable, path_message::CircuitTableChosen, path_message::BatchStart,
                 path_message::BatchCancel, path_message::BatchPickConfirm, path_message::BatchSkip,
                 path_message::BranchStart, path_message::BranchConfirm, path_message::BranchCancel,
                 path_message::DeleteTemp, path_message::CircuitTableRead>;

// The circuit tab's messages, by their tag; the payload is a row, component or column index.
namespace circuit_message {
struct FetchInfo {};
struct Restore {};
struct SelectComponent {
  std::uint64_t component = 0;
};
struct Next {};
struct Previous {};
struct RowPressed {
  std::uint64_t row = 0;
};
struct SortBy {
  std::uint8_t column = 0;
};
struct RowMenu {
  std::uint64_t row = 0;
};
struct CloseMenu {};
struct MenuHighlight {};
struct MenuAnalyseNumber {};
struct MenuAddMarker {};
struct MenuSetNumber {};
struct PickText {};
struct FinishSetNumber {};
struct BlinkTick {};
// The speech output found, after an announcement was handed to it, that nothing can be heard: it
// has no voice, or (no_sound) no sound output to speak into.
struct SpeechUnavailable {
  bool no_sound = false;
};
}  // namespace circuit_message

using CircuitMessage =
    std::variant<circuit_message::FetchInfo, circuit_message::Restore, circuit_message::SelectComponent,
                 circuit_message::Next, circuit_message::Previous, circuit_message::RowPressed, circuit_message::SortBy,
                 circuit_message::RowMenu, circuit_message::CloseMenu, circuit_message::MenuHighlight,
                 circuit_message::MenuAnalyseNumber, circuit_message::MenuAddMarker, circuit_message::MenuSetNumber,
                 circuit_message::PickText, circuit_message::FinishSetNumber, circuit_message::BlinkTick,
                 circuit_message::SpeechUnavailable>;

// A message of the media tab.
using MediaMessage = media::MediaMessage;

// A message of the serial tab or of the serial port reader.
using SerialMessage = serial::SerialMessage;

// One edited value of the settings tab: the setting's key and the typed text or switch state.
struct DisplaySetting {
  std::string key;
  std::string text;
  bool flag = false;
};

}  // namespace vorn::previewer
