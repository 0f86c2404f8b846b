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

// Every .dwg test drawing (any letter case) saved by another program, in path order: neither the big
// drawings of the benchmark folder nor the fuzz-found files of the damaged folder, which read only in part.
inline std::vector<std::filesystem::path> all_dwg_files() {
  std::vector<std::filesystem::path> files = files_with_extension(".dwg");
  std::erase_if(files, [](const std::filesystem::path& p) {
    const auto folder = p.parent_path().filename();
    return folder == "bench" || folder == "damaged";
  });
  return files;
}

// The files a fuzzer found that once made a reader misbehave, in path order.
inline std::vector<std::filesystem::path> damaged_files() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(testdata() / "damaged", ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zaruziru::test_support
