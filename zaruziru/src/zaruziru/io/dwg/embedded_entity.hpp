#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

// Entities stored as DWG bits inside other data: the profile and path entities of surfaces, the
// entities kept by dynamic-block and solid-history objects, and the same bits carried in DXF binary
// chunks, and the DWG object writer writes it back into records. The encoded form is the body of the
// entity's own DWG record (what follows the common entity data) without frame, common data, handles
// or texts; a LINE body is its start, end and normal as full points, a CIRCLE or ARC body its
// centre, radius and normal as full values (neither holds a thickness), LWPOLYLINE points are always
// raw doubles, and an ELLIPSE gives its normal before its major axis. The type code travels beside
// the bits.
//
// The types live in their own namespace because the entity model's `EmbeddedEntity` is the holder
// that records keep; this one is the decoded value of the DWG form, Raw included.
namespace zaruziru {
class BitWriter;
}

namespace zaruziru::dwg {

// An entity of a type code the embedded form does not decode, kept as it came.
struct RawEmbeddedEntity {
  std::uint32_t type_code = 0;
  std::uint32_t bit_count = 0;
  std::vector<std::uint8_t> bytes;

  bool operator==(const RawEmbeddedEntity&) const = default;
};

// The decoded entity, in the fixed variant order Point, Line, Arc, Circle, Ellipse, Spline,
// LwPolyline, Ray, XLine, Raw. Decoded entities carry the default common data.
using EmbeddedEntity = std::variant<Point, Line, Arc, Circle, Ellipse, Spline, LwPolyline, Ray, XLine, RawEmbeddedEntity>;

// The DWG type code of the entity (a Raw entity's own code).
std::uint32_t embedded_type_code(const EmbeddedEntity& entity);

// The decoded entity as a document entity; nothing for a Raw entity.
EntityPtr embedded_entity_pointer(EmbeddedEntity entity);

// Decodes an embedded entity from its type code, bit count and bytes. Nothing when the type code
// or the bit count is 0. Only the first (bit count + 7) / 8 bytes are used; bytes missing from
// them read as zero bits. `family` is the version family (0 AC1012/AC1014 ... 4 AC1024 and later)
// that goes with `version`. Never fails.
std::optional<EmbeddedEntity> read_embedded_entity(std::uint32_t type_code, std::uint32_t bit_count,
                                                   std::span<const std::uint8_t> bytes, std::uint8_t family,
                                                   CadVersion version);

// Takes `bit_count` bits from a record's data stream and packs them into bytes (first bit into the
// top bit of the first byte, the last byte padded with zero bits). Bits that lie beyond the record
// are not stored (they would read as zeros anyway), so a bit count larger than the record allocates
// nothing beyond it.
std::vector<std::uint8_t> take_embedded_bits(DwgObjectReader& record, std::uint32_t bit_count);

// An entity in its embedded form: the bytes (the last one padded with zero bits), the exact number
// of bits and the DWG type code.
struct EncodedEmbeddedEntity {
  std::vector<std::uint8_t> bytes;
  std::uint64_t bit_count = 0;
  std::uint32_t type_code = 0;

  bool operator==(const EncodedEmbeddedEntity&) const = default;
};

// Encodes an entity in the embedded form of the version family and version; reading the result back
// with the same family and version gives the entity again (a Ray or XLine direction of unit length,
// the clamped uniform knots of a control-point spline without knots, the control-point form of a
// fit-point spline whose knot parameter is 15 from AC1027, and LwPolyline vertex ids only in family
// 4). A Raw entity comes back byte for byte. Never fails.
EncodedEmbeddedEntity write_embedded_entity(const EmbeddedEntity& entity, std::uint8_t family, CadVersion version);

// The body of a SPLINE record (the same in the record and in the embedded form): its scenario, from
// AC1027 its flags and knot parameter, the degree, then the control-point or the fit-point data.
void write_spline_body(BitWriter& w, const Spline& spline, CadVersion version);

}  // namespace zaruziru::dwg
