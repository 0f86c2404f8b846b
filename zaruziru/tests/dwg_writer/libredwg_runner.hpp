#pragma once

// Runs LibreDWG's reader and converter, an independent DWG reader, on what the writer wrote, when
// they are on the path.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../dxf_writer/ezdxf_runner.hpp"

namespace zaruziru::test_support {

// dwgread and dwg2dxf with a scratch folder of their own.
struct LibreDwg {
  std::filesystem::path dir;
  bool found = false;

  LibreDwg() {
    dir = std::filesystem::temp_directory_path() / ("zaruziru-libredwg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    found = writer_test::run({"dwg2dxf", "--version"}, dir / "probe.txt") == 0;
  }
  ~LibreDwg() { std::filesystem::remove_all(dir); }
  LibreDwg(const LibreDwg&) = delete;
  LibreDwg& operator=(const LibreDwg&) = delete;

  // What dwgread says of the file, when it reads it without an error (exit status 0); none else.
  std::optional<std::string> read_report(const std::vector<std::uint8_t>& bytes) const {
    const auto in = dir / "read.dwg";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (writer_test::run({"dwgread", "-v2", in.string()}, dir / "dwgread.txt") != 0) return std::nullopt;
    return writer_test::read_text(dir / "dwgread.txt");
  }

  // The DXF text LibreDWG makes of the file, or empty when it made none.
  std::string as_dxf(const std::vector<std::uint8_t>& bytes) const {
    const auto in = dir / "saved.dwg";
    const auto out = dir / "saved.dxf";
    std::filesystem::remove(out);
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    (void)writer_test::run({"dwg2dxf", "-y", "-o", out.string(), in.string()}, dir / "dwg2dxf.txt");
    return std::filesystem::exists(out) ? writer_test::read_text(out) : std::string{};
  }
};

}  // namespace zaruziru::test_support
