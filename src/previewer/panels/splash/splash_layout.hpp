#pragma once

// The start-up splash's size and picture: a dark card with the starting-up text over a track along
// which a block slides one hundredth of its travel per 40 ms tick, out in 4 s and back in 4 s.

#include <cstdint>
#include <string_view>

namespace vorn::previewer::panels {

inline constexpr std::string_view kSplashText = "正在启动…";
inline constexpr std::string_view kSplashTitle = "vorn";  // the product name
inline constexpr std::string_view kSplashFontFace = "Microsoft YaHei";
inline constexpr int kSplashTickMs = 40;

struct SplashRgb {
  std::uint8_t r, g, b;
};
inline constexpr SplashRgb kSplashBackground{33, 40, 48};
inline constexpr SplashRgb kSplashTextColour{232, 237, 243};
inline constexpr SplashRgb kSplashTrack{70, 78, 88};
inline constexpr SplashRgb kSplashBlock{255, 120, 60};

struct SplashRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SplashRect&) const = default;
};

struct SplashSize {
  int width = 0, height = 0;
  bool operator==(const SplashSize&) const = default;
};

// The window's size for the screen's vertical dots per inch (96 and below count as 96).
SplashSize splash_size(double dpi);

// What is painted into a client area of `width` x `height` after `ticks` timer ticks.
struct SplashPicture {
  int font_pixels = 0;
  SplashRect text;
  SplashRect track;
  SplashRect block;
};
SplashPicture splash_picture(int width, int height, std::uint64_t ticks);

}  // namespace vorn::previewer::panels
