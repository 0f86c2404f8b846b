// The viewer executable: the same entry as vorn's, with the interactive viewer run here and the GUI
// toolkit linked in. The media-viewer host goes to the program beside it, so that the viewer never
// loads the web engine.

#include "bin/command_line.hpp"
#include "bin/crash_trace.hpp"
#include "bin/roles.hpp"
#include "bin/viewer_heap.hpp"
#include "zaruziru/io/read_heap.hpp"
#include "previewer/qt/shell_runtime.hpp"

int main(int argc, char** argv) {
  vorn::app::RoleEntries roles;
  roles.application = [](const std::optional<std::string>& file) {
    // A user opens one drawing per process: a large one's read should not wait on the fresh heap's
    // page faults, and a small one should not pay the huge pages that spare them.
    if (vorn::app::viewer_heap_pays_off(file)) {
      zaruziru::prepare_heap_for_reading();
    } else {
      vorn::app::give_large_blocks_back_when_freed();
    }
    vorn::app::install_crash_trace_hook();
    return vorn::previewer::run_previewer(file);
  };
  roles.media_viewer_host = vorn::app::hand_over_to_media_host;
  return vorn::app::run_program(argc, argv, roles);
}
