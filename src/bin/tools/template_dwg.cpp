// Writes drawings as new DWG files through the viewer's own save: the build turns the product's
// template drawings (data/templates/Model/*.dxf) into the DWG files the panels import from the
// Model folder beside the program. Usage: vorn-template-dwg <target folder> <source drawing>...;
// each source becomes "<its name>.dwg" in the folder, replacing a file already there.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "io/drawing_read.hpp"
#include "io/save/safe_save.hpp"

namespace {

bool write_as_dwg(const std::filesystem::path& source, const std::filesystem::path& target) {
  auto read = vorn::io::read_drawing_quiet(source, {});
  if (!read) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), read.error().c_str());
    return false;
  }
  // The save never writes over a DWG file: the previous build's file goes first.
  std::error_code ec;
  std::filesystem::remove(target, ec);
  vorn::io::SaveRequest request;
  request.version = read->document.version;
  request.document = std::move(read->document);
  request.target = target;
  if (auto saved = vorn::io::safe_save(std::move(request)); !saved) {
    std::fprintf(stderr, "%s: %s\n", target.c_str(), saved.error().reason.english().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <target folder> <source drawing>...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool written = true;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path source = argv[i];
    written = write_as_dwg(source, folder / source.filename().replace_extension(".dwg")) && written;
  }
  return written ? 0 : 1;
}
