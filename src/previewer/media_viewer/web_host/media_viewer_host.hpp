#pragma once

// The media viewer host: the program started a second time with --media-viewer-host and the path of a
// launch record. It shows one media source in a borderless top-most window with a web view, follows
// the viewer's commands on the socket the record names, reports the operator's moves back, and ends
// with its window or its parent.

#include <filesystem>
#include <string>

namespace vorn::previewer::media {

// The whole life of the host; the error text, or empty after a normal end.
std::string media_viewer_page(const std::filesystem::path& launch_file);

// Run as root, the web engine is told to start without its sandbox (which it refuses to run for
// root); otherwise nothing changes. Called before the toolkit's application object is made.
void allow_web_engine_for_root();

}  // namespace vorn::previewer::media
