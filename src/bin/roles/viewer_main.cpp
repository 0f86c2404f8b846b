// The viewer executable: the same entry as vorn's, with the interactive viewer and the media-viewer
// host run here, the GUI toolkit and the web view linked in.

#include "bin/command_line.hpp"
#include "bin/crash_trace.hpp"
#include "bin/roles.hpp"
#include "io/read_heap.hpp"
#include "previewer/media_viewer/qt/media_viewer_host.hpp"
#include "previewer/qt/shell_runtime.hpp"

int main(int argc, char** argv) {
  vorn::app::RoleEntries roles;
  roles.application = [](const std::optional<std::string>& file) {
    // A user opens one drawing per process: its read should not wait on the fresh heap's page faults.
    zaruziru::prepare_heap_for_reading();
    vorn::app::install_crash_trace_hook();
    return vorn::previewer::run_previewer(file);
  };
  roles.media_viewer_host = [](const std::string& launch_file) {
    return vorn::previewer::media::media_viewer_page(launch_file);
  };
  return vorn::app::run_program(argc, argv, roles);
}
