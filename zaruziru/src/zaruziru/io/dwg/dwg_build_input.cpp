/*
 * Assembles the record builder's input, deriving the generation from the version first, so that an
 * unrecognised version returns its error before an input exists; notifications, progress and
 * in-file bytes keep their defaults here.
 */
#include "zaruziru/io/dwg/dwg_build_input.hpp"

namespace zaruziru {

CadResult<DwgBuildInput> DwgBuildInput::make(std::vector<std::uint8_t> object_data, CadVersion version,
                                             ObjectMap object_map, TextEncoding text_encoding) {
  auto family = dwg_version_generation(version);
  if (!family) return std::unexpected(family.error());
  DwgBuildInput input;
  input.object_data = std::move(object_data);
  input.object_map = std::move(object_map);
  input.text_encoding = text_encoding;
  input.version_family = *family;
  input.version = version;
  return input;
}

void set_shared_state(DwgBuildInput& input, DwgProgress progress) { input.progress = std::move(progress); }

}  // namespace zaruziru
