// dwg_bit_reader_bench [benchmark flags]
//
// The DWG bit-stream primitives (bits, BS, BL, BD, MC in the object map, handle references, texts)
// over generated streams of mixed forms, and records framed with their common data per second on
// the AC1015 benchmark drawing that another program wrote (its sections lie uncompressed in the file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../zaruziru/tests/support/bit_packer.hpp"
#include "../zaruziru/tests/support/dwg_sections.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace {

using zaruziru::BitReader;
using zaruziru::CadVersion;
using zaruziru::testing_support::BitPacker;

// Writer and reader loops share this count, so a pass reads exactly as many values as the stream
// holds.
constexpr int kValues = 1 << 16;

// A stream of kValues values written by `write`, each after a random number of leading bits so that
// every bit offset occurs.
template <class Write>
std::vector<std::uint8_t> mixed_stream(Write write) {
  // The fixed seed gives the same stream on every run, which keeps timings comparable.
  std::mt19937 random(7);
  BitPacker b;
  for (int i = 0; i < kValues; ++i) write(b, random);
  // 64 zero bits follow the last value, so the final reads do not end at the edge of the buffer.
  b.bits(0, 64);
  return b.bytes;
}

// `read` must consume exactly the bits that `write` put down for one value, and `version` must
// match the form written; otherwise every later read starts at a wrong bit.
template <class Read>
void run(benchmark::State& state, const std::vector<std::uint8_t>& bytes, CadVersion version, Read read) {
  for (auto _ : state) {
    // A new reader for each pass starts again at the first bit.
    BitReader r(bytes, version);
    for (int i = 0; i < kValues; ++i) benchmark::DoNotOptimize(read(r));
  }
  state.SetItemsProcessed(state.iterations() * kValues);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_Bit(benchmark::State& state) {
  // One-bit values reach every bit offset by themselves, so no leading bit is added here.
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) { b.bit(r() & 1); });
  run(state, bytes, CadVersion::AC1018, [](BitReader& r) { return r.read_bit(); });
}
BENCHMARK(BM_Bit);

void BM_BitShort(benchmark::State& state) {
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) {
    // One value for each BS form: 0 and 256 are a two-bit code alone, 17 adds one byte and 0x1234
    // adds two. With the leading bit that makes 3, 3, 11 and 19 bits.
    const std::uint16_t choices[] = {0, 256, 17, 0x1234};
    b.bits(r() & 1, 1).bs(choices[r() % 4]);
  });
  run(state, bytes, CadVersion::AC1018, [](BitReader& r) { return r.read_bit() + r.read_bit_short(); });
}
BENCHMARK(BM_BitShort);

void BM_BitLong(benchmark::State& state) {
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) {
    // 0 is a code alone and 200 fits the one-byte form; 70,000 and the negative -5 need all 32
    // bits.
    const std::int32_t choices[] = {0, 200, 70'000, -5};
    b.bits(r() & 1, 1).bl(choices[r() % 4]);
  });
  run(state, bytes, CadVersion::AC1018, [](BitReader& r) { return r.read_bit() + r.read_bit_long(); });
}
BENCHMARK(BM_BitLong);

void BM_BitDouble(benchmark::State& state) {
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) {
    // 0.0 and 1.0 are codes alone, while the other two carry eight raw bytes.
    const double choices[] = {0.0, 1.0, 12.5, -3.25e7};
    b.bits(r() & 1, 1).bd(choices[r() % 4]);
  });
  run(state, bytes, CadVersion::AC1018, [](BitReader& r) { return r.read_bit() + r.read_bit_double(); });
}
BENCHMARK(BM_BitDouble);

void BM_HandleReference(benchmark::State& state) {
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) {
    const std::uint8_t codes[] = {5, 4, 6, 8, 10, 12, 3};
    const std::uint8_t code = codes[r() % 7];
    b.bits(r() & 1, 1);
    // Codes 6 and 8 mean the base handle plus or minus one and have no offset bytes, so the whole
    // reference is one byte: the code in the high nibble and a zero count, such as 0x60.
    if (code == 6 || code == 8) b.byte(static_cast<std::uint8_t>(code << 4));
    else b.handle(code, r() % 0x100000);
  });
  run(state, bytes, CadVersion::AC1018, [](BitReader& r) {
    // The base for relative codes: code 6 gives 0x4001 and code 8 gives 0x3FFF.
    return r.read_bit() + r.read_handle_reference(zaruziru::Handle{0x4000}).handle.value;
  });
}
BENCHMARK(BM_HandleReference);

void BM_TextCodePage(benchmark::State& state) {
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) { b.bits(r() & 1, 1).tv("Layer-12 wall"); });
  run(state, bytes, CadVersion::AC1018, [](BitReader& r) { return r.read_bit() + r.read_text().size(); });
}
BENCHMARK(BM_TextCodePage);

