/*
 * Packs a registered-class record into one little-endian byte string carried as proxy data, and
 * unpacks it again. The string holds the marker, a byte of 1, two names, the object's own data
 * with its flag and bit count, and then the counted entries. Encoding joins the object's chunks,
 * writes everything through PayloadWriter and splits the result into new chunks; decoding joins
 * first and reads through PayloadReader in the same order. Both sides must change together,
 * because no field is labelled in the bytes.
 */
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"

#include <bit>
#include <cstring>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

constexpr std::uint64_t kMaxLength = 0xFFFFFFFFu;

class PayloadWriter {
 public:
  std::vector<std::uint8_t> bytes;

  void u8(std::uint8_t v) { bytes.push_back(v); }
  // Writes the low `size` bytes of v, lowest first: 0x0102 with size 2 becomes 02 01.
  void uint(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // A u32 length (held at 0xFFFFFFFF) and at most that many bytes.
  void counted(const std::uint8_t* data, std::size_t size) {
    std::uint64_t n = std::min<std::uint64_t>(size, kMaxLength);
    uint(n, 4);
    bytes.insert(bytes.end(), data, data + n);
  }
  void counted(std::string_view text) { counted(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
};

// A forward cursor over bytes it does not own, so the underlying buffer must outlive it. Reads
// report failure by returning false, and the decoder gives up at the first one.
class PayloadReader {
 public:
  explicit PayloadReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t left() const { return data_.size() - pos_; }
  bool take(std::size_t n, std::span<const std::uint8_t>& out) {
    // Comparing with what is left, instead of adding n to the position, cannot overflow even for a
    // length of 0xFFFFFFFF. A failed take leaves the position unchanged.
    if (n > left()) return false;
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  template <class T>
  bool uint(T& out) {
    std::span<const std::uint8_t> s;
    if (!take(sizeof(T), s)) return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(s[i]) << (8 * i);
    out = static_cast<T>(v);
    return true;
  }
  bool text(std::string& out) {
    std::uint32_t n = 0;
    std::span<const std::uint8_t> s;
    if (!uint(n) || !take(n, s)) return false;
    out.assign(s.begin(), s.end());
    // Invalid UTF-8 counts as a failed read, although the output is already filled and the
    // position has moved on.
    return is_valid_utf8(out);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// Writes only the value; the caller has stored the variant index before it as the kind byte. The
// case numbers follow the order of alternatives in RegisteredClassValue, so reordering that list
// changes the stored format.
void write_value(PayloadWriter& w, const RegisteredClassValue& value) {
  switch (value.index()) {
    case 0: w.counted(std::get<0>(value)); break;
    case 1: w.u8(std::get<1>(value) ? 1 : 0); break;
    case 2: w.u8(std::get<2>(value)); break;
    // Casting to the unsigned type of the same width keeps the two's complement bits: -2 is
    // written as FE FF, and the reader casts it back.
    case 3: w.uint(static_cast<std::uint16_t>(std::get<3>(value)), 2); break;
    case 4: w.uint(static_cast<std::uint32_t>(std::get<4>(value)), 4); break;
    case 5: w.uint(static_cast<std::uint64_t>(std::get<5>(value)), 8); break;
    // The bit pattern is stored, so negative zero and infinities come back exactly.
    case 6: w.uint(std::bit_cast<std::uint64_t>(std::get<6>(value)), 8); break;
    case 7: w.uint(std::get<7>(value).value, 8); break;
    case 8: {
      const auto& b = std::get<8>(value);
      w.counted(b.data(), b.size());
      break;
    }
    default: break;
  }
}

// The counterpart of write_value. The exact type of each assigned expression selects the variant
// alternative, so the casts and typed locals here decide which kind the entry has afterwards. On
// failure `out` is left as it was.
bool read_value(PayloadReader& r, std::uint8_t kind, RegisteredClassValue& out) {
  switch (kind) {
    case 0: {
      std::string text;
      if (!r.text(text)) return false;
      out = std::move(text);
      return true;
    }
    case 1: {
      std::uint8_t v = 0;
      if (!r.uint(v)) return false;
      // Any nonzero byte reads as true, but write_value stores true as 1.
      out = v != 0;
      return true;
    }
    case 2: {
      std::uint8_t v = 0;
      if (!r.uint(v)) return false;
      out = v;
      return true;
    }
    case 3: {
      std::uint16_t v = 0;
      if (!r.uint(v)) return false;
      out = static_cast<std::int16_t>(v);
      return true;
    }
    case 4: {
      std::uint32_t v = 0;
      if (!r.uint(v)) return false;
      out = static_cast<std::int32_t>(v);
      return true;
    }
    case 5: {
      std::uint64_t v = 0;
      if (!r.uint(v)) return false;
      out = static_cast<std::int64_t>(v);
      return true;
    }
    case 6: {
      std::uint64_t v = 0;
      if (!r.uint(v)) return false;
      out = std::bit_cast<double>(v);
      return true;
    }
    case 7: {
      std::uint64_t v = 0;
      if (!r.uint(v)) return false;
      out = Handle{v};
      return true;
    }
    case 8: {
      std::uint32_t n = 0;
      std::span<const std::uint8_t> s;
      if (!r.uint(n) || !r.take(n, s)) return false;
      out = std::vector<std::uint8_t>(s.begin(), s.end());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

ChunkedData encode_registered_class_payload(std::string_view first_name, std::string_view second_name,
                                            const std::vector<RegisteredClassEntry>& entries, const ChunkedData& data) {
  PayloadWriter w;
  w.bytes.insert(w.bytes.end(), kRegisteredClassMarker.begin(), kRegisteredClassMarker.end());
  // The decoder requires this byte, at position 26 right after the marker, to be 1.
  w.u8(1);
  w.counted(first_name);
  w.counted(second_name);
  w.u8(data.data_flag);
  // The bit count is stored beside the byte length because the last byte may be only partly used:
  // 20 bits travel in 3 bytes.
  w.uint(data.total_bit_count, 4);
  std::vector<std::uint8_t> joined = join_binary_chunks(data);
  w.counted(joined.data(), joined.size());
  std::uint64_t count = std::min<std::uint64_t>(entries.size(), kMaxLength);
  w.uint(count, 4);
  for (std::uint64_t i = 0; i < count; ++i) {
    const RegisteredClassEntry& e = entries[i];
    w.counted(e.text);
    w.uint(static_cast<std::uint32_t>(e.group_code), 4);
    w.u8(static_cast<std::uint8_t>(e.value.index()));
    write_value(w, e.value);
  }
  // The payload consists of whole bytes, hence flag 0 and eight bits for each byte, held at the
  // largest 32-bit value.
  std::uint64_t bits = std::min<std::uint64_t>(8ull * w.bytes.size(), kMaxLength);
  return split_binary_chunks(w.bytes, static_cast<std::uint32_t>(bits), 0);
}

std::optional<RegisteredClassPayload> decode_registered_class_payload(const ChunkedData& proxy_data) {
  std::vector<std::uint8_t> bytes = join_binary_chunks(proxy_data);
  // The 26 marker bytes and the byte after them must exist before memcmp and bytes[26] may touch
  // them.
  if (bytes.size() < 27) return std::nullopt;
  if (std::memcmp(bytes.data(), kRegisteredClassMarker.data(), kRegisteredClassMarker.size()) != 0) return std::nullopt;
  if (bytes[26] != 1) return std::nullopt;
  PayloadReader r(std::span<const std::uint8_t>(bytes).subspan(27));
  RegisteredClassPayload out;
  if (!r.text(out.first_name) || !r.text(out.second_name)) return std::nullopt;
  std::uint8_t flag = 0;
  std::uint32_t bit_count = 0;
  std::uint32_t length = 0;
  if (!r.uint(flag) || !r.uint(bit_count) || !r.uint(length)) return std::nullopt;
  // The bytes must be able to hold the declared bits; the 64-bit product cannot wrap. With a
  // length of 3, a count of 20 passes and 25 is rejected.
  if (8ull * length < bit_count) return std::nullopt;
  // Flag 1 allows unused bits at the end, while flag 0 demands an exact fit: for 3 bytes only 24
  // bits will do. Other flag values are refused.
  if (!(flag == 1 || (flag == 0 && bit_count == 8ull * length))) return std::nullopt;
  std::span<const std::uint8_t> data;
  if (!r.take(length, data)) return std::nullopt;
  // The chunks are cut anew and copy their bytes, so the result does not refer to the local
  // buffer.
  out.data = split_binary_chunks(data, bit_count, flag);
  std::uint32_t count = 0;
  if (!r.uint(count) || count > kMaxRegisteredClassEntries) return std::nullopt;
  // Every entry takes at least 9 bytes, so the count cannot promise more entries than bytes allow.
  out.entries.reserve(std::min<std::size_t>(count, r.left() / 9));
  for (std::uint32_t i = 0; i < count; ++i) {
    RegisteredClassEntry entry;
    std::uint32_t code = 0;
    std::uint8_t kind = 0;
    if (!r.text(entry.text) || !r.uint(code) || !r.uint(kind)) return std::nullopt;
    if (kind > 8) return std::nullopt;
    entry.group_code = static_cast<std::int32_t>(code);
    if (!read_value(r, kind, entry.value)) return std::nullopt;
    out.entries.push_back(std::move(entry));
  }
  // Leftover bytes mean the data is not exactly one payload, so it is refused as a whole.
  if (r.left() != 0) return std::nullopt;
  return out;
}

}  // namespace zaruziru
