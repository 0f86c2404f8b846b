// The analysis executable's two GUI roles: it hands the process over to the viewer executable beside
// it, with the same command line and environment. The analysis executable links neither the GUI
// toolkit nor the web view, so the headless analysis starts without loading their libraries.

#include "bin/process_restart.hpp"
#include "bin/roles.hpp"

namespace vorn::app {

namespace {

std::string hand_over_to_viewer() {
  const std::filesystem::path self = own_executable();
  if (self.empty()) return "cannot find the viewer executable: /proc/self/exe cannot be read";
  return restart_as(self.parent_path() / kViewerExecutableName);
}

}  // namespace

RoleEntries handoff_roles() {
  RoleEntries roles;
  roles.application = [](const std::optional<std::string>&) { return hand_over_to_viewer(); };
  roles.media_viewer_host = [](const std::string&) { return hand_over_to_viewer(); };
  return roles;
}

}  // namespace vorn::app
