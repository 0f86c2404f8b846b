#pragma once

// The two roles beside the analysis: the interactive viewer and the media-viewer host. Each returns
// an empty text when it ended normally, else the text of its start failure. The entry executable
// hands both over to the viewer executable beside it, which links the GUI toolkit and the web view.

#include <optional>
#include <string>

namespace vorn::app {

// The viewer executable's file name, in the entry executable's folder.
inline constexpr const char* kViewerExecutableName = "vorn-viewer";

// Runs the interactive viewer until its window closes.
std::string run_application(const std::optional<std::string>& file);

// Runs the media-viewer host for the request file.
std::string run_media_viewer_host(const std::string& request_file);

}  // namespace vorn::app
