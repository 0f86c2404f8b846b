#pragma once

// The test drawings beside the project (the folder VORN_TESTDATA_DIR names). Header-only: this
// folder holds no test program of its own.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zaruziru::test_support {

inline std::filesystem::path testdata() { return std::filesystem::path(VORN_TESTDATA_DIR); }

// Every file with the extension (lower case, with its dot) in any letter case below the test
// drawings, in path order.
inline std::vector<std::filesystem::path> files_with_extension(std::string_view wanted) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testdata(), ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == wanted) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every file with the extension .dxf (any letter case) below the test drawings, in path order,
// without the big drawings of the benchmark folder.
inline std::vector<std::filesystem::path> all_dxf_files() {
  std::vector<std::filesystem::path> files = files_with_extension(".dxf");
  std::erase_if(files, [](const std::filesystem::path& p) { return p.parent_path().filename() == "bench"; });
  return files;
}

// Every .dwg test drawing (any letter case) outside the benchmark folder, in path order.
inline std::vector<std::filesystem::path> all_dwg_files() {
  std::vector<std::filesystem::path> files = files_with_extension(".dwg");
  std::erase_if(files, [](const std::filesystem::path& p) { return p.parent_path().filename() == "bench"; });
  return files;
}

}  // namespace zaruziru::test_support
