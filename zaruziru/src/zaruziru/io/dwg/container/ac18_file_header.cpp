#include "zaruziru/io/dwg/container/ac18_file_header.hpp"

#include <array>
#include <cstring>

#include <fmt/format.h>

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::array<std::uint8_t, 256> make_header_sequence() {
  std::array<std::uint8_t, 256> sequence{};
  std::uint32_t state = 1;
  for (auto& b : sequence) {
    state = state * 0x343FDu + 0x269EC3u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  return sequence;
}

constexpr auto kHeaderSequence = make_header_sequence();

constexpr std::size_t kFirstHeaderSize = 0x80;
constexpr std::size_t kInnerHeaderSize = 0x6C;
constexpr char kInnerIdentifier[12] = "AcFssFcAJMB";
// The page map lies this far after the address the inner header gives.
constexpr std::uint64_t kPageMapBase = 0x100;

// A whole file of this family ends with a copy of its inner header, which a file cut short lacks.
// The copy is looked for after the file's first 0x100 bytes, so that a file cut just after its
// inner header does not pass for one.
bool ends_with_header_copy(const DwgReader& reader) {
  constexpr std::uint64_t kFirstPages = 0x100;
  if (reader.size() < kFirstPages + kInnerHeaderSize) return false;
  std::array<std::uint8_t, kInnerHeaderSize> copy{};
  std::memcpy(copy.data(), reader.data.data() + (reader.size() - kInnerHeaderSize), copy.size());
  xor_ac18_header(copy);
  return std::memcmp(copy.data(), kInnerIdentifier, sizeof kInnerIdentifier) == 0;
}

}  // namespace

void xor_ac18_header(std::span<std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= kHeaderSequence[i % 256];
}

CadResult<void> read_ac18_file_header(DwgReader& reader, DwgFileHeader& header) {
  auto bytes = reader.read_at(0, kFirstHeaderSize);
  if (!bytes) return std::unexpected(bytes.error());
  const std::uint8_t* p = bytes->data();
  header.maintenance_version = p[0x0B];
  header.preview_address = load_u32le(p + 0x0D);
  header.app_version = p[0x11];
  header.app_maintenance_version = p[0x12];
  header.code_page = load_u16le(p + 0x13);
  header.security_type = load_u32le(p + 0x18);
  header.summary_info_address = load_u32le(p + 0x20);
  header.vba_project_address = load_u32le(p + 0x24);
  return {};
}

CadResult<void> read_ac18_inner_header(DwgReader& reader, DwgFileHeader& header) {
  auto bytes = reader.read_at(kFirstHeaderSize, kInnerHeaderSize);
  if (!bytes) return std::unexpected(bytes.error());
  std::array<std::uint8_t, kInnerHeaderSize> inner{};
  std::memcpy(inner.data(), bytes->data(), inner.size());
  xor_ac18_header(inner);
  if (std::memcmp(inner.data(), kInnerIdentifier, sizeof kInnerIdentifier) != 0)
    return std::unexpected(CadError::invalid_file_format("Invalid AC18 inner file header identifier"));
  reader.known_whole = ends_with_header_copy(reader);
  header.page_map_address = load_u64le(inner.data() + 0x54) + kPageMapBase;
  header.section_map_id = load_u32le(inner.data() + 0x5C);
  header.ac18 = true;
  reader.trace(fmt::format("AC18 inner header: page_map_address=0x{:X}, section_map_id={}", header.page_map_address,
                          header.section_map_id));
  return {};
}

}  // namespace zaruziru
