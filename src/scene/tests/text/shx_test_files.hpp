/*
 * Builds shape font files byte by byte so that tests can parse them from memory or load them from
 * disk. The image made from a list of ShapeDef records goes either straight to a parser or through
 * TempFolder::write, whose returned path names a file only while that folder object lives.
 */
#pragma once

// Shape files made in the tests: a header text, the 0x1A mark, the numbers and the definitions.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vorn::text::test {

struct ShapeDef {
  std::uint16_t number;
  std::string name;
  std::vector<std::uint8_t> body;
};

inline std::vector<std::uint8_t> shx_bytes(const std::vector<ShapeDef>& shapes,
                                           const std::string& header = "AutoCAD-86 shapes 1.0\r\n") {
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.push_back(0x1A);
  // Low byte first, and bits above the sixteenth are dropped: 0x0141 is written as 41 01.
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  u16(0);
  u16(0);
  // With no shapes this count is the last two bytes, so a caller can patch it and append its own
  // index.
  u16(static_cast<std::uint32_t>(shapes.size()));
  for (const auto& s : shapes) {
    u16(s.number);
    // The length covers name, zero byte and body: "LETTER" with three body bytes gives 6 + 1 + 3 =
    // 10.
    u16(static_cast<std::uint32_t>(s.name.size() + 1 + s.body.size()));
  }
  for (const auto& s : shapes) {
    out.insert(out.end(), s.name.begin(), s.name.end());
    out.push_back(0);
    out.insert(out.end(), s.body.begin(), s.body.end());
  }
  return out;
}

// A folder of its own for one test's files, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // The process id separates test processes running at once, the counter separates folders
    // within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("vorn_text_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto p = path_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

}  // namespace vorn::text::test
