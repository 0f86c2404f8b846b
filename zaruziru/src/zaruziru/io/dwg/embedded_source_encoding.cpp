/*
 * Turns the entity that a surface source keeps into DWG bits ready for a save. A decoded entity of
 * one of the nine kinds the switch lists is encoded anew; without a decoded entity, kept bytes
 * travel as a Raw entity under their own type code and bit count. Another kind yields no bits,
 * only a pointer into the source, which must therefore outlive the result. Fresh bits that equal
 * those once read give way to the read bytes, so the padding of the last byte survives a round
 * trip.
 */
#include "zaruziru/io/dwg/embedded_source_encoding.hpp"

#include <algorithm>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"

namespace zaruziru {

namespace {

// The entity in the form the DWG embedding encodes; nothing for a kind it cannot hold.
std::optional<dwg::EmbeddedEntity> embedded_form(const AnyEntity& e) {
  switch (e.kind()) {
    case EntityKind::Point: return dwg::EmbeddedEntity{*e.get_if<Point>()};
    case EntityKind::Line: return dwg::EmbeddedEntity{*e.get_if<Line>()};
    case EntityKind::Arc: return dwg::EmbeddedEntity{*e.get_if<Arc>()};
    case EntityKind::Circle: return dwg::EmbeddedEntity{*e.get_if<Circle>()};
    case EntityKind::Ellipse: return dwg::EmbeddedEntity{*e.get_if<Ellipse>()};
    case EntityKind::Spline: return dwg::EmbeddedEntity{*e.get_if<Spline>()};
    case EntityKind::LwPolyline: return dwg::EmbeddedEntity{*e.get_if<LwPolyline>()};
    case EntityKind::Ray: return dwg::EmbeddedEntity{*e.get_if<Ray>()};
    case EntityKind::XLine: return dwg::EmbeddedEntity{*e.get_if<XLine>()};
    default: return std::nullopt;
  }
}

// The bits as read hold the encoded entity: as many bytes, the same bits up to the encoded count.
bool encodes_as_read(const dwg::EncodedEmbeddedEntity& encoded, const std::vector<std::uint8_t>& as_read) {
  // Equal sizes keep the comparisons below inside both vectors.
  if (as_read.empty() || as_read.size() != encoded.bytes.size()) return false;
  const std::size_t whole = static_cast<std::size_t>(encoded.bit_count / 8);
  if (!std::equal(as_read.begin(), as_read.begin() + static_cast<std::ptrdiff_t>(whole), encoded.bytes.begin()))
    return false;
  const unsigned rest = static_cast<unsigned>(encoded.bit_count % 8);
  if (rest == 0) return true;
  // For 13 bits, whole is 1, rest is 5 and the mask is 0xF8: the top five bits of the second byte
  // count, its three padding bits do not.
  const auto mask = static_cast<std::uint8_t>(0xFFu << (8 - rest));
  return (as_read[whole] & mask) == (encoded.bytes[whole] & mask);
}

}  // namespace

EmbeddedSourceEncoding encode_embedded_source(const SurfaceSource& source, std::uint8_t generation, CadVersion version) {
  EmbeddedSourceEncoding out;
  std::optional<dwg::EmbeddedEntity> entity;
  if (const AnyEntity* e = source.entity.get()) {
    entity = embedded_form(*e);
    if (!entity) out.unsupported = e;
  } else if (!source.bytes.empty()) {
    entity = dwg::RawEmbeddedEntity{source.object_type, source.bit_count, source.bytes};
  }
  if (entity) out.encoded = dwg::write_embedded_entity(*entity, generation, version);
  if (out.encoded && source.entity && encodes_as_read(*out.encoded, source.bytes_as_read))
    out.encoded->bytes = source.bytes_as_read;
  return out;
}

}  // namespace zaruziru
