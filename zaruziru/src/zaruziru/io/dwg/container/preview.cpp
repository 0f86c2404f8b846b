/*
 * Finds the drawing's preview image and copies it out of the file. read_preview first reads a
 * fixed head to learn the section's size, then reads the section whole and passes it to
 * read_preview_section, which walks the entry table. Both steps check the start sentinel, and a
 * missing or malformed preview gives no image instead of an error.
 */
#include "zaruziru/io/dwg/container/preview.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::array<std::uint8_t, 16> kStartSentinel = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                                         0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
constexpr std::size_t kHeadSize = 20;
// One kind code byte, then a 32-bit start and a 32-bit size.
constexpr std::size_t kPreviewEntrySize = 9;
constexpr std::uint32_t kMaxPreviewSize = 0x3FFFFFF;
// Sentinel, size and end sentinel around the section's body.
constexpr std::uint64_t kFrameSize = 36;

std::optional<PreviewImageKind> kind_of_code(std::uint8_t code) {
  switch (code) {
    case 2: return PreviewImageKind::Bmp;
    case 3: return PreviewImageKind::Wmf;
    case 6: return PreviewImageKind::Png;
    default: return std::nullopt;
  }
}

bool starts_with_sentinel(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kStartSentinel.size() && std::equal(kStartSentinel.begin(), kStartSentinel.end(), bytes.begin());
}

}  // namespace

PreviewSentinel check_preview_sentinel(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeadSize) return {};
  return {starts_with_sentinel(bytes), load_u32le(bytes.data() + 16)};
}

std::optional<DwgPreviewImage> read_preview_section(std::span<const std::uint8_t> section, std::uint64_t address) {
  // The entry count is the byte right after the head, so a section of exactly 20 bytes is refused
  // too.
  if (section.size() <= kHeadSize || !starts_with_sentinel(section)) return std::nullopt;
  // The declared count is cut to the entries that fit: 40 bytes leave room for (40 - 21) / 9 = 2.
  const std::size_t count = std::min<std::size_t>(section[20], (section.size() - 21) / kPreviewEntrySize);
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint8_t* entry = section.data() + 21 + j * kPreviewEntrySize;
    const auto kind = kind_of_code(entry[0]);
    if (!kind) continue;
    const std::uint64_t start = load_u32le(entry + 1);
    const std::uint64_t size = load_u32le(entry + 5);
    // Starts are file positions, so one before the section would wrap the subtraction below. With
    // address 1000, start 1100 and size 50, the image is bytes 100 to 149 of the section.
    if (start < address) return std::nullopt;
    const std::uint64_t offset = start - address;
    if (size == 0 || offset + size > section.size()) continue;
    return DwgPreviewImage{*kind, std::vector<std::uint8_t>(section.begin() + offset, section.begin() + offset + size)};
  }
  return std::nullopt;
}

std::optional<DwgPreviewImage> read_preview(DwgReader& reader, std::uint32_t preview_address) {
  if (preview_address == 0) return std::nullopt;
  const std::uint64_t address = preview_address;
  if (address >= reader.size()) {
    reader.warn(fmt::format("Preview address {} lies beyond the end of the file ({} bytes); the drawing is read without its preview",
                            address, reader.size()));
    return std::nullopt;
  }
  auto head = reader.read_at(address, kHeadSize);
  if (!head) return std::nullopt;
  const PreviewSentinel sentinel = check_preview_sentinel(*head);
  if (!sentinel.valid || sentinel.size < 1 || sentinel.size > kMaxPreviewSize) return std::nullopt;
  // Reads again from the section's own address, because entry offsets count from the sentinel.
  auto section = reader.read_at(address, sentinel.size + kFrameSize);
  if (!section) return std::nullopt;
  return read_preview_section(*section, address);
}

}  // namespace zaruziru
