#pragma once

// Folders and files the load-path tests make: a fresh temporary folder per test, text and byte
// files, and drawings written by the document library's DXF writer.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"

namespace vorn::io::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-io-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::filesystem::path write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::filesystem::path write_drawing(const zaruziru::Document& document, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  auto written = zaruziru::write_dxf(zaruziru::DxfWriter{document, false}, path);
  EXPECT_TRUE(written.has_value()) << (written ? "" : written.error().message());
  return path;
}

// Two gigabytes of zeros named as a DXF file, as a sparse file: nothing is written to the disk.
inline std::filesystem::path write_zeros_named_dxf(const std::filesystem::path& path) {
  { std::ofstream(path, std::ios::binary).put('\0'); }
  std::filesystem::resize_file(path, std::uint64_t{2} << 30);
  return path;
}

// The process's largest resident size so far, in kilobytes.
inline long peak_resident_kb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces every occurrence of `from` in the file by `to`: the DXF writer writes no value that is
// not a number, so a fixture holding one is written with a stand-in value that is then replaced.
inline void replace_in_file(const std::filesystem::path& path, std::string_view from, std::string_view to) {
  std::string text = read_file(path);
  std::size_t replaced = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++replaced;
  }
  EXPECT_GT(replaced, 0u) << "no " << from << " in " << path;
  write_file(path, text);
}

}  // namespace vorn::io::test
