#pragma once

// What the path tab keeps besides the shell's mode flags and pick lists: its status line, the last
// scan, the drawing's bulges and switches, the batch queue and the loaded circuit table.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "previewer/path/circuit_table.hpp"
#include "previewer/path/table_operations.hpp"
#include "snap/object_snap.hpp"

namespace vorn::previewer {

// What reading a circuit spreadsheet gave: the table, or the failure's whole text.
struct CircuitTableReadResult {
  std::expected<circuit::CircuitTableBuild, std::string> build;
};

namespace path {

struct PathPanelState {
  std::optional<std::string> status_text;
  // The running mode made something (a path line, converted texts): leaving it keeps the panel's
  // word about that instead of calling the mode cancelled.
  bool result_in_mode = false;
  std::vector<zaruziru::Handle> scanned_paths;
  bool paths_highlighted = false;
  // One bulge per drawn segment; the points are the shell's path_points.
  std::vector<double> path_bulges;
  bool arc_mode = false;
  bool ortho_mode = false;
  std::optional<snap::SnapResult> current_snap;
  // One list of matches per picked sleeve text, the first placed first.
  std::vector<std::vector<SleeveMatch>> batch_queue;
  circuit::CircuitTable circuit_table;
  // Counts the spreadsheet reads started, so that only the latest one's result is taken.
  std::uint64_t table_read_generation = 0;
  // The panel window was hidden for a mode that needs clicks in the drawing.
  bool panel_hidden = false;
};

}  // namespace path
}  // namespace vorn::previewer
