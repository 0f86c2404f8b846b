#pragma once

// Turning the text a drawing stores for a picture (a file path or an http(s) address) into a decoded
// picture, once per loaded drawing. Results and failures are kept in a process-wide cache that every
// drawing load empties.
//
// Files are read only by absolute path: a drawing's relative names are found first by the picture
// search (picture_search.hpp), never against the working folder. Addresses are fetched only while
// VORN_REMOTE_PICTURES=1 is set, and never in the headless analysis.

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/model/http_fetch.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::scene {

struct RemotePictureLimits {
  HttpLimits http;
  unsigned max_downloads_at_once = 4;
  unsigned max_addresses_per_load = 64;
};

// A loaded picture, or why there is none (empty for an empty text).
using PictureLoad = std::expected<DecodedImage, std::string>;

// The picture under the trimmed text: RGBA8, rows top to bottom, at most 8192 pixels a side. None,
// with the reason, when the text is empty, the file or address cannot be read, the data cannot be
// decoded, or an earlier attempt failed since the last drawing load (which gives its reason again).
PictureLoad fetch_remote_image(std::string_view text);

// Whether the text is an http(s) address; the scheme is matched in any letter case.
bool is_http_address(std::string_view text);

// Empties the picture cache and restarts the count of addresses fetched; the drawing loader calls it
// (through clear_picture_caches) before it gathers a freshly read document.
void clear_picture_cache();

// Number of stored pictures and their bytes (for tests and the memory report).
std::size_t picture_cache_count();
std::size_t picture_cache_bytes();

// Whether addresses may be fetched: VORN_REMOTE_PICTURES is "1" and the process has not forbidden it.
bool remote_pictures_enabled();

// No address is fetched from now on in this process, whatever the environment says: the headless
// analysis reports on a drawing without reaching the network.
void forbid_remote_pictures();

// The limits of downloads; tests lower them.
RemotePictureLimits remote_picture_limits();
void set_remote_picture_limits(const RemotePictureLimits& limits);

// The decoded picture of a file's or download's bytes, shrunk to at most `max_side` pixels a side,
// or why it cannot be decoded (the reason also goes to the diagnostic trace under `label`).
// `extension_of`, when not empty, picks the format by its extension; otherwise the content decides.
PictureLoad decode_loaded_picture(std::span<const std::uint8_t> bytes, std::string_view extension_of,
                                  std::string_view label, std::uint32_t max_side);

// One "DIAG picture" line naming the picture's text and why it gave no picture.
void trace_picture_failure(std::string_view text, std::string_view reason);

}  // namespace vorn::scene
