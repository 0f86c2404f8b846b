#pragma once

// The two roles beside the analysis: the interactive viewer and the media-viewer host. Each returns
// an empty text when it ended normally, else the text of its start failure. Each program runs the
// roles it links and hands the others over to the program beside it that runs them: the analysis
// executable links neither the GUI toolkit nor the web view, the viewer executable links the
// toolkit but not the web view, and the media-viewer executable links both.

#include <optional>
#include <string>

namespace vorn::app {

// The file names of the three programs, in the folder of the `vorn` launcher.
inline constexpr const char* kViewerExecutableName = "vorn-viewer";
inline constexpr const char* kAnalysisExecutableName = "vorn-analysis";
inline constexpr const char* kMediaHostExecutableName = "vorn-media-viewer";

struct RoleEntries {
  // Runs the interactive viewer until its window closes.
  std::string (*application)(const std::optional<std::string>& file) = nullptr;
  // Runs the media-viewer host for the request file.
  std::string (*media_viewer_host)(const std::string& request_file) = nullptr;
};

// The analysis executable's GUI roles: each replaces the process with the program that runs it.
RoleEntries handoff_roles();

// The viewer role, for the programs that do not run it: replaces the process with the viewer
// executable, command line and environment kept.
std::string hand_over_to_viewer(const std::optional<std::string>& file);

// The media-viewer host role, for the programs that do not run it: replaces the process with the
// media-viewer executable, command line and environment kept.
std::string hand_over_to_media_host(const std::string& request_file);

}  // namespace vorn::app
