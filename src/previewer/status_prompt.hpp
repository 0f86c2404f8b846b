#pragma once

// The prompt line of the drawing area: what the command or pick in force expects of the operator.
// The first rule that holds gives the text.

#include <cstddef>
#include <string>

#include "i18n/ui_text.hpp"

namespace vorn::previewer {
struct PreviewerApp;
}

namespace vorn::previewer::panels {

enum class EraseStage : unsigned char { None, WaitingForSelection, WaitingForConfirmation };
enum class SerialPlacementKind : unsigned char { None, SerialNumberMarker, CounterMarker };

// The facts of the application state the prompt depends on.
struct PromptState {
  EraseStage erase = EraseStage::None;
  std::size_t erase_count = 0;
  bool move_to_origin = false;
  bool grip_dragged = false;
  bool media_marker_pick = false;
  bool media_marker_corner = false;
  bool media_insertion_point = false;
  bool serial_scale_pick = false;
  SerialPlacementKind serial_placement = SerialPlacementKind::None;
  bool path_drawing = false;
  std::size_t path_vertices = 0;
  bool path_arc_mode = false;
  bool text_pick = false;
  bool text_pick_corner = false;
  std::size_t picked_texts = 0;
  bool branch_pick = false;
  bool branch_pick_corner = false;
  bool sleeve_pick = false;
  bool sleeve_pick_corner = false;
  std::size_t picked_sleeves = 0;
  bool line_number_insertion = false;
  // The true-size view waits for its anchor point.
  bool anchor_pick = false;
  std::string typed_command;
  bool selection_corner = false;
  bool remove_mode = false;
  std::size_t selected = 0;
};

// The prompt text for the state in the texts' current language.
std::string status_prompt(const i18n::UiText& texts, const PromptState& state);

// The prompt's facts as the application keeps them.
PromptState prompt_state_of(const PreviewerApp& app);

}  // namespace vorn::previewer::panels