void BM_TextUtf16(benchmark::State& state) {
  const auto bytes = mixed_stream([](BitPacker& b, std::mt19937& r) { b.bits(r() & 1, 1).tu("Layer-12 wall"); });
  // The same read_text call as in the code page benchmark; the version given to the reader selects
  // 16-bit characters.
  run(state, bytes, CadVersion::AC1024, [](BitReader& r) { return r.read_bit() + r.read_text().size(); });
}
BENCHMARK(BM_TextUtf16);

// MC and UMC: an object map of kValues entries in pages of about 2 KiB.
void BM_ObjectMap(benchmark::State& state) {
  std::vector<std::uint8_t> section;
  std::mt19937 random(11);
  int written = 0;
  while (written < kValues) {
    std::vector<std::uint8_t> page;
    while (page.size() < 2000 && written < kValues) {
      // A delta of at least 1 keeps handles strictly rising within a page.
      std::uint32_t handle_delta = 1 + random() % 300;
      std::int32_t offset_delta = static_cast<std::int32_t>(random() % 5000) - 200;
      // Low seven bits go first, and 0x80 marks that more follow: 300 becomes 0xAC 0x02.
      do {
        page.push_back(static_cast<std::uint8_t>((handle_delta & 0x7F) | (handle_delta > 0x7F ? 0x80 : 0)));
        handle_delta >>= 7;
      } while (handle_delta != 0);
      std::uint32_t magnitude = static_cast<std::uint32_t>(std::abs(offset_delta));
      // The last byte gives bit 0x40 to the sign, leaving six bits for the value, hence the limit
      // 0x3F. For example, -200 becomes 0xC8 0x41.
      while (magnitude > 0x3F) {
        page.push_back(static_cast<std::uint8_t>((magnitude & 0x7F) | 0x80));
        magnitude >>= 7;
      }
      page.push_back(static_cast<std::uint8_t>(magnitude | (offset_delta < 0 ? 0x40 : 0)));
      ++written;
    }
    // The size is stored high byte first and counts its own two bytes, but not the two zero bytes
    // after the data, where the checksum has its place.
    const std::size_t n = page.size() + 2;
    section.push_back(static_cast<std::uint8_t>(n >> 8));
    section.push_back(static_cast<std::uint8_t>(n));
    section.insert(section.end(), page.begin(), page.end());
    section.push_back(0);
    section.push_back(0);
  }
  for (auto _ : state) benchmark::DoNotOptimize(zaruziru::read_object_map(section).size());
  state.SetItemsProcessed(state.iterations() * kValues);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(section.size()));
}
BENCHMARK(BM_ObjectMap);

// Numbers from 500 up are looked up in the drawing's classes; one that no class has counts as an
// object.
bool is_entity_type(std::uint16_t type, const zaruziru::DxfClassList& classes) {
  if (type >= 500) {
    for (const auto& c : classes)
      if (static_cast<std::uint16_t>(c.class_number) == type) return c.is_an_entity;
    return false;
  }
  // The gaps are non-graphical types, such as 42, the dictionary.
  return (type >= 1 && type <= 41) || (type >= 43 && type <= 47) || type == 74 || type == 77 || type == 78 ||
         type == 498;
}

// Frames every record of the drawing and reads its common entity or object data, in handle order.
void BM_RecordsWithCommonData(benchmark::State& state) {
  const auto path = zaruziru::test_support::testdata() / "bench" / "mixed-100k-r2000.dwg";
  auto sections = zaruziru::test_support::legacy_dwg_sections(path);
  if (!sections) {
    state.SkipWithError("cannot read the benchmark drawing");
    return;
  }
  auto classes = zaruziru::read_classes_section(sections->classes, sections->version, sections->maintenance_version,
                                                sections->encoding());
  zaruziru::ObjectsSection section{sections->objects, zaruziru::read_object_map(sections->handles),
                                   sections->encoding(), sections->version};
  std::vector<std::pair<zaruziru::Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  // Sorted before `entity` is filled, because both vectors are later read by the same index.
  std::sort(records.begin(), records.end());
  // Decided ahead of the timed loop to keep the class search out of the measurement. A record
  // whose type cannot be read, or any record when the classes failed to read, is treated as an
  // object.
  std::vector<bool> entity;
  for (const auto& [handle, offset] : records) {
    auto type = zaruziru::peek_record_type(section, offset);
    entity.push_back(type && classes && is_entity_type(*type, *classes));
  }
  std::size_t failed = 0;
  for (auto _ : state) {
    // Reset in each pass, so the counter reports one pass and not the sum of all.
    failed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      auto frame = zaruziru::DwgObjectReader::read_record_frame(section, records[i].second);
      if (!frame) {
        ++failed;
        continue;
      }
      if (entity[i]) benchmark::DoNotOptimize(frame->reader.read_common_entity_data(section, frame->type_code).layer);
      else benchmark::DoNotOptimize(frame->reader.read_common_object_data(section, frame->type_code).owner);
    }
  }
  // Records that could not be framed are counted as items too; `unframed` tells how many there
  // were.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["unframed"] = static_cast<double>(failed);
}
BENCHMARK(BM_RecordsWithCommonData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
