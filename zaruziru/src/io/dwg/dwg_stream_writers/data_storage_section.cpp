/*
 * Yields an empty byte vector whatever document, version or records are passed in.
 */
#include "document/document.hpp"
#include "io/dwg/dwg_stream_writers/section_builders.hpp"

namespace zaruziru {

std::vector<std::uint8_t> write_data_storage_section(const Document&, CadVersion, std::span<const DataStorageRecord>) {
  return {};
}

}  // namespace zaruziru
