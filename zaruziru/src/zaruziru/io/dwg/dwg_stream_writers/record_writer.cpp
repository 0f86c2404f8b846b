/*
 * Joins the separate streams of one record into a single body inside the data stream, exact to the
 * bit. Callers fill the streams, reserving a size field where the record has one, and then call
 * merge, which patches the size, appends the texts and puts the handles last. Because merge
 * appends to the data stream, it runs once per record, with a reset before the next.
 */
#include "zaruziru/io/dwg/dwg_stream_writers/record_writer.hpp"

namespace zaruziru {

DwgRecordWriter::DwgRecordWriter(DwgWriterVersionIndex family, CadVersion version, TextEncoding encoding)
    : data(family, version, encoding),
      text(family, version, encoding),
      handles(family, version, encoding),
      text_separate(since(family, R2007)) {}

void DwgRecordWriter::reserve_size_field() {
  size_position_bits = static_cast<std::int64_t>(data.bit_count());
  has_size_field = true;
  data.write_raw_long(0);
}

std::span<const std::uint8_t> DwgRecordWriter::merge() {
  const std::uint64_t data_bits = data.bit_count();
  data.set_position_in_bits(data_bits);  // stores the partial byte, its free bits zero
  std::uint64_t text_bits = 0;
  if (text_separate) text_bits = text.bit_count();
  if (has_size_field && size_position_bits >= 0) {
    std::uint64_t size = data_bits;
    if (text_separate) {
      // The tail after the texts is one flag bit plus 16, 32 or 48 bits of length: 200 data bits
      // and 100 text bits give 200 + 100 + 17 = 317. Handle bits are not counted.
      const std::uint64_t s = text_bits == 0 ? 1 : text_bits < 0x8000 ? 17 : text_bits < 0x40000000 ? 33 : 49;
      size = data_bits + text_bits + s;
    }
    data.set_position_in_bits(static_cast<std::uint64_t>(size_position_bits));
    data.write_raw_long(static_cast<std::uint32_t>(size));
    data.set_position_in_bits(data_bits);
  }
  if (!text_separate && !has_size_field) {
    // Records without a size field begin their handles on a byte boundary.
    data.flush();
  }
  if (text_separate) {
    data.set_position_in_bits(data_bits);
    if (text_bits > 0) {
      text.flush();
      data.write_bytes(text.bytes());
      // Steps back over the padding of the last text byte, so the length follows the final text
      // bit directly.
      data.set_position_in_bits(data_bits + text_bits);
      data.write_string_stream_size(text_bits);
      data.write_bit(true);
    } else {
      data.write_bit(false);
    }
  }
  // Counted before the flush pads the stream: of 20 handle bits, two whole bytes are copied and
  // the last 4 bits go singly.
  const std::uint64_t handle_bits = handles.bit_count();
  handles.flush();
  handle_start_bits = static_cast<std::int64_t>(data.bit_count());
  const std::span<const std::uint8_t> handle_bytes = handles.bytes();
  data.write_bytes(handle_bytes.first(handle_bits / 8));
  for (std::uint64_t bit = handle_bits / 8 * 8; bit < handle_bits; ++bit)
    data.write_bit(((handle_bytes[bit / 8] >> (7 - bit % 8)) & 1) != 0);
  // The free bits after the last handle are ones, as most programs write them.
  while (data.bit_count() % 8 != 0) data.write_bit(!free_bits_zero);
  return std::span<const std::uint8_t>(data.bytes()).first(static_cast<std::size_t>(data.byte_position()));
}

void DwgRecordWriter::reset() {
  data.reset();
  text.reset();
  handles.reset();
  size_position_bits = -1;
  handle_start_bits = -1;
  has_size_field = false;
}

}  // namespace zaruziru
