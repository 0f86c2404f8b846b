// The media-viewer executable: the same entry as vorn's, with the media-viewer host run here and
// the web view linked in. The interactive viewer goes to the viewer executable beside it.

#include "bin/command_line.hpp"
#include "bin/roles.hpp"
#include "previewer/media_viewer/web_host/media_viewer_host.hpp"

int main(int argc, char** argv) {
  vorn::app::RoleEntries roles;
  roles.application = vorn::app::hand_over_to_viewer;
  roles.media_viewer_host = [](const std::string& launch_file) {
    return vorn::previewer::media::media_viewer_page(launch_file);
  };
  return vorn::app::run_program(argc, argv, roles);
}
