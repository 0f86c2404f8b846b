// The codecs and checks of the DWG container against the format's own example values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/common_prefix.hpp"
#include "zaruziru/io/dwg/codec/compression.hpp"
#include "zaruziru/io/dwg/codec/compressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/container/ac18_file_header.hpp"

namespace zaruziru {
namespace {

// The compressors' match length: the first unequal byte at every place in and across the eight- and
// thirty-two-byte steps, a limit that ends inside a step or before the difference, and runs equal to
// the limit.
TEST(CommonPrefix, FindsTheFirstUnequalByteAtEveryPlace) {
  std::vector<std::uint8_t> a(72);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i * 7 + 1);
  for (std::size_t limit = 0; limit <= a.size(); ++limit) {
    EXPECT_EQ(common_prefix_length(a.data(), a.data(), limit), limit) << limit;
    for (std::size_t at = 0; at < a.size(); ++at) {
      for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
        std::vector<std::uint8_t> b = a;
        b[at] ^= flip;
        EXPECT_EQ(common_prefix_length(a.data(), b.data(), limit), std::min(at, limit)) << limit << " " << at;
      }
    }
  }
}

using Bytes = std::vector<std::uint8_t>;

Bytes text_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes ac21_decode(const Bytes& stream, std::size_t size) {
  Bytes out(size, 0);
  decompress_ac21(stream, 0, stream.size(), out);
  return out;
}

TEST(Checks, crc16_examples) {
  EXPECT_EQ(crc16_update(0, text_bytes("abc")), 0x9738);
  EXPECT_EQ(crc16_update(0xC0C1, text_bytes("abc")), 0x6B39);
  EXPECT_EQ(crc16_update(0x1234, {}), 0x1234);
}

// Eight bytes a step give the byte-at-a-time definition's CRCs at every length and tail.
TEST(Checks, CrcsOfEveryLengthEqualTheirBytewiseDefinition) {
  const auto crc16_bytewise = [](std::uint16_t seed, const Bytes& bytes) {
    std::uint32_t reg = seed;
    for (std::uint8_t b : bytes) {
      reg ^= b;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xA001 : reg >> 1;
    }
    return static_cast<std::uint16_t>(reg);
  };
  const auto crc64_reflected_bytewise = [](std::uint64_t seed, const Bytes& bytes) {
    std::uint64_t reg = ~seed;
    for (std::uint8_t b : swap_words_for_crc64(bytes)) {
      reg ^= b;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0x95AC9329AC4BC9B5ull : reg >> 1;
    }
    return reg;
  };
  Bytes data(41);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 151 + 7);
  for (std::size_t n = 0; n <= data.size(); ++n) {
    const Bytes part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::uint16_t seed : {std::uint16_t{0}, std::uint16_t{0xC0C1}, std::uint16_t{0xFFFF}})
      EXPECT_EQ(crc16_update(seed, part), crc16_bytewise(seed, part)) << n << " " << seed;
    for (std::uint64_t seed : {std::uint64_t{0}, ~std::uint64_t{0}, std::uint64_t{0x0123456789ABCDEF}})
      EXPECT_EQ(crc64_reflected(seed, part), crc64_reflected_bytewise(seed, part)) << n << " " << seed;
  }
}

TEST(Checks, adler_examples) {
  EXPECT_EQ(adler_checksum(1, text_bytes("abc")), 0x024D0127u);
  EXPECT_EQ(adler_checksum(0, text_bytes("abc")), 0x024A0126u);
  // Runs longer than 5552 bytes are reduced in between; the result equals the plain definition.
  Bytes big(20000, 0xFF);
  std::uint64_t s1 = 1, s2 = 0;
  for (auto b : big) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
  EXPECT_EQ(adler_checksum(1, big), static_cast<std::uint32_t>((s2 << 16) | s1));
}

TEST(Checks, word_order_of_crc64) {
  EXPECT_EQ(swap_words_for_crc64(Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), (Bytes{6, 7, 4, 5, 2, 3, 0, 1, 8, 9}));
  EXPECT_EQ(swap_words_for_crc64(Bytes{0, 1, 2, 3, 4, 5}), (Bytes{2, 3, 0, 1, 4, 5}));
  EXPECT_EQ(swap_words_for_crc64(Bytes{0, 1, 2}), (Bytes{0, 1, 2}));
}

