#pragma once

// Test helpers of the panels: a fresh folder standing in for LOCALAPPDATA while a test runs, so
// that settings saves land there, and a recorded window system.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "previewer/panels/fullscreen/window_placement.hpp"

namespace vorn::previewer::testing {

struct LocalAppData {
  std::filesystem::path path;
  std::optional<std::string> previous;

  LocalAppData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-panels-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    if (const char* old = std::getenv("LOCALAPPDATA")) previous = old;
    ::setenv("LOCALAPPDATA", path.c_str(), 1);
  }
  ~LocalAppData() {
    if (previous) ::setenv("LOCALAPPDATA", previous->c_str(), 1);
    else ::unsetenv("LOCALAPPDATA");
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  LocalAppData(const LocalAppData&) = delete;
  LocalAppData& operator=(const LocalAppData&) = delete;

  std::filesystem::path settings() const { return path / "vorn" / "display-calibration.json"; }

  std::optional<std::string> settings_text() const {
    std::ifstream in(settings(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

constexpr std::uint64_t kMain = 77;

// A window system that records what it is asked to do and answers from its fields.
struct RecordedWindows final : WindowPlacementSystem {
  std::optional<SavedWindowPlacement> normal = SavedWindowPlacement{{100, 100, 1124, 868}, 0x1000, kMain};
  bool refuse_place = false;
  bool refuse_restore = false;
  bool maximized = false;
  std::optional<PixelRect> program_rect;
  std::optional<std::array<std::int32_t, 2>> pointer;
  std::vector<PixelRect> placed;
  std::vector<SavedWindowPlacement> restored;
  int shown_normal = 0;
  int shown_unminimized = 0;
  int raised = 0;
  std::vector<std::uint64_t> raised_over_others;

  std::optional<SavedWindowPlacement> read_placement(std::uint64_t window) override {
    if (!normal || window != kMain) return std::nullopt;
    return normal;
  }
  bool place_frameless(std::uint64_t, const PixelRect& rect) override {
    if (refuse_place) return false;
    placed.push_back(rect);
    // What the window shows now is what a later first fullscreen would read.
    if (normal) normal->rect = rect;
    return true;
  }
  bool restore(const SavedWindowPlacement& placement) override {
    restored.push_back(placement);
    return !refuse_restore;
  }
  bool is_maximized(std::uint64_t) override { return maximized; }
  void show_normal(std::uint64_t) override { ++shown_normal; }
  void show_unminimized(std::uint64_t) override { ++shown_unminimized; }
  void bring_to_front(std::uint64_t) override { ++raised; }
  void raise_over_others(std::uint64_t window) override { raised_over_others.push_back(window); }
  std::optional<PixelRect> program_window_rect() override { return program_rect; }
  std::optional<std::array<std::int32_t, 2>> pointer_position() override { return pointer; }
};

}  // namespace vorn::previewer::testing
