#include "bin/roles.hpp"

#include "bin/crash_trace.hpp"

namespace vorn::app {

std::string run_application(const std::optional<std::string>&) {
  install_crash_trace_hook();
  // The window, its drawing area and the product application are not part of this build yet.
  return "the interactive viewer is not available in this build; use --analyze-json";
}

std::string run_media_viewer_host(const std::string&) {
  return "the media viewer host is not available in this build";
}

}  // namespace vorn::app
