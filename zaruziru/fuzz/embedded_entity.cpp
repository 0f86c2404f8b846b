// Fuzzes the embedded-entity decoder, directly and through a record stream at a bit offset.
// Input: a type selector byte, a version byte (bit 7: read through a record stream, bits 4-6: the
// bit offset there), a little-endian 32-bit bit count, then the entity bits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zaruziru/io/dwg/embedded_entity.hpp"
#include "dwg_fuzz_input.hpp"

namespace {

using namespace zaruziru;

// Type 0 is here on purpose: check() expects it to yield no entity, whatever the bits hold.
constexpr std::uint32_t kTypes[] = {27, 19, 17, 18, 35, 36, 77, 40, 41, 1, 0, 500};
using fuzzing::kVersions;

// Holds the decoder to its contract: no entity when the type or the bit count is zero, otherwise
// an entity that reports the requested type, even when the body is too short or the type has no
// decoder and the bits stay raw.
void check(const std::optional<dwg::EmbeddedEntity>& entity, std::uint32_t type, std::uint32_t bits) {
  if (type == 0 || bits == 0) {
    if (entity) __builtin_trap();
    return;
  }
  if (!entity) __builtin_trap();
  if (dwg::embedded_type_code(*entity) != type) __builtin_trap();
  if (const auto* raw = std::get_if<dwg::RawEmbeddedEntity>(&*entity)) {
    // The raw form keeps the requested bit count but may hold fewer bytes, since the body can end
    // early: 100 bits allow up to 13 bytes, and a 6-byte body cannot fill them.
    if (raw->bit_count != bits || raw->bytes.size() > (std::uint64_t{bits} + 7) / 8) __builtin_trap();
  }
  if (const auto* ray = std::get_if<Ray>(&*entity)) {
    double len2 = ray->direction.length_squared();
    // A direction must come out with unit length; zero and non-finite vectors are exempt because
    // they cannot be normalised.
    if (std::isfinite(len2) && len2 != 0.0 && std::abs(len2 - 1.0) > 1e-9) __builtin_trap();
  }
  if (const auto* spline = std::get_if<Spline>(&*entity)) {
    if (spline->knots.size() > 100'000 || spline->control_points.size() > 100'000 ||
        spline->fit_points.size() > 100'000)
      __builtin_trap();
  }
  if (const auto* polyline = std::get_if<LwPolyline>(&*entity)) {
    if (polyline->vertices.size() > 100'000) __builtin_trap();
  }
  // A decoded entity must also be reachable through embedded_entity_pointer, so an alternative
  // added to the variant needs its case there.
  if (entity->index() != std::variant_npos && !std::holds_alternative<dwg::RawEmbeddedEntity>(*entity)) {
    if (!dwg::embedded_entity_pointer(*entity)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::uint32_t type = kTypes[data[0] % std::size(kTypes)];
  CadVersion version = kVersions[data[1] & 7];
  std::uint8_t family = version_family(version);
  // The bytes are widened before the shift, as a promoted int would lose its sign bit at 24. Bytes
  // 01 02 00 00 give 0x0201, 513 bits.
  std::uint32_t bits = static_cast<std::uint32_t>(data[2]) | static_cast<std::uint32_t>(data[3]) << 8 |
                       static_cast<std::uint32_t>(data[4]) << 16 | static_cast<std::uint32_t>(data[5]) << 24;
  std::span<const std::uint8_t> body(data + 6, size - 6);
  if ((data[1] & 0x80) == 0) {
    check(dwg::read_embedded_entity(type, bits, body, family, version), type, bits);
    return 0;
  }
  auto record = DwgObjectReader::data_only(BitReader(std::vector<std::uint8_t>(body.begin(), body.end()), version));
  // Starting 0 to 7 bits in makes take_embedded_bits work across byte boundaries: a second byte of
  // 0xB0 gives 11 & 7 = 3.
  record.data.set_position((data[1] >> 4) & 7);
  const std::vector<std::uint8_t> taken = dwg::take_embedded_bits(record, bits);
  // The check uses the requested count, even if the record had fewer bits left after the offset.
  check(dwg::read_embedded_entity(type, bits, taken, family, version), type, bits);
  return 0;
}
