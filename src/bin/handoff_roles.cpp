// The hand-over of a role to the program beside this one that runs it, with the same command line
// and environment. The process stays the same (its id, its parent and its standard streams), so the
// viewer that started a media-viewer host still sees its own child.

#include "bin/process_restart.hpp"
#include "bin/roles.hpp"

namespace vorn::app {

namespace {

std::string hand_over_to(const char* program_name) {
  const std::filesystem::path self = own_executable();
  if (self.empty()) return std::string("cannot find ") + program_name + ": /proc/self/exe cannot be read";
  return restart_as(self.parent_path() / program_name);
}

}  // namespace

std::string hand_over_to_viewer(const std::optional<std::string>&) { return hand_over_to(kViewerExecutableName); }

std::string hand_over_to_media_host(const std::string&) { return hand_over_to(kMediaHostExecutableName); }

RoleEntries handoff_roles() {
  RoleEntries roles;
  roles.application = hand_over_to_viewer;
  roles.media_viewer_host = hand_over_to_media_host;
  return roles;
}

}  // namespace vorn::app
