/*
 * Decodes an extended record into typed items and the object handles that go with them.
 * read_xrecord takes the raw bytes, a flag and the handle list from the object reader, then passes
 * the bytes to decode_xrecord_items. That function walks them with a ByteCursor, letting each
 * 16-bit group code select an ItemKind and so the layout of the value behind it. Values carry no
 * common length field, so an unknown code or a truncated value ends the decoding, and the items
 * before it are kept. Handles from the list finally replace the values of items with codes 330 to
 * 369, in order.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/xrecord.hpp"

#include <array>
#include <bit>
#include <optional>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

namespace {

// In the same order as the alternatives of DwgXRecordValue that take_value fills by index, Text
// being 0 and ByteChunk 9.
enum class ItemKind : std::uint8_t { Text, Real, Short, Long, LongLong, Byte, Boolean, Handle, Point, ByteChunk };

// Both ends belong to the range.
struct CodeRange {
  std::uint16_t first;
  std::uint16_t last;
  ItemKind kind;
};

// Searched in order: the first range holding a code gives its kind (code 5 is a handle).
constexpr std::array kCodeRanges{
    CodeRange{5, 5, ItemKind::Handle},         CodeRange{105, 105, ItemKind::Handle},
    CodeRange{320, 369, ItemKind::Handle},     CodeRange{390, 399, ItemKind::Handle},
    CodeRange{480, 481, ItemKind::Handle},     CodeRange{1005, 1005, ItemKind::Handle},
    CodeRange{0, 9, ItemKind::Text},           CodeRange{100, 102, ItemKind::Text},
    CodeRange{300, 309, ItemKind::Text},       CodeRange{410, 419, ItemKind::Text},
    CodeRange{430, 439, ItemKind::Text},       CodeRange{470, 479, ItemKind::Text},
    CodeRange{999, 1003, ItemKind::Text},      CodeRange{10, 37, ItemKind::Point},
    CodeRange{110, 139, ItemKind::Point},      CodeRange{210, 269, ItemKind::Point},
    CodeRange{1010, 1039, ItemKind::Point},    CodeRange{1043, 1069, ItemKind::Point},
    CodeRange{38, 59, ItemKind::Real},         CodeRange{140, 149, ItemKind::Real},
    CodeRange{460, 469, ItemKind::Real},       CodeRange{1040, 1042, ItemKind::Real},
    CodeRange{150, 169, ItemKind::LongLong},   CodeRange{60, 79, ItemKind::Short},
    CodeRange{170, 179, ItemKind::Short},      CodeRange{270, 279, ItemKind::Short},
    CodeRange{370, 389, ItemKind::Short},      CodeRange{400, 409, ItemKind::Short},
    CodeRange{1070, 1070, ItemKind::Short},    CodeRange{80, 99, ItemKind::Long},
    CodeRange{420, 429, ItemKind::Long},       CodeRange{440, 459, ItemKind::Long},
    CodeRange{1071, 1071, ItemKind::Long},     CodeRange{280, 289, ItemKind::Byte},
    CodeRange{290, 299, ItemKind::Boolean},    CodeRange{310, 319, ItemKind::ByteChunk},
    CodeRange{1004, 1004, ItemKind::ByteChunk},
};

// A code with the top bit set is a handle whatever its other bits say, so this test precedes the
// table. Empty when no range holds the code, for example 104, which lies between 100-102 and 105.
std::optional<ItemKind> item_kind(std::uint16_t code) {
  if ((code & 0x8000) != 0) return ItemKind::Handle;
  for (const CodeRange& range : kCodeRanges)
    if (code >= range.first && code <= range.last) return range.kind;
  return std::nullopt;
}

// Items whose codes lie here take the object handles that follow the data, in order.
constexpr std::uint16_t kFirstObjectHandleCode = 330;
constexpr std::uint16_t kLastObjectHandleCode = 369;

// A cursor over the data bytes; every take checks that the bytes are there.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Cannot wrap below zero, because at_ advances only after a length check.
  std::size_t left() const { return bytes_.size() - at_; }
  bool at_end() const { return at_ == bytes_.size(); }

  // Needs n of at most 8, the width of the result. Bytes 34 12 (hex) with n = 2 give 0x1234. On a
  // shortage nothing is consumed.
  std::optional<std::uint64_t> little_endian(std::size_t n) {
    if (left() < n) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += n;
    return v;
  }
  std::optional<double> real() {
    auto bits = little_endian(8);
    if (!bits) return std::nullopt;
    return std::bit_cast<double>(*bits);
  }
  // The returned span points into the caller's data and copies nothing, so it must not outlive
  // that data.
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t n) {
    if (left() < n) return std::nullopt;
    auto run = bytes_.subspan(at_, n);
    at_ += n;
    return run;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::optional<std::string> take_text(ByteCursor& in, CadVersion version) {
  auto length = in.little_endian(2);
  if (!length) return std::nullopt;
  // From AC1021 the length counts UTF-16 units of two bytes and no code page byte follows: length
  // 3 takes 2 + 6 bytes. Earlier records take 2 + 1 + 3, the middle byte being the code page
  // number.
  if (version >= CadVersion::AC1021) {
    auto units = in.bytes(2 * *length);
    if (!units) return std::nullopt;
    return utf16le_to_utf8(*units);
  }
  auto code_page = in.little_endian(1);
  if (!code_page) return std::nullopt;
  auto bytes = in.bytes(*length);
  if (!bytes) return std::nullopt;
  return decode_code_page_escapes(
      decode_text_bytes(*bytes, encoding_for_code_page_number(static_cast<std::uint16_t>(*code_page))));
}

// The alternative is chosen by index rather than by type, so integers of different widths cannot
// end up in the wrong one. A reordering of DwgXRecordValue must be repeated here.
std::optional<DwgXRecordValue> take_value(ByteCursor& in, ItemKind kind, CadVersion version) {
  switch (kind) {
    case ItemKind::Text: {
      auto text = take_text(in, version);
      if (!text) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<0>, std::move(*text));
    }
    case ItemKind::Real: {
      auto v = in.real();
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<1>, *v);
    }
    case ItemKind::Short: {
      auto v = in.little_endian(2);
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<2>, static_cast<std::int16_t>(*v));
    }
    case ItemKind::Long: {
      auto v = in.little_endian(4);
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<3>, static_cast<std::int32_t>(*v));
    }
    case ItemKind::LongLong: {
      auto v = in.little_endian(8);
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<4>, static_cast<std::int64_t>(*v));
    }
    case ItemKind::Byte: {
      auto v = in.little_endian(1);
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<5>, static_cast<std::uint8_t>(*v));
    }
    case ItemKind::Boolean: {
      auto v = in.little_endian(1);
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<6>, *v != 0);
    }
    case ItemKind::Handle: {
      // Stored as a plain eight-byte number here, unlike the coded references of the handle
      // stream.
      auto v = in.little_endian(8);
      if (!v) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<7>, Handle{*v});
    }
    case ItemKind::Point: {
      auto x = in.real();
      auto y = in.real();
      auto z = in.real();
      if (!x || !y || !z) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<8>, Vector3{*x, *y, *z});
    }
    case ItemKind::ByteChunk: {
      // The length is a single byte, so one chunk holds at most 255 bytes.
      auto n = in.little_endian(1);
      if (!n) return std::nullopt;
      auto bytes = in.bytes(*n);
      if (!bytes) return std::nullopt;
      return DwgXRecordValue(std::in_place_index<9>, std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    }
  }
  return std::nullopt;
}

// Maps reference codes 2 to 5 to 1 to 4, and every other code to 0.
std::uint8_t reference_kind(std::uint8_t code) { return code >= 2 && code <= 5 ? static_cast<std::uint8_t>(code - 1) : 0; }

}  // namespace

std::vector<DwgXRecordItem> decode_xrecord_items(std::span<const std::uint8_t> data, CadVersion version, bool& exact,
                                                 std::vector<std::size_t>* item_ends) {
  std::vector<DwgXRecordItem> items;
  ByteCursor in(data);
  // True from the start for empty data. Later it is updated only after a complete item, so
  // stopping at an unknown code, a cut-off value or a lone trailing byte leaves it false.
  exact = in.at_end();
  while (in.left() >= 2) {
    const auto code = static_cast<std::uint16_t>(*in.little_endian(2));
    const auto kind = item_kind(code);
    if (!kind) break;
    auto value = take_value(in, *kind, version);
    if (!value) break;
    // Codes from 0x8000 up turn negative in the signed field; read_xrecord casts back to unsigned
    // before comparing.
    items.push_back(DwgXRecordItem{static_cast<std::int16_t>(code), std::move(*value)});
    // The offset just past this item, counted from the start of data. Entries are appended, and
    // the caller's vector is not cleared first.
    if (item_ends) item_ends->push_back(data.size() - in.left());
    exact = in.at_end();
  }
  return items;
}

DwgXRecord read_xrecord(DwgObjectReader& r) {
  DwgXRecord x;
  const std::int32_t claimed = r.data.read_bit_long_signed();
  // Positions are in bits. The claimed size is cut to the whole bytes left before data_end, and a
  // negative one becomes 0: a claim of 100 with 85 bits left reads 10 bytes.
  const std::int64_t bits_before_end = r.data_end - r.data.position();
  const std::uint64_t bytes_left = bits_before_end > 0 ? static_cast<std::uint64_t>(bits_before_end) / 8 : 0;
  x.data_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(claimed > 0 ? claimed : 0, bytes_left));
  x.data = r.data.read_byte_vector(x.data_size);
  if (r.version >= CadVersion::AC1015) x.cloning_flag = r.data.read_bit_short_signed();

  BitReader& handles = r.handle_reader();
  // The list has no count: it ends at a null handle or when less than one byte remains.
  while (handles.bits_left() >= 8) {
    const HandleReference ref = r.read_handle_reference();
    if (ref.handle.is_null()) break;
    x.handles.push_back(DwgXRecordHandle{ref.handle, reference_kind(ref.code)});
  }

  x.items = decode_xrecord_items(x.data, r.version, x.items_exact);
  std::size_t next_handle = 0;
  for (DwgXRecordItem& item : x.items) {
    // Once the handles run out, the remaining items keep the value decoded from the data. Surplus
    // handles stay in x.handles only. With codes 330, 340, 350 and two handles, the third item is
    // left as it was.
    if (next_handle == x.handles.size()) break;
    const auto code = static_cast<std::uint16_t>(item.code);
    if (code >= kFirstObjectHandleCode && code <= kLastObjectHandleCode)
      item.value = x.handles[next_handle++].handle;
  }
  return x;
}

}  // namespace zaruziru
