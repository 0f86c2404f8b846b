/*
 * Feeds hand-built byte blocks to read_extended_data_item and compares the result with an expected
 * value list, or expects no result when the block is malformed. Both tests are tables whose rows
 * carry a label, the block and a flag telling whether its strings are UTF-16. Longer blocks are
 * joined by cat from fields laid out by le and be, so a row shows its byte order in plain sight.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "zaruziru/entities/extended_data_items.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Values = std::vector<ExtendedDataValue>;

// Low byte first: le(0x1F2, 8) gives F2 01 and six zero bytes. n must not exceed 8, as a shift by
// 64 bits or more is undefined.
Bytes le(std::uint64_t v, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return out;
}

// The same bytes as le, reversed: be(0x1F2, 8) gives six zero bytes, then 01 F2.
Bytes be(std::uint64_t v, int n) {
  Bytes out = le(v, n);
  return Bytes(out.rbegin(), out.rend());
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(ExtendedDataItems, DecodesEveryKind) {
  // With only handle 0x10 known, a lookup that misreads the byte order finds nothing and yields an
  // empty name instead of "Walls".
  const LayerNamesByHandle layers = {{Handle{0x10}, "Walls"}};
  struct Case {
    const char* what;
    Bytes block;
    bool utf16;
    Values values;
  };
  // An item starts with a one-byte code, 0x28 being 40 for a real. A code-page string has a
  // one-byte length that leaves out the two code page bytes but counts a byte-order mark: 5 is
  // three mark bytes plus two for U+00E9. With the UTF-16 flag the length is instead two bytes,
  // low byte first, and counts units.
  const Case cases[] = {
      {"control strings", {0x02, 0x00, 0x02, 0x01}, false,
       {ExtendedDataValue::control_string("{"), ExtendedDataValue::control_string("}")}},
      {"any control byte but 1 opens", {0x02, 0x07}, false, {ExtendedDataValue::control_string("{")}},
      // The code page number is stored most significant byte first (30, Windows-1252: 00 1E).
      {"code-page string", {0x00, 0x03, 0x00, 0x1E, 0x41, 0x42, 0x43}, false, {ExtendedDataValue::string("ABC")}},
      {"code page 29 (1251)", {0x00, 0x02, 0x00, 0x1D, 0xC4, 0xE0}, false, {ExtendedDataValue::string("\u0414\u0430")}},
      {"a byte-order mark wins", {0x00, 0x05, 0x00, 0x17, 0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, false,
       {ExtendedDataValue::string("\u00E9")}},
      {"NUL characters stay", {0x00, 0x03, 0x00, 0x1E, 0x41, 0x00, 0x42}, false,
       {ExtendedDataValue::string(std::string("A\0B", 3))}},
      {"UTF-16 string", {0x00, 0x02, 0x00, 0x48, 0x00, 0x49, 0x00}, true, {ExtendedDataValue::string("HI")}},
      {"unpaired surrogate", {0x00, 0x01, 0x00, 0x00, 0xD8}, true, {ExtendedDataValue::string("\uFFFD")}},
      // A layer's handle is stored least significant byte first, unlike a handle item's.
      {"known layer", cat({{0x03}, le(0x10, 8)}), false, {ExtendedDataValue::layer_name("Walls")}},
      {"unknown layer", cat({{0x03}, le(0x11, 8)}), false, {ExtendedDataValue::layer_name("")}},
      {"a layer handle is not read high byte first", cat({{0x03}, be(0x10, 8)}), false,
       {ExtendedDataValue::layer_name("")}},
      {"binary chunk", {0x04, 0x02, 0xAB, 0xCD}, false, {ExtendedDataValue::binary({0xAB, 0xCD})}},
      // Handles are stored most significant byte first (the drawings of other programs hold them so).
      {"handle", cat({{0x05}, be(0x1F2, 8)}), false, {ExtendedDataValue::handle(Handle{0x1F2})}},
      {"points",
       cat({{0x0A}, le(std::bit_cast<std::uint64_t>(1.0), 8), le(std::bit_cast<std::uint64_t>(2.0), 8),
            le(std::bit_cast<std::uint64_t>(3.0), 8), {0x0D}, le(0, 8), le(0, 8),
            le(std::bit_cast<std::uint64_t>(1.0), 8)}),
       false,
       {ExtendedDataValue::point(ExtendedDataKind::Point, {1, 2, 3}),
        ExtendedDataValue::point(ExtendedDataKind::WorldDirection, {0, 0, 1})}},
      {"reals", cat({{0x28}, le(std::bit_cast<std::uint64_t>(0.5), 8), {0x2A}, le(std::bit_cast<std::uint64_t>(2.0), 8)}),
       false,
       {ExtendedDataValue::real(ExtendedDataKind::Real, 0.5), ExtendedDataValue::real(ExtendedDataKind::ScaleFactor, 2.0)}},
      {"integers", cat({{70}, le(0xFFFE, 2), {71}, le(0x80000000u, 4)}), false,
       {ExtendedDataValue::int16(-2), ExtendedDataValue::int32(INT32_MIN)}},
      {"empty block", {}, false, {}},
  };
  for (const auto& c : cases) {
    auto values = read_extended_data_item(c.block, c.utf16, layers);
    // ASSERT_TRUE ends the test here, because the next line dereferences the result.
    ASSERT_TRUE(values.has_value()) << c.what;
    EXPECT_EQ(*values, c.values) << c.what;
  }
}

// One bad item voids the whole block: the "code 1" row begins with a complete control string, yet
// not even that is returned.
TEST(ExtendedDataItems, MalformedBlocksYieldNothing) {
  struct Case {
    const char* what;
    Bytes block;
    bool utf16;
  };
  // The short rows stop inside an item. Three UTF-16 units need 6 bytes where 4 are left, and a
  // point needs 24 bytes where 16 follow its code.
  const Case cases[] = {
      {"code 1", {0x02, 0x00, 0x01}, false},
      {"code 6", {0x06}, false},
      {"code 43", {0x2B}, false},
      {"code 72", {0x48, 0, 0, 0, 0}, false},
      {"70 with one byte", {0x02, 0x00, 70, 0x01}, false},
      {"UTF-16 units past the end", {0x00, 0x03, 0x00, 0x48, 0x00, 0x49, 0x00}, true},
      {"code-page string past the end", {0x00, 0x05, 0x00, 0x1E, 0x41}, false},
      {"code-page string without its code page", {0x00, 0x01, 0x00}, false},
      {"binary chunk past the end", {0x04, 0x03, 0x01, 0x02}, false},
      {"point cut short", cat({{0x0B}, le(0, 8), le(0, 8)}), false},
      {"handle cut short", {0x05, 1, 2, 3}, false},
  };
  for (const auto& c : cases) EXPECT_FALSE(read_extended_data_item(c.block, c.utf16, {}).has_value()) << c.what;
}

}  // namespace
}  // namespace zaruziru
