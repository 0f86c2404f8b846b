#pragma once

#include <cstdint>
#include <vector>

namespace zaruziru {

// What a drawing keeps of the DWG file it was read from besides its records.

enum class PreviewImageKind : std::uint8_t { Bmp, Wmf, Png };

// The thumbnail stored in a DWG file.
struct DwgPreviewImage {
  PreviewImageKind kind = PreviewImageKind::Bmp;
  std::vector<std::uint8_t> bytes;

  bool operator==(const DwgPreviewImage&) const = default;
};

// The fingerprint of one modeler entity's SAB data from the data-storage section: its handle, the
// length of the data and a SipHash-1-3 of the length (8 bytes, little-endian) followed by the data.
struct AcdsSabEntry {
  std::uint64_t handle = 0;
  std::uint64_t sab_length = 0;
  std::uint64_t hash = 0;

  bool operator==(const AcdsSabEntry&) const = default;
};

}  // namespace zaruziru
