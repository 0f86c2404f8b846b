// The loading overlay's values: the eased percentage, sizes, phases, the ring and the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>

#include "i18n/ui_text.hpp"
#include "previewer/panels/loading/loading_progress_view.hpp"

namespace vorn::previewer::panels {
namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;

TEST(LoadingProgressView, EasesTowardsTheTarget) {
  EXPECT_EQ(ease_progress({0, 200}, 4400, kSecond / 3).shown, 2855);
  EXPECT_EQ(ease_progress({kSecond, 200}, 4400, kSecond).shown, 200);
  // A clock reading before the last step moves nothing but is taken as the new time.
  const ProgressEasing back = ease_progress({kSecond, 200}, 4400, kSecond / 2);
  EXPECT_EQ(back.shown, 200);
  EXPECT_EQ(back.last_update, kSecond / 2);
  // A value at or above the target takes the target.
  EXPECT_EQ(ease_progress({0, 5000}, 4400, kSecond).shown, 4400);
}

TEST(LoadingProgressView, FiftyMillisecondStepsComeToRestThreeBelow) {
  ProgressEasing e{0, 7200};
  std::uint64_t now = 0;
  for (int i = 0; i < 400; ++i) {
    now += kSecond / 20;
    e = ease_progress(e, 9800, now);
    ASSERT_LE(e.shown, 9800);
  }
  EXPECT_EQ(e.shown, 9797);
  EXPECT_EQ(percent_text(static_cast<float>(e.shown) / 100.0f), "98.0%");
  // A longer pause closes the rest of the gap.
  EXPECT_EQ(ease_progress(e, 9800, now + kSecond).shown, 9800);
}

TEST(LoadingProgressView, FileSizes) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 B"},          {1023, "1023 B"},          {1024, "1.0 KB"},
      {1048576, "1.0 MB"}, {1073741824, "1.00 GB"},    {1536, "1.5 KB"},
      {5ull << 30, "5.00 GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(file_size_text(bytes), text) << bytes;
}

TEST(LoadingProgressView, FileLineNamesTheFileAndItsSize) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vorn-loading-" + std::to_string(::getpid()) + ".dwg");
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(1024, 'x');
  }
  EXPECT_EQ(file_line(file), "vorn-loading-" + std::to_string(::getpid()) + ".dwg  (1.0 KB)");
  std::filesystem::remove(file);
  EXPECT_EQ(file_line(file), "vorn-loading-" + std::to_string(::getpid()) + ".dwg  (0 B)");
  EXPECT_EQ(file_line("/"), "  (0 B)");
}

TEST(LoadingProgressView, PhaseTexts) {
  i18n::UiText texts = i18n::UiText::load("en");
  texts.current_language = "en";  // not set_language: that writes language.config
  const std::pair<std::uint8_t, const char*> english[] = {
      {0, "Reading file…"},         {1, "Parsing entities…"}, {2, "Loading references…"},
      {3, "Building scene caches…"}, {4, "Finalizing…"},       {5, "Working…"}, {255, "Working…"}};
  for (const auto& [phase, text] : english) EXPECT_EQ(texts.get(phase_text_key(phase)), text) << int(phase);
  EXPECT_EQ(texts.get("loading.title"), "Opening file");
  texts.current_language = "zh-CN";  // not set_language: that writes language.config
  EXPECT_EQ(texts.get(phase_text_key(3)), "正在构建场景缓存…");
  EXPECT_EQ(texts.get("loading.title"), "正在打开文件");
}

TEST(LoadingProgressView, RingAndBar) {
  const auto dots = ring_dots(90.0f);
  EXPECT_NEAR(dots[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(dots[0].y, 36.0f, 1e-5f);  // y runs downwards
  EXPECT_NEAR(dots[2].x, -36.0f, 1e-5f);
  EXPECT_FLOAT_EQ(dots[0].alpha, 1.0f);
  EXPECT_FLOAT_EQ(dots[7].alpha, 0.15f);
  EXPECT_FLOAT_EQ(progress_fill_width(98.0f), 294.0f);
  EXPECT_FLOAT_EQ(progress_fill_width(130.0f), 300.0f);
  EXPECT_FLOAT_EQ(progress_fill_width(-1.0f), 0.0f);
}

}  // namespace
}  // namespace vorn::previewer::panels
