#pragma once

// The two roles beside the analysis: the interactive viewer and the media-viewer host. Each returns
// an empty text when it ended normally, else the text of its start failure. The entry executable
// hands both over to the viewer executable beside it, which links the GUI toolkit and the web view
// and runs them itself.

#include <optional>
#include <string>

namespace vorn::app {

// The viewer executable's file name, in the entry executable's folder.
inline constexpr const char* kViewerExecutableName = "vorn-viewer";

struct RoleEntries {
  // Runs the interactive viewer until its window closes.
  std::string (*application)(const std::optional<std::string>& file) = nullptr;
  // Runs the media-viewer host for the request file.
  std::string (*media_viewer_host)(const std::string& request_file) = nullptr;
};

// The entry executable's roles: both replace the process with the viewer executable.
RoleEntries handoff_roles();

}  // namespace vorn::app
