#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"

namespace zaruziru {

// The writer of one record: a data stream, a text stream (kept apart from AC1021) and a handle
// stream, merged into the record's body by `merge`.
class DwgRecordWriter {
 public:
  DwgRecordWriter(DwgWriterVersionIndex family, CadVersion version, TextEncoding encoding);

  BitWriter data;
  BitWriter text;
  BitWriter handles;
  // Bit position in `data` of the 32-bit size placeholder, -1 for none.
  std::int64_t size_position_bits = -1;
  // After `merge`: the bit of the merged record where the handle references begin.
  std::int64_t handle_start_bits = -1;
  bool text_separate = false;
  bool has_size_field = false;
  // The free bits of the record's last byte are zero rather than ones.
  bool free_bits_zero = false;

  DwgWriterVersionIndex family() const { return data.family(); }
  CadVersion version() const { return data.version(); }

  // The stream texts go to: the text stream from AC1021, the data stream before.
  BitWriter& strings() { return text_separate ? text : data; }
  // B into the text stream when it is kept apart, else into the data stream.
  void write_text_bit(bool bit) { strings().write_bit(bit); }
  // Marks the current position of the data stream as the size placeholder and writes RL 0 there.
  void reserve_size_field();

  // The record body: the data, from AC1021 the texts with their size and flag, then the handles.
  // The bytes stay in the data stream until `reset` (so that a record costs no allocation).
  std::span<const std::uint8_t> merge();
  // Empties the three streams and clears the saved positions.
  void reset();
};

}  // namespace zaruziru
