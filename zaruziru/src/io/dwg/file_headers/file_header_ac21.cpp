/*
 * Refuses AC1021 output: each of the three steps returns an unsupported-version error and touches
 * neither output nor layout. Since the first step yields no layout, a caller has to stop there.
 */
#include "io/dwg/file_headers/file_header_ac21.hpp"

namespace zaruziru {

CadResult<Ac21Layout> begin_file_ac21(DwgOutput&) {
  return std::unexpected(CadError::unsupported_version("AC1021 files are not written yet"));
}

CadResult<void> write_section_ac21(Ac21Layout&, DwgOutput&, std::string_view, std::span<const std::uint8_t>) {
  return std::unexpected(CadError::unsupported_version("AC1021 files are not written yet"));
}

CadResult<void> finish_file_ac21(Ac21Layout&, DwgOutput&) {
  return std::unexpected(CadError::unsupported_version("AC1021 files are not written yet"));
}

}  // namespace zaruziru
