#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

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

// The values of an ACDBSECTIONVIEWSTYLE record that the drawing keeps: three reals, two reals, one
// more real, two handles, two unsigned values, three flags, and whether both handles are 0.
struct SectionViewStyleSummary {
  std::array<double, 3> first_reals{};
  std::array<double, 2> second_reals{};
  double third_real = 0.0;
  std::array<Handle, 2> handles{};
  std::array<std::uint32_t, 2> numbers{};
  std::array<bool, 3> flags{};
  bool handles_both_zero = false;

  bool operator==(const SectionViewStyleSummary&) const = default;
};

// A line-style definition (LSDEFINITION) of a complex linetype: its name, handle and component.
struct LinetypeDefinitionSummary {
  std::string name;
  Handle handle;
  Handle component_handle;

  bool operator==(const LinetypeDefinitionSummary&) const = default;
};

// A line-style component of a complex linetype: its name, its values as a flat list, its handle
// and its component kind.
struct LinetypeComponentSummary {
  std::string name;
  std::vector<std::uint64_t> values;
  Handle handle;
  std::uint8_t kind = 0;

  bool operator==(const LinetypeComponentSummary&) const = default;
};

}  // namespace zaruziru