TEST(Checks, crc64_examples) {
  EXPECT_EQ(crc64_normal(0, text_bytes("abc")), 0x048B813AF9F49702ull);
  EXPECT_EQ(crc64_reflected(0, text_bytes("abc")), 0xF10896EFC03E0514ull);
  EXPECT_EQ(crc64_normal(0x1234, {}), 0x1234ull);
  EXPECT_EQ(crc64_reflected(0x1234, {}), ~0x1234ull);
  EXPECT_EQ(crc64_seed_for_length(0x110), 0x039EE765BA56191Aull);
}

TEST(Checks, crc64_of_metadata_ignores_its_own_field) {
  Bytes record(0x110, 0);
  EXPECT_EQ(crc64_metadata(record), 0x492F24322C394CABull);
  for (std::size_t i = 0x108; i < 0x110; ++i) record[i] = 0xA5;
  EXPECT_EQ(crc64_metadata(record), 0x492F24322C394CABull);
}

TEST(Checks, ac21_page_checksum) {
  EXPECT_EQ(checksum_ac21_page(0, text_bytes("abc")), 0x42B76BE0u);
  // The word order applies to whole groups and to a tail of 4-7 bytes.
  Bytes data(13);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 1);
  const Bytes swapped = swap_words_for_crc64(data);
  const std::uint32_t v = (0 + 13u) * 214013u + 2531011u;
  std::uint64_t s1 = v & 0xFFFF, s2 = v >> 16;
  for (auto b : swapped) s1 += b, s2 += s1;
  EXPECT_EQ(checksum_ac21_page(0, data), static_cast<std::uint32_t>(((s2 % 65521) << 16) | (s1 % 65521)));
}

TEST(Checks, page_header_mask) {
  Bytes header{1, 2, 3, 4, 5, 6};
  mask_page_header(header, 0x100);
  EXPECT_EQ(header, (Bytes{1 ^ 0x6B, 2 ^ 0x52, 3 ^ 0x64, 4 ^ 0x41, 5, 6}));
  mask_page_header(header, 0x100);
  EXPECT_EQ(header, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(Checks, ac18_header_mask) {
  Bytes block(256, 0);
  xor_ac18_header(block);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), (Bytes{0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE}));
  Bytes data(0x6C);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  Bytes copy = data;
  xor_ac18_header(copy);
  EXPECT_NE(copy, data);
  xor_ac18_header(copy);
  EXPECT_EQ(copy, data);
}

TEST(ReedSolomon, generator_polynomials) {
  EXPECT_EQ(rs_generator_polynomial(4, 251, GaloisField(0x11D)), (Bytes{0x01, 0xBC, 0x58, 0x61, 0xE9}));
  EXPECT_EQ(rs_generator_polynomial(16, 239, GaloisField(0x169)),
            (Bytes{0x01, 0x90, 0x8A, 0xB8, 0xBB, 0xFE, 0xB1, 0x41, 0x6C, 0xAB, 0x53, 0x28, 0x3B, 0xE5, 0x23, 0xE3,
                   0x13}));
}

TEST(ReedSolomon, parity_example_and_round_trip) {
  Bytes data;
  for (std::uint8_t v = 0x0B, i = 0; i < 20; ++i, v = static_cast<std::uint8_t>(v + 0x25)) data.push_back(v);
  Bytes stored(255);
  rs_encode_interleaved(data, stored, 1, 251, 0x11D);
  EXPECT_EQ(Bytes(stored.begin() + 251, stored.end()), (Bytes{0xD2, 0xC1, 0x8A, 0xF2}));

  // Three interleaved blocks of 239: the second and third blocks of short data are zeros with zero parity.
  Bytes header(300);
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i * 7);
  Bytes area(3 * 255);
  rs_encode_interleaved(header, area, 3, 239, 0x169);
  Bytes back(717);
  rs_deinterleave(area, back, 3, 239);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 300), header);
  EXPECT_EQ(Bytes(back.begin() + 300, back.end()), Bytes(417, 0));
  for (std::size_t t = 239; t < 255; ++t) EXPECT_EQ(area[t * 3 + 2], 0) << t;
}

