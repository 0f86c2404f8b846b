/*
 * Decodes a proxy entity record into one of two forms. The leading fields are read first, then
 * read_class_parts sweeps up the rest of the data stream, the unread string bits and the remaining
 * handles, so whatever precedes the sweep decides where the kept bits begin. The data bits are
 * then offered to the registered-class decoder: a match returns that payload with the references,
 * otherwise the generic form is returned with its graphics attached.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/proxy_entity.hpp"

#include <limits>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

constexpr std::uint8_t kBitExactChunks = 1;
constexpr std::uint8_t kByteChunks = 0;
// Bit counts are clamped to this before they are cast to 32 bits, so a larger count does not wrap.
constexpr std::uint64_t kMaxChunkBits = std::numeric_limits<std::uint32_t>::max();

DwgProxyReferenceKind reference_kind(std::uint8_t code) {
  switch (code) {
    case 2: return DwgProxyReferenceKind::SoftOwner;
    case 3: return DwgProxyReferenceKind::HardOwner;
    case 4: return DwgProxyReferenceKind::SoftPointer;
    case 5: return DwgProxyReferenceKind::HardPointer;
    default: return DwgProxyReferenceKind::None;
  }
}

// `count` bits from `reader`'s position as bit-exact chunks.
ChunkedData read_bit_chunks(BitReader& reader, std::int64_t count) {
  // A position already past the end gives a negative count, which is taken as no bits.
  const std::uint64_t n = count > 0 ? static_cast<std::uint64_t>(count) : 0;
  const std::vector<std::uint8_t> bytes = record_lists::read_packed_bits(reader, n);
  return split_binary_chunks(bytes, static_cast<std::uint32_t>(std::min(n, kMaxChunkBits)), kBitExactChunks);
}

// The bits of the string stream that follow the texts read so far, when the record has one.
ChunkedData read_string_bits(const DwgObjectReader& r) {
  if (!r.strings || r.strings->string_cursor() < 0 || r.strings->string_end() < 0) return {};
  // Works on a copy, so the record's own string cursor stays where it was.
  BitReader strings = *r.strings;
  strings.set_position(strings.string_cursor());
  return read_bit_chunks(strings, strings.string_end() - strings.string_cursor());
}

std::vector<DwgProxyHandleRef> read_handle_references(DwgObjectReader& r, Handle base) {
  BitReader& source = r.handle_reader();
  std::vector<DwgProxyHandleRef> refs;
  refs.reserve(source.bits_left() / kMinHandleBits);
  // A reference takes at least its 8-bit code byte, so a tail of up to 7 bits ends the loop
  // unread.
  while (source.bits_left() >= kMinHandleBits) {
    const HandleReference ref = source.read_handle_reference(base);
    refs.push_back({ref.handle, reference_kind(ref.code)});
  }
  return refs;
}

}  // namespace

DwgClassParts read_class_parts(DwgObjectReader& r, Handle record_handle) {
  DwgClassParts parts;
  // Without a positive data_end, the data stream is taken to run up to the start of the handles.
  const std::int64_t end = r.data_end > 0 ? r.data_end : r.handles_start;
  parts.data_bits = read_bit_chunks(r.data, end - r.data.position());
  parts.string_bits = read_string_bits(r);
  parts.handle_references = read_handle_references(r, record_handle);
  return parts;
}

DwgProxyEntity read_proxy_entity(DwgObjectReader& r, CadVersion version, std::span<const std::uint8_t> graphics,
                                 Handle record_handle) {
  DwgProxyEntityData p;
  p.class_id = r.data.read_bit_long();
  if (version >= CadVersion::AC1018) p.text = r.read_text();
  if (version <= CadVersion::AC1027) {
    p.version_word = r.data.read_bit_long();
    // For example, 0x00030021 splits into object version 33 and maintenance version 3.
    p.object_version = static_cast<std::int32_t>(p.version_word & 0xFFFF);
    p.maintenance_version = static_cast<std::int16_t>(p.version_word >> 16);
  } else {
    p.object_version = r.data.read_bit_long_signed();
    p.maintenance_version = r.data.read_bit_long_signed();
    // Rebuilds the packed word from the two separate values: 3 and 33 give 3 * 65536 + 33 =
    // 196641.
    p.version_word = static_cast<std::uint32_t>(p.maintenance_version) * 65536u +
                     (static_cast<std::uint32_t>(p.object_version) & 0xFFFF);
  }
  if (version >= CadVersion::AC1015) p.data_format = r.data.read_bit();

  DwgClassParts parts = read_class_parts(r, record_handle);
  p.data_bits = std::move(parts.data_bits);
  p.string_bits = std::move(parts.string_bits);
  p.handle_references = std::move(parts.handle_references);

  // Only the payload and the references survive here; class id, text, versions and graphics are
  // dropped.
  if (auto payload = decode_registered_class_payload(p.data_bits))
    return DwgRegisteredProxy{std::move(*payload), std::move(p.handle_references)};
  const std::uint64_t graphics_bits = std::min<std::uint64_t>(std::uint64_t{graphics.size()} * 8, kMaxChunkBits);
  p.graphics = split_binary_chunks(graphics, static_cast<std::uint32_t>(graphics_bits), kByteChunks);
  return p;
}

}  // namespace zaruziru
