/*
 * Declares the three steps of writing an AC1021 file. The first returns a layout, which the caller
 * keeps and passes by reference to every section write and then to the finishing step, each with
 * the same output.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/cad_error.hpp"
#include "io/dwg/file_headers/dwg_output.hpp"
#include "io/dwg/file_headers/file_header_ac18.hpp"

namespace zaruziru {

// The state of one AC1021 file being written.
struct Ac21Layout {
  std::vector<WrittenSection> sections;
  std::vector<WrittenPage> pages;
  bool perf = false;
};

CadResult<Ac21Layout> begin_file_ac21(DwgOutput& out);
CadResult<void> write_section_ac21(Ac21Layout& layout, DwgOutput& out, std::string_view name,
                                   std::span<const std::uint8_t> bytes);
CadResult<void> finish_file_ac21(Ac21Layout& layout, DwgOutput& out);

}  // namespace zaruziru
