#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/block_header.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/entry_head.hpp"

namespace zaruziru {

namespace {

// Previews up to this size are kept; a longer one is passed over.
constexpr std::uint32_t kMaxPreviewBytes = 100'000;

}  // namespace

DwgBlockHeader read_block_header(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgBlockHeader b;
  b.name = read_entry_head(r, family).name;
  b.anonymous = d.read_bit();
  b.has_attributes = d.read_bit();
  b.is_xref = d.read_bit();
  b.xref_overlaid = d.read_bit();
  if (since(family, R2000)) b.loaded = d.read_bit();
  const bool external = b.is_xref || b.xref_overlaid;
  if (since(family, R2004) && !external)
    b.owned_count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(d.read_bit_long_signed(), 0, kMaxListCount));
  b.base_point = d.read_point3();
  b.xref_path = r.read_text();
  if (since(family, R2000)) {
    // Bytes up to a zero byte; past the end of the data the zeros end the loop.
    for (std::uint8_t byte = d.read_raw_char(); byte != 0; byte = d.read_raw_char()) b.insert_count_bytes.push_back(byte);
    b.description = r.read_text();
    const auto size = static_cast<std::uint32_t>(std::max(d.read_bit_long_signed(), std::int32_t{0}));
    b.preview_size = size;
    if (size <= kMaxPreviewBytes) {
      b.preview_data = d.read_byte_vector(size);
    } else {
      d.set_position(d.position() + std::int64_t{size} * 8);
    }
  }
  if (since(family, R2007)) {
    b.insert_units = d.read_bit_short_signed();
    b.explodable = d.read_bit();
    b.block_scaling = d.read_raw_char();
    b.explodable_and_scaling_present = true;
  }

  b.first_handle = r.read_handle();
  b.block_entity = r.read_handle();
  if (before(family, R2004) && !external) {
    r.read_handle();  // first and last entity: the entities name their owner themselves
    r.read_handle();
  }
  if (b.owned_count) b.owned_entities = record_lists::read_handles(r, *b.owned_count);
  b.endblk_entity = r.read_handle();
  if (since(family, R2000)) {
    b.inserts = record_lists::read_handles(r, static_cast<std::int64_t>(b.insert_count_bytes.size()));
    b.layout = r.read_handle();
  }
  return b;
}

}  // namespace zaruziru
