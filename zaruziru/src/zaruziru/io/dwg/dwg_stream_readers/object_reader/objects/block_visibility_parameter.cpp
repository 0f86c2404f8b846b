/*
 * Decodes a dynamic block's visibility parameter: the shared one-point part, the parameter's own
 * flags and texts, the block's handle list and then the states. The reads follow the record's
 * order.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/block_visibility_parameter.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// The fewest data-stream bits of a visibility state (its two counts).
constexpr std::uint32_t kMinStateBits = 2 * kMinBlBits;

// Reads its own count first, so a call takes one complete list, and an empty list still consumes
// its count.
std::vector<Handle> read_handles(DwgObjectReader& r) {
  std::vector<Handle> handles(handle_count(r, r.data.read_bit_long_signed()));
  for (Handle& h : handles) h = r.read_handle();
  return handles;
}

}  // namespace

DwgBlockVisibilityParameter read_block_visibility_parameter(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgBlockVisibilityParameter p;
  p.one_point = read_block_1pt_parameter(r);
  p.flag_281 = d.read_bit();
  p.visibility_name = r.read_text();
  p.visibility_description = r.read_text();
  p.flag_91 = d.read_bit();
  p.block_entities = read_handles(r);
  // The name is left out of the floor per state; two empty handle lists still cost their two BL
  // counts.
  p.states.resize(data_count(r, d.read_bit_long_signed(), kMinStateBits));
  for (DwgVisibilityState& state : p.states) {
    state.name = r.read_text();
    state.entities = read_handles(r);
    state.parameters = read_handles(r);
  }
  return p;
}

}  // namespace zaruziru
