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
#include <variant>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/circuit_trace.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/circuit/node_length_links.hpp"

namespace vorn::previewer::circuit {

using HighlightWires = std::shared_ptr<const std::vector<WireModel>>;

// What the highlight in force is made of: the entities whose own wires it shows, or the records
// whose routes it joins. An edit of the drawing makes it afresh from them, so that what the edit
// took out of the drawing leaves it, and what an undo brought back returns to it.
struct HighlightedEntities {
  std::set<zaruziru::Handle> handles;
};
struct HighlightedRoutes {
  std::vector<LineNumberRecord> records;
};
using HighlightSource = std::variant<std::monostate, HighlightedEntities, HighlightedRoutes>;

struct CircuitPanelState {
  CircuitGraph graph;
  NodeLengthLinks node_length_links;
  // The list: the rows of the last build, in the table's order, whose blocks are in the drawing.
  std::vector<LineNumberRecord> rows;
  // The same with the rows whose blocks an edit took out of the drawing: an undo that brings a
  // block back brings its row back to its place.
  std::vector<LineNumberRecord> built_rows;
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
  HighlightSource highlight_source;
  // Whether a highlight is in force and its blink phase are the shell's highlight_active and
  // blink_phase_on, which its subscription reads.
  std::vector<Route> routes;
  // The note that announcements cannot be heard has been shown; it is shown once per run.
  bool speech_note_shown = false;
};

}  // namespace vorn::previewer::circuit
