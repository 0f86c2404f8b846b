/*
 * Binary data is split into chunks of at most 127 bytes, each with an index, a bit offset and a
 * bit count, and joined again. Registered class payloads are built on top: encoding produces such
 * chunks, and decoding joins and checks them, giving no result for damaged input. The damage tests
 * therefore join an encoded payload, alter its bytes and split it again before decoding.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"

namespace zaruziru {
namespace {

// The factor 7 is odd, so the first 256 bytes are all different and a misplaced chunk shows up in
// a comparison.
std::vector<std::uint8_t> counting_bytes(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return b;
}

TEST(ChunkedData, SplitsInto127ByteChunks) {
  // 300 bytes split as 127 + 127 + 46. A full chunk carries 127 * 8 = 1016 bits, so the offsets
  // are 0, 1016 and 2032, and 368 bits remain for the last.
  auto data = split_binary_chunks(counting_bytes(300), 2400, 1);
  ASSERT_EQ(data.chunks.size(), 3u);
  const std::uint32_t sizes[] = {127, 127, 46}, offsets[] = {0, 1016, 2032}, counts[] = {1016, 1016, 368};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(data.chunks[i].bytes.size(), sizes[i]);
    EXPECT_EQ(data.chunks[i].bit_offset, offsets[i]);
    EXPECT_EQ(data.chunks[i].bit_count, counts[i]);
    EXPECT_EQ(data.chunks[i].index, i);
  }
  EXPECT_TRUE(split_binary_chunks({}, 0, 0).chunks.empty());
  // Fewer bits than bytes: later chunks carry no bits.
  auto short_bits = split_binary_chunks(counting_bytes(200), 100, 1);
  // The first chunk takes all 100 bits although its 127 bytes could hold 1016; the second keeps
  // its 73 bytes with a bit count of 0.
  EXPECT_EQ(short_bits.chunks[0].bit_count, 100u);
  EXPECT_EQ(short_bits.chunks[1].bit_count, 0u);
  EXPECT_EQ(short_bits.chunks[1].bit_offset, 100u);
}

TEST(ChunkedData, JoinClearsBitsPastTheCount) {
  std::vector<std::uint8_t> bytes(10, 0xFF);
  // 75 bits are nine whole bytes and three bits more. Bits count from the high end, so the last
  // byte keeps 0xE0.
  auto joined = join_binary_chunks(split_binary_chunks(bytes, 75, 1));
  ASSERT_EQ(joined.size(), 10u);
  EXPECT_EQ(joined[9], 0xE0);
  EXPECT_EQ(joined[8], 0xFF);
}

TEST(ChunkedData, JoinOrdersByIndexAndPlacesByOffset) {
  ChunkedData data;
  data.total_bit_count = 32;
  // The chunks are stored in reverse: index 1 at bit 16, which is byte 2, comes before index 0 at
  // bit 0.
  data.chunks.push_back({{3, 4}, 1, 16, 16});
  data.chunks.push_back({{1, 2}, 0, 0, 16});
  EXPECT_EQ(join_binary_chunks(data), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(ChunkedData, DeclaredBitCountDoesNotAllocateBeyondChunks) {
  ChunkedData data;
  data.total_bit_count = 0xFFFFFFF0u;  // would be half a gigabyte
  // The one chunk covers 24 bits, so the result is three bytes whatever the total claims.
  data.chunks.push_back({{9, 8, 7}, 0, 0, 24});
  EXPECT_EQ(join_binary_chunks(data), (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(RegisteredClassPayload, EmptyPayloadIs48Bytes) {
  // 48 bytes fit in a single chunk, and 48 * 8 gives the 384 bits.
  ChunkedData encoded = encode_registered_class_payload("", "", {}, ChunkedData{});
  ASSERT_EQ(encoded.chunks.size(), 1u);
  EXPECT_EQ(encoded.chunks[0].bytes.size(), 48u);
  EXPECT_EQ(encoded.total_bit_count, 384u);
  EXPECT_EQ(encoded.data_flag, 0);
  auto decoded = decode_registered_class_payload(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->first_name, "");
  EXPECT_TRUE(decoded->entries.empty());
  EXPECT_EQ(decoded->data.total_bit_count, 0u);
  EXPECT_TRUE(decoded->data.chunks.empty());
}

TEST(RegisteredClassPayload, RoundTripsEveryValueKind) {
  // The explicit types decide which kind of value an entry holds. Several numbers need their full
  // width: 200 exceeds a signed byte, -70000 exceeds 16 bits and 1 << 40 exceeds 32.
  std::vector<RegisteredClassEntry> entries = {
      {"AcDbThing", 1, std::string("text")},
      {"", 290, true},
      {"", 280, std::uint8_t{200}},
      {"", 70, std::int16_t{-3}},
      {"", 90, std::int32_t{-70000}},
      {"", 160, std::int64_t{1} << 40},
      {"", 40, 2.5},
      {"", 330, Handle{0x2A}},
      {"", 310, std::vector<std::uint8_t>{0, 1, 255}},
  };
  // 1595 bits are five short of 200 bytes, which tests a partly used last byte. Joined bytes are
  // compared below because joining clears those unused bits on both sides.
  ChunkedData data = split_binary_chunks(counting_bytes(200), 1595, 1);
  auto decoded = decode_registered_class_payload(encode_registered_class_payload("MYCLASS", "MyApp", entries, data));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->first_name, "MYCLASS");
  EXPECT_EQ(decoded->second_name, "MyApp");
  EXPECT_EQ(decoded->entries, entries);
  EXPECT_EQ(decoded->data.total_bit_count, 1595u);
  EXPECT_EQ(join_binary_chunks(decoded->data), join_binary_chunks(data));
}

// The damage cases index into this 48-byte layout directly, so a change to the encoding moves
// their offsets. The last four bytes, from 44, hold the entry count.
std::vector<std::uint8_t> empty_payload_bytes() {
  return join_binary_chunks(encode_registered_class_payload("", "", {}, ChunkedData{}));
}

TEST(RegisteredClassPayload, RejectsDamagedPayloads) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  // Each case alters one aspect. The odd bit count also inserts a data byte at 44, which moves the
  // entry count behind it.
  const Case cases[] = {
      {"version 2", [](std::vector<std::uint8_t>& b) { b[26] = 2; }},
      {"flag 0 with odd bit count", [](std::vector<std::uint8_t>& b) { b[36] = 3; b[40] = 1; b.insert(b.begin() + 44, 0); }},
      {"entry count 1000001", [](std::vector<std::uint8_t>& b) { b[44] = 0x41; b[45] = 0x42; b[46] = 0x0F; }},
      {"trailing byte", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
      {"no marker", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
      {"truncated", [](std::vector<std::uint8_t>& b) { b.resize(40); }},
  };
  for (const auto& c : cases) {
    auto bytes = empty_payload_bytes();
    c.damage(bytes);
    // The bit count is taken from the damaged size, so the chunks themselves agree and the
    // rejection has to come from the payload's contents.
    EXPECT_FALSE(decode_registered_class_payload(split_binary_chunks(bytes, static_cast<std::uint32_t>(bytes.size() * 8), 0)))
        << c.what;
  }
  // Arbitrary bytes, starting with 1, 8, 15, must be refused as well.
  EXPECT_FALSE(decode_registered_class_payload(split_binary_chunks(counting_bytes(60), 480, 1)));
}

}  // namespace
}  // namespace zaruziru
