#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "zaruziru/basic_types/cad_version.hpp"

namespace zaruziru {

// The classes and header sections share one frame: a 16-byte start sentinel, an RL with the size
// of the data in bytes, in newer files 4 more bytes, then the data, a check value and an end
// sentinel (neither of which the readers examine).
using SectionSentinel = std::array<std::uint8_t, 16>;

inline constexpr SectionSentinel kClassesSectionSentinel = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                            0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
inline constexpr SectionSentinel kHeaderSectionSentinel = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                                           0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};

// Offset of the section data: 24 when the size is followed by 4 more bytes (AC1032, and AC1024 and
// AC1027 from maintenance version 4 on), 20 otherwise.
std::size_t section_data_offset(CadVersion version, std::uint8_t maintenance_version);

// True when the section starts with the sentinel.
bool starts_with_sentinel(std::span<const std::uint8_t> section, const SectionSentinel& sentinel);

// The size RL at offset 16, read as a signed 32-bit value (the section must hold 20 bytes).
std::int32_t section_data_size(std::span<const std::uint8_t> section);

// The `size` bytes of data at `offset`, or nothing when the size is negative or the data would run
// past the end of the section, given `trailer` bytes that must follow the data.
std::optional<std::span<const std::uint8_t>> section_data(std::span<const std::uint8_t> section, std::size_t offset,
                                                          std::int32_t size, std::size_t trailer);

}  // namespace zaruziru
