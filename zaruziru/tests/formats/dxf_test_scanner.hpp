/*
 * Loads the file whole, cuts it into lines, and takes the lines two at a time as code and value; a
 * file that cannot be opened gives nullopt.
 */
#pragma once

// A tiny reader of ASCII DXF group pairs for tests that need binary chunks or ACIS text out of the
// test drawings before a DXF reader exists.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/hex_text.hpp"

namespace zaruziru::test {

struct ScannedPair {
  int code = 0;
  std::string value;
};

inline std::optional<std::vector<ScannedPair>> scan_dxf_pairs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // A last line without a newline still counts, and a final newline adds no empty line.
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  std::vector<ScannedPair> pairs;
  // An unpaired last line is dropped.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::size_t b = lines[i].find_first_not_of(' ');
    int code = 0;
    bool negative = false;
    // Characters other than digits and the minus sign are skipped, so "  310" gives 310, "-1"
    // gives -1 and a blank line gives 0. The value line is kept with its spaces.
    for (std::size_t k = b == std::string::npos ? lines[i].size() : b; k < lines[i].size(); ++k) {
      if (lines[i][k] == '-') negative = true;
      else if (lines[i][k] >= '0' && lines[i][k] <= '9') code = code * 10 + (lines[i][k] - '0');
    }
    pairs.push_back({negative ? -code : code, lines[i + 1]});
  }
  return pairs;
}

inline std::vector<std::uint8_t> hex_bytes(const std::string& hex) { return lenient_hex_bytes(hex); }

inline std::string testdata_path(const char* relative) { return std::string(VORN_TESTDATA_DIR) + "/" + relative; }

}  // namespace zaruziru::test
