#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "zaruziru/document/dwg_file_data.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// Whether 20 bytes begin with the preview section's start sentinel, and the size that follows it.
struct PreviewSentinel {
  bool valid = false;
  std::uint32_t size = 0;
};
PreviewSentinel check_preview_sentinel(std::span<const std::uint8_t> bytes);

// The first BMP, WMF or PNG image of a preview section that starts at file address `address`.
std::optional<DwgPreviewImage> read_preview_section(std::span<const std::uint8_t> section, std::uint64_t address);

// The preview image at the file header's preview address; none when anything is missing or malformed.
std::optional<DwgPreviewImage> read_preview(DwgReader& reader, std::uint32_t preview_address);

}  // namespace zaruziru
