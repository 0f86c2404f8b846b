#pragma once

// What the circuit tab keeps: the graph, links and list of its last build, the navigation through
// the list's circuit groups, the table's order and context menu, the set-number mode and the
// highlight with its blink.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/circuit_trace.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/circuit/node_length_links.hpp"

namespace vorn::previewer::circuit {

using HighlightWires = std::shared_ptr<const std::vector<WireModel>>;

struct CircuitPanelState {
  CircuitGraph graph;
  NodeLengthLinks node_length_links;
  std::vector<LineNumberRecord> rows;
  std::vector<std::string> groups;
  std::uint64_t group_position = 0;
  bool nav_started = false;
  bool nav_finished = false;
  std::set<std::uint64_t> selected_rows;
  std::optional<std::uint64_t> component;
  std::optional<std::uint64_t> menu_row;
  bool menu_open = false;
  std::array<float, 2> menu_position{0.0f, 0.0f};
  std::uint8_t sort_column = 2;
  bool sort_ascending = true;
  std::vector<std::string> collected_texts;
  std::optional<std::string> status;
  HighlightWires highlight = std::make_shared<const std::vector<WireModel>>();
  // Whether a highlight is in force and its blink phase are the shell's highlight_active and
  // blink_phase_on, which its subscription reads.
  std::vector<Route> routes;
  // The note that announcements cannot be heard has been shown; it is shown once per run.
  bool speech_note_shown = false;
};

}  // namespace vorn::previewer::circuit
