/*
 * Decodes a block of extended data into typed values. A cursor walks over the bytes: the main loop
 * takes one code byte, then an item reader checks that the rest of the item fits, takes it and
 * leaves the cursor on the next code. An item code is the DXF group code less 1000, so 10 stands
 * for 1010. The first item that cannot be read ends the whole decode without a result.
 */
#include "zaruziru/entities/extended_data_items.hpp"

#include <bit>
#include <string_view>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

namespace {

// Byte-aligned little-endian reads that refuse to run past the block.
class ItemCursor {
 public:
  explicit ItemCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool at_end() const { return position_ >= bytes_.size(); }
  // The reads below do not check the bounds themselves, so each must follow a check that its bytes
  // are there. The subtraction cannot wrap as long as that holds, because position_ then never
  // passes the size.
  bool has(std::size_t n) const { return bytes_.size() - position_ >= n; }

  // Handles and string code pages are kept with their most significant byte first, as drawings of
  // other programs show.
  std::uint64_t big_endian(std::size_t n) {
    std::uint64_t value = 0;
    // The bytes 04 E4 give 0x04E4, which is 1252.
    for (std::size_t i = 0; i < n; ++i) value = (value << 8) | bytes_[position_ + i];
    position_ += n;
    return value;
  }
  std::uint64_t little_endian(std::size_t n) {
    std::uint64_t value = 0;
    // The bytes 34 12 give 0x1234. The byte is widened before the shift, since shifts go up to 56
    // bits.
    for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += n;
    return value;
  }
  std::span<const std::uint8_t> take(std::size_t n) {
    // The result is a view into the block, not a copy, and lasts only as long as the block's
    // bytes.
    auto run = bytes_.subspan(position_, n);
    position_ += n;
    return run;
  }
  double real() { return std::bit_cast<double>(little_endian(8)); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

constexpr ExtendedDataKind point_kind(std::uint8_t code) {
  switch (code) {
    case 10: return ExtendedDataKind::Point;
    case 11: return ExtendedDataKind::WorldPosition;
    case 12: return ExtendedDataKind::WorldDisplacement;
    // Only 13 gets here, because read_item calls this for the codes 10 to 13 alone.
    default: return ExtendedDataKind::WorldDirection;
  }
}

constexpr ExtendedDataKind real_kind(std::uint8_t code) {
  switch (code) {
    case 40: return ExtendedDataKind::Real;
    case 41: return ExtendedDataKind::Distance;
    // Only 42 gets here, for the same reason.
    default: return ExtendedDataKind::ScaleFactor;
  }
}

// One item after its code byte; nothing when it does not fit or the code is unknown.
std::optional<ExtendedDataValue> read_item(ItemCursor& in, std::uint8_t code, bool utf16_strings,
                                           const LayerNamesByHandle& layer_names) {
  switch (code) {
    case 0: {
      if (utf16_strings) {
        if (!in.has(2)) return std::nullopt;
        // The count is in UTF-16 units of two bytes, so 3 units take 6 bytes.
        const auto units = static_cast<std::size_t>(in.little_endian(2));
        if (!in.has(2 * units)) return std::nullopt;
        return ExtendedDataValue::string(decode_text(as_chars(in.take(2 * units)), TextEncoding::Utf16Le));
      }
      // The header is one length byte and two bytes of code page; the text can therefore have at
      // most 255 bytes.
      if (!in.has(3)) return std::nullopt;
      const auto length = static_cast<std::size_t>(in.little_endian(1));
      // Most significant byte first, as the files of other programs store it.
      const auto code_page = static_cast<std::uint16_t>(in.big_endian(2));
      if (!in.has(length)) return std::nullopt;
      // A byte-order mark overrides the item's code page; NUL characters stay; a character the code
      // page lacks is spelt as its escape.
      return ExtendedDataValue::string(decode_code_page_escapes(
          decode_text_with_bom(as_chars(in.take(length)), encoding_for_code_page_number(code_page))));
    }
    case 2:
      if (!in.has(1)) return std::nullopt;
      // 1 closes a group; every other value counts as an opening brace.
      return ExtendedDataValue::control_string(in.little_endian(1) == 1 ? "}" : "{");
    case 3: {
      if (!in.has(8)) return std::nullopt;
      // Least significant byte first, unlike a handle item's.
      const Handle layer{in.little_endian(8)};
      // An unknown layer keeps its item under an empty name instead of failing the whole block.
      auto it = layer_names.find(layer);
      return ExtendedDataValue::layer_name(it != layer_names.end() ? it->second : std::string());
    }
    case 4: {
      if (!in.has(1)) return std::nullopt;
      const auto length = static_cast<std::size_t>(in.little_endian(1));
      if (!in.has(length)) return std::nullopt;
      auto bytes = in.take(length);
      // The bytes are copied, so the value does not depend on the block afterwards.
      return ExtendedDataValue::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    case 5:
      if (!in.has(8)) return std::nullopt;
      return ExtendedDataValue::handle(Handle{in.big_endian(8)});
    case 10:
    case 11:
    case 12:
    case 13: {
      if (!in.has(24)) return std::nullopt;
      // Each read moves the cursor on by 8 bytes, so the order of these lines is the stored order
      // of the coordinates.
      const double x = in.real();
      const double y = in.real();
      const double z = in.real();
      return ExtendedDataValue::point(point_kind(code), Vector3{x, y, z});
    }
    case 40:
    case 41:
    case 42:
      if (!in.has(8)) return std::nullopt;
      return ExtendedDataValue::real(real_kind(code), in.real());
    case 70:
      if (!in.has(2)) return std::nullopt;
      // The cast brings the sign back: FF FF is read as 65535 and becomes -1.
      return ExtendedDataValue::int16(static_cast<std::int16_t>(in.little_endian(2)));
    case 71:
      if (!in.has(4)) return std::nullopt;
      return ExtendedDataValue::int32(static_cast<std::int32_t>(in.little_endian(4)));
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::vector<ExtendedDataValue>> read_extended_data_item(std::span<const std::uint8_t> block,
                                                                      bool utf16_strings,
                                                                      const LayerNamesByHandle& layer_names) {
  std::vector<ExtendedDataValue> values;
  ItemCursor in(block);
  while (!in.at_end()) {
    // at_end has just ruled out an empty rest, so the code byte needs no check of its own.
    const auto code = static_cast<std::uint8_t>(in.little_endian(1));
    auto value = read_item(in, code, utf16_strings, layer_names);
    if (!value) return std::nullopt;
    values.push_back(std::move(*value));
  }
  // An empty block gets here at once and gives an empty list, which is distinct from the missing
  // result of a malformed one.
  return values;
}

}  // namespace zaruziru
