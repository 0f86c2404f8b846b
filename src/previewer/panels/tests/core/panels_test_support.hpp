#pragma once

// A fresh folder standing in for LOCALAPPDATA while a test runs, so that settings saves land
// there; the variable and the folder are put back and removed at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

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

  std::filesystem::path settings() const { return path / "Tavrostel" / "display-calibration.json"; }

  std::optional<std::string> settings_text() const {
    std::ifstream in(settings(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace vorn::previewer::testing