TEST(ReedSolomon, deinterleave_reads_data_positions_only) {
  Bytes stored(1024, 0xEE);
  for (std::size_t t = 0; t < 239; ++t)
    for (std::size_t j = 0; j < 3; ++j) stored[t * 3 + j] = static_cast<std::uint8_t>(j);
  Bytes out(717);
  rs_deinterleave(stored, out, 3, 239);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i / 239) << i;
}

TEST(Ac18Codec, thirty_letters) {
  Ac18Compressor compressor;
  const Bytes data(30, 0x41);
  const Bytes packed = compress_ac18(compressor, data, 0, data.size());
  EXPECT_EQ(packed, (Bytes{0x02, 0x41, 0x41, 0x41, 0x41, 0x41, 0x37, 0x00, 0x00, 0x11, 0x00, 0x00}));
  EXPECT_EQ(decompress_ac18(packed, 30), data);
  EXPECT_EQ(compress_ac18(compressor, data, 0, 0), (Bytes{0x11, 0x00, 0x00}));
  EXPECT_TRUE(decompress_ac18(Bytes{0x11, 0x00, 0x00}, 100).empty());
}

TEST(Ac18Codec, literal_run_lengths) {
  struct Case {
    std::size_t length;
    Bytes head;
  };
  const Case cases[] = {{4, {0x01}}, {18, {0x0F}}, {19, {0x00, 0x01}}, {24, {0x00, 0x06}}};
  Ac18Compressor compressor;
  for (const auto& c : cases) {
    Bytes data(c.length);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 7);
    const Bytes packed = compress_ac18(compressor, data, 0, data.size());
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + c.head.size()), c.head) << c.length;
    EXPECT_EQ(decompress_ac18(packed, data.size()), data) << c.length;
  }
  // Long counts: 273 literals use 0x00 0xFF, 274 use 0x00 0x00 0x01.
  Bytes out;
  ac18_write_count(out, 0x00, 272, 17);
  EXPECT_EQ(out, (Bytes{0x00, 0xFF}));
  out.clear();
  ac18_write_count(out, 0x00, 273, 17);
  EXPECT_EQ(out, (Bytes{0x00, 0x00, 0x01}));
}

TEST(Ac18Codec, match_forms_by_distance) {
  Bytes out;
  ac18_write_match(out, 0x4000, 20, 0);
  EXPECT_EQ(out, (Bytes{0x32, 0xFC, 0xFF}));
  out.clear();
  ac18_write_match(out, 0x4001, 5, 0);
  EXPECT_EQ(out, (Bytes{0x13, 0x04, 0x00}));
  out.clear();
  ac18_write_match(out, 0x8000, 5, 2);
  EXPECT_EQ(out[0] & 0xF8, 0x18);
  EXPECT_EQ(out[1] & 3, 2);
}

