/*
 * Locates the data inside a framed section: the version gives the offset, the size field gives the
 * length, and section_data turns both into a bounds-checked view of the caller's bytes without
 * copying them.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"

#include <algorithm>

namespace zaruziru {

std::size_t section_data_offset(CadVersion version, std::uint8_t maintenance_version) {
  const bool long_size = version >= CadVersion::AC1032 ||
                         (version >= CadVersion::AC1024 && maintenance_version >= 4);
  return long_size ? 24 : 20;
}

bool starts_with_sentinel(std::span<const std::uint8_t> section, const SectionSentinel& sentinel) {
  return section.size() >= sentinel.size() && std::equal(sentinel.begin(), sentinel.end(), section.begin());
}

std::int32_t section_data_size(std::span<const std::uint8_t> section) {
  const std::uint32_t raw = std::uint32_t{section[16]} | (std::uint32_t{section[17]} << 8) |
                            (std::uint32_t{section[18]} << 16) | (std::uint32_t{section[19]} << 24);
  return static_cast<std::int32_t>(raw);
}

std::optional<std::span<const std::uint8_t>> section_data(std::span<const std::uint8_t> section, std::size_t offset,
                                                          std::int32_t size, std::size_t trailer) {
  // The sign is tested before the cast, since -1 would become a huge unsigned size.
  if (size < 0 || offset > section.size()) return std::nullopt;
  const std::size_t room = section.size() - offset;
  const auto wanted = static_cast<std::size_t>(size);
  // Subtracting from the room avoids a sum that could wrap. With 100 bytes, offset 20 and trailer
  // 18, size 62 fits and 63 does not.
  if (wanted > room || room - wanted < trailer) return std::nullopt;
  return section.subspan(offset, wanted);
}

}  // namespace zaruziru
