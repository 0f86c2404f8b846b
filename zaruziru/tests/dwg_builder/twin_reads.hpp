#pragma once

// The DXF test drawings that have a DWG twin, each file of a pair read once for the whole program:
// several tests compare the pairs, each for what it checks.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "../support/test_drawings.hpp"
#include "../support/twin_drawing_counts.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru::test_support {

struct TwinReads {
  CadResult<DwgReadOutput> dwg;
  CadResult<DxfReadOutput> dxf;
};

// The reads of the twin, one of kTwinDrawings, made the first time a test asks for them.
inline const TwinReads& twin_reads(const TwinDrawing& twin) {
  static std::vector<std::optional<TwinReads>> reads(kTwinDrawings.size());
  std::optional<TwinReads>& kept = reads[static_cast<std::size_t>(&twin - kTwinDrawings.data())];
  if (!kept) {
    const std::filesystem::path dxf_file = testdata() / "peer-a" / twin.file;
    std::filesystem::path dwg_file = dxf_file;
    dwg_file.replace_extension(".dwg");
    kept.emplace(TwinReads{read_dwg_file(dwg_file), read_dxf_file(dxf_file)});
  }
  return *kept;
}

}  // namespace zaruziru::test_support