TEST(Ac18Codec, decoder_edges) {
  // Stops at the expected size before the end marker; a short stream gives fewer bytes.
  const Bytes packed{0x02, 1, 2, 3, 4, 5, 0x11};
  EXPECT_EQ(decompress_ac18(packed, 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(decompress_ac18(Bytes{0x02, 1, 2}, 10), (Bytes{1, 2}));
  // A match at the very start writes zeros; one reaching before the output copies from its start.
  EXPECT_EQ(decompress_ac18(Bytes{0x40, 0x00}, 10), (Bytes{0, 0, 0}));
  EXPECT_EQ(decompress_ac18(Bytes{0x01, 1, 2, 3, 4, 0x40, 0xFF}, 10), (Bytes{1, 2, 3, 4, 1, 2, 3}));
  // A lone 0x00 claims 18 literals that are not there.
  EXPECT_TRUE(decompress_ac18(Bytes{0x00}, 10).empty());
  // A claimed size far beyond what the stream can give allocates no more than the stream can fill.
  EXPECT_EQ(decompress_ac18(Bytes{0x01, 1, 2, 3, 4, 0x11}, std::size_t{1} << 40).size(), 4u);
}

TEST(Ac21Codec, format_examples) {
  EXPECT_EQ(compress_ac21({}), (Bytes{0x00}));
  EXPECT_EQ(compress_ac21(Bytes{1, 2, 3, 4, 5}), (Bytes{0x00, 1, 2, 3, 4, 5, 0, 0, 0}));
  const Bytes data = text_bytes("abcdefghabcdefghabcdefgh0123456789abcdefgh");
  const Bytes packed = compress_ac21(data);
  EXPECT_EQ(packed, (Bytes{0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x1D, 0x07, 0x00, 0x02,
                           0x39, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x30, 0x81, 0x08}));
  EXPECT_EQ(ac21_decode(packed, data.size()), data);
}

// A thread's compressor keeps its match tables from call to call: what an earlier page stored is
// never taken for a match, so a page compresses the same after any other as on a fresh thread.
TEST(Ac21Codec, earlier_pages_leave_no_matches) {
  // Pages of repeating phrases from a shared vocabulary, so that their hash slots collide.
  auto page = [](std::uint32_t state, std::size_t size) {
    static const char* const kWords[] = {"LAYER", "AcDbEntity", "CONTINUOUS", "0", "Standard", "AcDbLine", "ByBlock"};
    Bytes out;
    while (out.size() < size) {
      state = state * 1103515245u + 12345u;
      const std::string_view w = kWords[(state >> 16) % std::size(kWords)];
      out.insert(out.end(), w.begin(), w.end());
      out.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    out.resize(size);
    return out;
  };
  const Bytes a = page(1, 30000), b = page(2, 70000), c = page(3, 300);
  Bytes fresh_a, fresh_c;
  std::thread([&] {
    fresh_a = compress_ac21(a);
    fresh_c = compress_ac21(c);
  }).join();
  Bytes fresh_c_alone;
  std::thread([&] { fresh_c_alone = compress_ac21(c); }).join();
  EXPECT_EQ(fresh_c, fresh_c_alone);
  for (int round = 0; round < 2; ++round) {
    (void)compress_ac21(b);
    EXPECT_EQ(compress_ac21(a), fresh_a) << round;
    EXPECT_EQ(compress_ac21(c), fresh_c) << round;
  }
  EXPECT_EQ(ac21_decode(fresh_a, a.size()), a);
  EXPECT_EQ(ac21_decode(fresh_c, c.size()), c);
}

TEST(Ac21Codec, match_encodings) {
  Bytes out;
  encode_match_ac21(out, 300, 1, true);
  EXPECT_EQ(out, (Bytes{0x2C, 0x00, 0x00, 0x05, 0x00}));
  out.clear();
  encode_match_ac21(out, 30, 40, false);
  EXPECT_EQ(out, (Bytes{0x26, 0x28, 0x00, 0x18}));
  out.clear();
  encode_match_ac21(out, 30, 40, true);
  EXPECT_EQ(out, (Bytes{0x0B, 0x27, 0x00}));
}

TEST(Ac21Codec, literal_run_opcodes) {
  struct Case {
    std::size_t length;
    Bytes head;
  };
  const Case cases[] = {{277, {0x0F, 0xFE}}, {278, {0x0F, 0xFF, 0x00, 0x00}},
                        {278 + 0xFFFF, {0x0F, 0xFF, 0xFF, 0xFF, 0x00, 0x00}}};
  for (const auto& c : cases) {
    // Bytes without any repeat of three: one literal run.
    Bytes data(c.length);
    std::uint32_t state = 12345;
    for (auto& b : data) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 16);
    const Bytes packed = compress_ac21(data);
    if (packed.size() == data.size() + c.head.size()) {
      EXPECT_EQ(Bytes(packed.begin(), packed.begin() + c.head.size()), c.head) << c.length;
    }
    EXPECT_EQ(ac21_decode(packed, data.size()), data) << c.length;
  }
}

TEST(Ac21Codec, decoder_edges) {
  // A leading 0x20-0x2F skips its match and takes the low bits of its third byte as a literal count.
  EXPECT_EQ(ac21_decode(Bytes{0x2A, 0, 0, 0x05, 10, 11, 12, 13, 14}, 5), (Bytes{14, 10, 11, 12, 13}));
  // A match reaching before the output start leaves zeros and still advances.
  EXPECT_EQ(ac21_decode(Bytes{0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x30, 0xF8, 0x00, 9, 9, 9, 9, 9, 9, 9, 9}, 14),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9, 9, 9}));
  // A literal run longer than the source is cut; nothing is read past it.
  EXPECT_EQ(ac21_decode(Bytes{0x0F, 0xFF, 0xFF, 0xFF}, 4), Bytes(4, 0));
  Bytes tiny(3, 0);
  decompress_ac21(Bytes{0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0, 14, tiny);
}

}  // namespace
}  // namespace zaruziru
