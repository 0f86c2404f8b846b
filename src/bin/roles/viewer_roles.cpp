// The interactive viewer and the media-viewer host as the viewer executable runs them, with the GUI
// toolkit and the web view linked in.

#include "bin/crash_trace.hpp"
#include "bin/roles.hpp"
#include "previewer/media_viewer/qt/media_viewer_host.hpp"
#include "previewer/qt/shell_runtime.hpp"

namespace vorn::app {

std::string run_application(const std::optional<std::string>& file) {
  install_crash_trace_hook();
  return previewer::run_previewer(file);
}

std::string run_media_viewer_host(const std::string& launch_file) {
  return previewer::media::media_viewer_page(launch_file);
}

}  // namespace vorn::app
