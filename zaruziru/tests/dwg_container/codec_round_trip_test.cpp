// Both compressors against their decoders over random, low-entropy and far-matching data.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "zaruziru/io/dwg/codec/compression.hpp"
#include "zaruziru/io/dwg/codec/compressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Failure messages print the shape as its number in this order, so 0 is Random and 4 is FarRepeat.
enum class Shape { Random, FewSymbols, Runs, Text, FarRepeat };

// The same shape, size and seed give the same bytes on every run, because the standard fixes the
// output of mt19937. A failing case can be repeated from its place in the table.
Bytes make_data(Shape shape, std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes data(size);
  switch (shape) {
    case Shape::Random:
      for (auto& b : data) b = static_cast<std::uint8_t>(rng());
      break;
    case Shape::FewSymbols:
      for (auto& b : data) b = static_cast<std::uint8_t>(rng() % 3);
      break;
    case Shape::Runs:
      for (std::size_t i = 0; i < size;) {
        const std::uint8_t v = static_cast<std::uint8_t>(rng());
        // Runs are 1 to 700 bytes long, and the check on i cuts the last one so that the data ends
        // exactly at size.
        for (std::size_t n = 1 + rng() % 700; n > 0 && i < size; --n) data[i++] = v;
      }
      break;
    case Shape::Text: {
      static const char* words[] = {"LINE ", "CIRCLE ", "AcDbEntity ", "0\n", "10\n1.5\n", "layer "};
      for (std::size_t i = 0; i < size;) {
        for (const char* w = words[rng() % 6]; *w && i < size; ++w) data[i++] = static_cast<std::uint8_t>(*w);
      }
      break;
    }
    case Shape::FarRepeat: {
      // A random block repeated at distances beyond 0x4000 (and beyond 0x8000), with noise between.
      Bytes block(600);
      for (auto& b : block) b = static_cast<std::uint8_t>(rng());
      for (auto& b : data) b = static_cast<std::uint8_t>(rng());
      // Seen from the copy at 0x9100, the earlier ones lie 0x4900 and 0x9100 back, while the copy
      // at 0xB000 has one only 0x1F00 back. A copy that would not fit whole is left out; 0xC000
      // bytes hold all four.
      for (std::size_t at : {std::size_t{0}, std::size_t{0x4800}, std::size_t{0x9100}, std::size_t{0xB000}})
        if (at + block.size() <= size) std::copy(block.begin(), block.end(), data.begin() + at);
      break;
    }
  }
  return data;
}

struct Case {
  Shape shape;
  std::size_t size;
};

// The round trips count their seeds up along this table, so a case put in the middle changes the
// data of those after it.
const Case kCases[] = {
    {Shape::Random, 4},        {Shape::Random, 25},       {Shape::Random, 5000},   {Shape::Random, 0x7400},
    {Shape::FewSymbols, 0x7400}, {Shape::Runs, 0x7400},   {Shape::Runs, 70000},    {Shape::Text, 100000},
    {Shape::FarRepeat, 0xC000}, {Shape::FewSymbols, 33},  {Shape::Text, 9},        {Shape::Runs, 300000},
};

TEST(CodecRoundTrip, ac18_gives_back_every_shape) {
  Ac18Compressor compressor;
  std::uint32_t seed = 1;
  for (const auto& c : kCases) {
    const Bytes data = make_data(c.shape, c.size, seed++);
    const Bytes packed = compress_ac18(compressor, data, 0, data.size());
    ASSERT_EQ(decompress_ac18(packed, data.size()), data) << static_cast<int>(c.shape) << " " << c.size;
  }
}

// A compressor used again, as each thread keeps one, writes what a new one writes: the slots an
// earlier input filled count as empty.
TEST(CodecRoundTrip, ac18_compressor_used_again_writes_what_a_new_one_writes) {
  // This one goes through the whole table, so small inputs follow large ones: 33 bytes come right
  // after 0xC000.
  Ac18Compressor kept;
  std::uint32_t seed = 40;
  for (const auto& c : kCases) {
    const Bytes data = make_data(c.shape, c.size, seed++);
    Ac18Compressor fresh;
    EXPECT_EQ(compress_ac18(kept, data, 0, data.size()), compress_ac18(fresh, data, 0, data.size()))
        << static_cast<int>(c.shape) << " " << c.size;
  }
}

TEST(CodecRoundTrip, ac18_uses_far_distances) {
  const Bytes data = make_data(Shape::FarRepeat, 0xC000, 7);
  Ac18Compressor compressor;
  // The noise hardly compresses, so the gain must come from the three repeats, 1800 bytes in all.
  // The bound asks for 1200 of them after allowing 768 bytes of overhead.
  const Bytes packed = compress_ac18(compressor, data, 0, data.size());
  // The repeats beyond 0x4000 are found: the stream is shorter than the data by about their size.
  EXPECT_LT(packed.size() + 1200, data.size() + data.size() / 64);
  bool far_form = false;
  for (std::size_t i = 0; i + 1 < packed.size(); ++i) far_form = far_form || packed[i] == 0x10 || packed[i] == 0x18;
  EXPECT_TRUE(far_form);
  EXPECT_EQ(decompress_ac18(packed, data.size()), data);
}

TEST(CodecRoundTrip, ac18_compresses_a_slice) {
  const Bytes data = make_data(Shape::Text, 5000, 3);
  Ac18Compressor compressor;
  // Start and length, so bytes 1000 to 2999. The decoder begins with no output, so the stream must
  // not depend on bytes before the slice.
  const Bytes packed = compress_ac18(compressor, data, 1000, 2000);
  EXPECT_EQ(decompress_ac18(packed, 2000), Bytes(data.begin() + 1000, data.begin() + 3000));
}

TEST(CodecRoundTrip, ac21_gives_back_every_shape) {
  std::uint32_t seed = 100;
  for (const auto& c : kCases) {
    const Bytes data = make_data(c.shape, c.size, seed++);
    const Bytes packed = compress_ac21(data);
    // The output is read from a buffer the caller sizes; the 64 spare bytes are cut off before the
    // comparison.
    Bytes out(data.size() + 64, 0);
    decompress_ac21(packed, 0, packed.size(), out);
    out.resize(data.size());
    ASSERT_EQ(out, data) << static_cast<int>(c.shape) << " " << c.size;
    // A stream of literals alone would also pass the round trip; this asks for real matches, as
    // 70000 bytes must pack below 17500.
    if (c.shape == Shape::Runs) { EXPECT_LT(packed.size(), data.size() / 4); }
  }
}

}  // namespace
}  // namespace zaruziru
