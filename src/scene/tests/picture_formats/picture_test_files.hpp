#pragma once

// A temporary folder of test pictures written by ImageMagick and PIL (make_pictures.py), each with the
// RGBA bytes its writer reads back; made once per test program and removed at its end.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace vorn::scene::test {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-pictures-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The folder of generated pictures (made on first use).
inline const std::filesystem::path& generated_pictures() {
  static TempFolder folder;
  static const bool made = [] {
    // The tools run in the C locale: ImageMagick misreads its own option names under some locales.
    const std::string command = "LC_ALL=C /usr/bin/python3 " + std::string(VORN_TEST_FOLDER) + "/make_pictures.py " +
                                folder.path.string() + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }();
  (void)made;
  return folder.path;
}

struct ExpectedPicture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

inline ExpectedPicture expected_picture(const std::string& name) {
  ExpectedPicture e;
  std::ifstream size(generated_pictures() / (name + ".size"));
  size >> e.width >> e.height;
  e.rgba = read_bytes(generated_pictures() / (name + ".rgba"));
  return e;
}

}  // namespace vorn::scene::test
