#pragma once

// What a media viewer host shows and injects: the generated video page, the fallback page, the pan
// script (middle-button drags become window moves), the playback script (media plays only when
// allowed) and the play and pause scripts.

#include <string>
#include <string_view>

#include "previewer/media_viewer/media_sources.hpp"

namespace vorn::previewer::media {

// One video element filling the page; `src` is the media address as the page is allowed to load it.
std::string video_page_html(std::string_view src, bool autoplay);
// The message page for sources the web view cannot show: an error text, or the offer of the
// system's program when the source has a local file.
std::string fallback_page_html(const MediaSource& source);

// Injected first: posts "tvl-pan-start|move|end:x,y" through `window.ipc.postMessage`.
std::string_view pan_script();
// Injected second, with its two placeholders replaced.
std::string playback_script(bool autoplay, bool video_page);
std::string_view play_script();
std::string_view pause_script();

// Gives the page `window.ipc.postMessage(text)` over the web channel object `host` (its method
// `post`); runs in the isolated script world, before the two scripts above.
std::string_view ipc_bridge_script();

}  // namespace vorn::previewer::media
