#pragma once

// The group-code pairs of the non-graphical objects of an ASCII DXF test drawing, by handle, for
// comparing a DWG drawing's decoded records with its DXF twin.

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zaruziru::testing_support {

struct DxfPair {
  int code = 0;
  std::string value;

  double number() const {
    std::string_view v = value;
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    double d = 0.0;
    std::from_chars(v.data(), v.data() + v.size(), d);
    return d;
  }
};

struct DxfObject {
  std::string type;
  std::vector<DxfPair> pairs;  // after the type, the handle included
};

inline std::string trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  std::size_t start = 0;
  while (start < line.size() && line[start] == ' ') ++start;
  return line.substr(start);
}

// Every record of the OBJECTS section by its handle; nothing for a file without one.
inline std::map<std::uint64_t, DxfObject> dxf_objects(const std::filesystem::path& path) {
  std::map<std::uint64_t, DxfObject> objects;
  std::ifstream in(path, std::ios::binary);
  std::string code_line;
  std::string value_line;
  bool in_objects = false;
  DxfObject current;
  std::uint64_t handle = 0;
  auto finish = [&] {
    if (in_objects && handle != 0) objects[handle] = std::move(current);
    current = {};
    handle = 0;
  };
  while (std::getline(in, code_line) && std::getline(in, value_line)) {
    int code = 0;
    const std::string c = trimmed(code_line);
    if (std::from_chars(c.data(), c.data() + c.size(), code).ec != std::errc{}) return objects;
    std::string value = value_line;
    while (!value.empty() && value.back() == '\r') value.pop_back();
    if (code == 0) {
      finish();
      if (value == "ENDSEC") in_objects = false;
      current.type = value;
      continue;
    }
    if (code == 2 && value == "OBJECTS" && current.type == "SECTION") in_objects = true;
    if (code == 5 && handle == 0) {
      const std::string h = trimmed(value);
      std::from_chars(h.data(), h.data() + h.size(), handle, 16);
    }
    current.pairs.push_back({code, std::move(value)});
  }
  finish();
  return objects;
}

// The pairs after the subclass marker `marker` (code 100), up to the next marker.
inline std::vector<DxfPair> subclass_pairs(const DxfObject& object, std::string_view marker) {
  std::vector<DxfPair> out;
  bool inside = false;
  for (const DxfPair& p : object.pairs) {
    if (p.code == 100) {
      if (inside) break;
      inside = trimmed(p.value) == marker;
      continue;
    }
    if (inside) out.push_back(p);
  }
  return out;
}

}  // namespace zaruziru::testing_support
