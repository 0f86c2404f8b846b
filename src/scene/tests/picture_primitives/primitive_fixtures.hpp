#pragma once

// Temporary folders, PDF files written by reportlab and pictures written by ImageMagick for the
// picture primitive tests.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace vorn::scene::test {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-primitives-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// A PDF with one page per size ("612x792" in points).
inline bool write_pdf(const std::filesystem::path& file, const std::vector<std::string>& sizes) {
  std::string command = "LC_ALL=C /usr/bin/python3 " + std::string(VORN_TEST_FOLDER) + "/make_pdf.py '" + file.string() + "'";
  for (const std::string& s : sizes) command += " " + s;
  return std::system(command.c_str()) == 0;
}

// A PNG of the size, a gradient, written by ImageMagick.
inline bool write_png(const std::filesystem::path& file, int width, int height) {
  const std::string command = "LC_ALL=C /usr/bin/convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " gradient:red-blue '" + file.string() + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace vorn::scene::test
