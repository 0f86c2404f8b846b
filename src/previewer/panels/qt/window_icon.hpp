#pragma once

// The window icon: the branding's ICO file, or the product's own icon, decoded into RGBA pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorn::previewer {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // 8-bit RGBA, rows from the top
};

// The product's own icon as an ICO file: nine 32-bit images from 16 to 256 pixels square.
std::vector<std::uint8_t> builtin_icon_bytes();

// The largest image of the ICO bytes; none when they are no ICO image, larger than 2 MiB, or an
// image in them would need more memory than an icon ever does.
std::optional<RgbaImage> decode_ico(std::span<const std::uint8_t> bytes);

// The branding's icon, else the built-in one; a branding icon that does not decode gives none.
std::optional<RgbaImage> load_window_icon();

// Gives the window icon to the whole application, so that every window it opens (the main window,
// the 1:1 window, dialogs and boxes) carries it; false when there is no icon to give.
bool install_application_icon();

}  // namespace vorn::previewer
