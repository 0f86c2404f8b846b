/*
 * Reads test drawings and keeps the outcomes in one map by path, which lives until the program
 * ends. A drawing is read strictly first, then in recovery mode if that fails. Pointers and
 * references handed out from the map stay valid, as entries are not removed or replaced here.
 */
#include "drawing_reads.hpp"

#include <fstream>
#include <map>
#include <memory>
#include <string_view>

namespace zaruziru::drawing_tests {

namespace {

bool is_binary_dxf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[18] = {};
  in.read(head, sizeof head);
  // The signature has 18 characters. A shorter or unreadable file gives a smaller gcount and so
  // compares unequal.
  return std::string_view(head, static_cast<std::size_t>(in.gcount())) == "AutoCAD Binary DXF";
}

std::map<fs::path, std::unique_ptr<DrawingRead>>& kept_reads() {
  static std::map<fs::path, std::unique_ptr<DrawingRead>> reads;
  return reads;
}

}  // namespace

const DxfReadOutput* DrawingRead::opened() const {
  if (strict) return &*strict;
  if (recovered && *recovered) return &**recovered;
  return nullptr;
}

DrawingRead read_drawing(const fs::path& path) {
  DrawingRead read{path, path.lexically_relative(testdata()).string(), is_binary_dxf(path), read_dxf_file(path),
                   std::nullopt};
  if (!read.strict) read.recovered = read_dxf_file(path, DxfReaderOptions{std::nullopt, true});
  return read;
}

const DrawingRead& read_drawing_once(const fs::path& path) {
  // operator[] adds an empty slot for a new path, and the null pointer in it means "not read yet".
  auto& slot = kept_reads()[path];
  if (!slot) slot = std::make_unique<DrawingRead>(read_drawing(path));
  return *slot;
}

const DrawingRead* kept_read(const fs::path& path) {
  auto it = kept_reads().find(path);
  return it == kept_reads().end() ? nullptr : it->second.get();
}

const DxfReadOutput* strict_drawing(const char* relative) {
  const DrawingRead& read = read_drawing_once(testdata() / relative);
  if (!read.strict) {
    ADD_FAILURE() << relative << ": " << read.strict.error().message();
    return nullptr;
  }
  return &*read.strict;
}

std::size_t count_kind(const Document& document, EntityKind kind) {
  std::size_t n = 0;
  for (const auto& entity : document.entities) n += entity->kind() == kind;
  return n;
}

}  // namespace zaruziru::drawing_tests
