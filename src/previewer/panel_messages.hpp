#pragma once

// The messages of the side panels (path, circuit, media, serial and settings tabs) as the shell
// routes them. The panels own their handling; the shell only knows the variants its own commands
// and timers produce, and carries every other panel message through unchanged.

#include <cstdint>
#include <string>
#include <variant>

#include "previewer/media_viewer/media_messages.hpp"
#include "previewer/serial/serial_messages.hpp"

namespace vorn::previewer {

namespace path_message {
struct ArcMode {};
struct LineMode {};
struct UndoPoint {};
struct AddPointAtCursor {
  float width = 0.0f;
  float height = 0.0f;
};
struct FinishDrawing {};
struct CancelDrawing {};
struct FinishTextPick {};
struct CancelTextPick {};
struct CancelBatchPick {};
struct FinishBatchPick {};
struct SkipBatchPoint {};
struct FinishBranchPick {};
struct CancelBranchPick {};
}  // namespace path_message

using PathMessage =
    std::variant<path_message::ArcMode, path_message::LineMode, path_message::UndoPoint, path_message::AddPointAtCursor,
                 path_message::FinishDrawing, path_message::CancelDrawing, path_message::FinishTextPick,
                 path_message::CancelTextPick, path_message::CancelBatchPick, path_message::FinishBatchPick,
                 path_message::SkipBatchPoint, path_message::FinishBranchPick, path_message::CancelBranchPick>;

namespace circuit_message {
struct NextCircuit {};
struct PreviousCircuit {};
struct CancelMarking {};
struct EndMarkerMode {};
struct PickNumberText {};
struct BlinkTick {};
}  // namespace circuit_message

using CircuitMessage =
    std::variant<circuit_message::NextCircuit, circuit_message::PreviousCircuit, circuit_message::CancelMarking,
                 circuit_message::EndMarkerMode, circuit_message::PickNumberText, circuit_message::BlinkTick>;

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
