// Fuzzes the decoders of DWG table entries and non-graphical objects: styles, symbol-table records,
// dictionaries and the small objects.
// Byte 0 picks the kind (byte % kinds) and the version (byte / kinds). From AC1024 the next two
// bytes give the handle-stream size in bits (little-endian). The rest is one object record after its
// size prefix, which the target writes; the record is framed and read through its common object
// data, whatever type code it holds, then decoded as the chosen kind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "../tests/dwg_tables_objects/decode_by_kind.hpp"
#include "dwg_fuzz_input.hpp"

namespace {

using namespace zaruziru;
namespace k = dwg::object_kind;

using fuzzing::kVersions;

// Styles, then tables, then dictionaries and small objects. AC1032 reaches only the first 18
// (MLINESTYLE is the kind whose layout it changes).
constexpr dwg::ObjectKind kKinds[] = {
    k::kMLineStyle, k::kTableStyle, k::kMLeaderStyle, k::kVisualStyle, k::kMaterial,
    k::kBlockControl, k::kBlockHeader, k::kLayer, k::kStyle, k::kLtype, k::kView, k::kUcs, k::kVport, k::kAppid,
    k::kDimstyle, k::kVpEntHdrControl, k::kVpEntHdr,
    k::kDictionary, k::kDictionaryWithDefault, k::kDictionaryVar, k::kXRecord, k::kGroup, k::kScale, k::kDbColor,
    k::kSortEntsTable, k::kPlotSettings, k::kLayout, k::kGeoData, k::kSpatialFilter, k::kImageDef,
    k::kRasterVariables, k::kBlockVisibilityParameter, k::kFieldList, k::kField,
};
constexpr std::size_t kKindCount = std::size(kKinds);

void put_modular(std::vector<std::uint8_t>& out, std::uint64_t v, unsigned bits_per_unit) {
  const std::uint64_t mask = (std::uint64_t{1} << bits_per_unit) - 1;
  do {
    std::uint64_t unit = v & mask;
    v >>= bits_per_unit;
    if (v != 0) unit |= std::uint64_t{1} << bits_per_unit;
    out.push_back(static_cast<std::uint8_t>(unit));
    if (bits_per_unit == 15) out.push_back(static_cast<std::uint8_t>(unit >> 8));
  } while (v != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const dwg::ObjectKind kind = kKinds[data[0] % kKindCount];
  const CadVersion version = kVersions[data[0] / kKindCount];
  std::size_t at = 1;
  std::uint64_t handle_bits = 0;
  if (version >= CadVersion::AC1024) {
    if (size < 3) return 0;
    handle_bits = data[1] | (std::uint64_t{data[2]} << 8);
    at = 3;
  }
  const std::size_t record_size = size - at;
  std::vector<std::uint8_t> bytes;
  put_modular(bytes, record_size, 15);
  if (version >= CadVersion::AC1024) put_modular(bytes, handle_bits, 7);
  bytes.insert(bytes.end(), data + at, data + size);

  ObjectsSection section;
  section.data =
      std::make_shared<const std::vector<std::uint8_t>>(fuzzing::with_record_check(std::move(bytes), version));
  section.version = version;
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  if (!frame) __builtin_trap();  // the size prefix always fits
  DwgObjectReader& r = frame->reader;
  r.read_common_object_data(section, kind);
  testing_support::decode_table_or_object(r, kind);
  (void)r.ran_over();
  return 0;
}
