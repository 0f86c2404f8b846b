#pragma once

// The two roles beside the analysis: the interactive viewer and the media-viewer host. Each returns
// an empty text when it ended normally, else the text of its start failure. The analysis executable
// hands both over to the viewer executable beside it, which links the GUI toolkit and the web view
// and runs them itself.

#include <optional>
#include <string>

namespace vorn::app {

// The file names of the two programs, in the folder of the `vorn` launcher.
inline constexpr const char* kViewerExecutableName = "vorn-viewer";
inline constexpr const char* kAnalysisExecutableName = "vorn-analysis";

struct RoleEntries {
  // Runs the interactive viewer until its window closes.
  std::string (*application)(const std::optional<std::string>& file) = nullptr;
  // Runs the media-viewer host for the request file.
  std::string (*media_viewer_host)(const std::string& request_file) = nullptr;
};

// The analysis executable's GUI roles: both replace the process with the viewer executable.
RoleEntries handoff_roles();

}  // namespace vorn::app
