/*
 * Decodes entities stored as bodies inside another record. One entry point takes a body as a run
 * of bits and another as whole bytes; both copy it out of the outer reader and pass it to
 * `read_embedded_entity`. That function keeps unknown types as raw bytes and gives known ones a
 * BitReader of their own, so reading a body cannot move the outer reader. The body readers take
 * fields strictly in stored order. Two further functions map an entity back to its type code or
 * move it into a shared pointer.
 */
#include "io/dwg/embedded_entity.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace zaruziru::dwg {

namespace {

// Counts of spline and lightweight-polyline bodies never exceed this, whatever the bits say.
constexpr std::int32_t kMaxBodyCount = 100'000;

// Bounds loops and reservations driven by counts from the file: -5 becomes 0 and 2,000,000 becomes
// 100,000.
std::size_t clamped_count(std::int32_t value) {
  return static_cast<std::size_t>(std::clamp(value, std::int32_t{0}, kMaxBodyCount));
}

Point read_point_body(BitReader& r) {
  Point p;
  p.location = r.read_point3();
  // The reader picks the form by version: from AC1015 thickness and normal each begin with a bit
  // that can stand for the default.
  p.thickness = r.read_thickness();
  p.normal = r.read_extrusion();
  p.x_axis_angle = r.read_bit_double();
  return p;
}

// The AC1012/AC1014 form in every version: two full points.
Line read_line_body(BitReader& r) {
  Line l;
  l.start = r.read_point3();
  l.end = r.read_point3();
  l.thickness = r.read_thickness();
  l.normal = r.read_extrusion();
  return l;
}

// CIRCLE, and the start of ARC: centre, radius, thickness and normal.
template <class T>
T read_round_body(BitReader& r) {
  T c;
  c.center = r.read_point3();
  c.radius = r.read_bit_double();
  c.thickness = r.read_thickness();
  c.normal = r.read_extrusion();
  return c;
}

// The two angles follow the complete circle body, so the shared part must be read first.
Arc read_arc_body(BitReader& r) {
  Arc a = read_round_body<Arc>(r);
  a.start_angle = r.read_bit_double();
  a.end_angle = r.read_bit_double();
  return a;
}

// Unlike the ELLIPSE record, whose major axis precedes the normal, the embedded ellipse carries
// the normal first: surfaces saved by other programs hold (0, 0, 1) in the second triple and the
// major axis of the source ellipse in the third.
Ellipse read_ellipse_body(BitReader& r) {
  Ellipse e;
  e.center = r.read_point3();
  // Read as three plain doubles: the normal has no one-bit default here, unlike in the other
  // bodies.
  e.normal = r.read_point3();
  e.major_axis = r.read_point3();
  e.minor_axis_ratio = r.read_bit_double();
  e.start_parameter = r.read_bit_double();
  e.end_parameter = r.read_bit_double();
  return e;
}

Spline read_spline_body(BitReader& r, CadVersion version) {
  Spline s;
  // Read in every version to keep the position right, though from AC1027 the value is replaced
  // below.
  std::uint32_t scenario = r.read_bit_long();
  std::uint32_t flags = 0;
  std::uint32_t knot_parameter = 0;
  if (version >= CadVersion::AC1027) {
    flags = r.read_bit_long();
    knot_parameter = r.read_bit_long();
    // From AC1027 the flags and the knot parameter decide: flags 8 with parameter 0 gives 2, the
    // fit point form, while flags 8 with parameter 15 gives 1, the control point form.
    scenario = ((flags & 8u) != 0 && knot_parameter != 15) ? 2 : 1;
  }
  s.degree = r.read_bit_long_signed();
  s.dwg_spline_flags = flags;
  s.knot_parameterization = knot_parameter;
  s.further_flag = (flags & 2u) != 0;
  // Any scenario other than 1 takes the fit point branch.
  if (scenario == 1) {
    s.rational = r.read_bit();
    s.closed = r.read_bit();
    s.periodic = r.read_bit();
    s.knot_tolerance = r.read_bit_double();
    s.control_point_tolerance = r.read_bit_double();
    // Both counts and the weight bit come before the lists, since they settle how many values
    // follow and of what shape.
    std::size_t knot_count = clamped_count(r.read_bit_long_signed());
    std::size_t control_count = clamped_count(r.read_bit_long_signed());
    bool weighted = r.read_bit();
    s.knots.reserve(knot_count);
    for (std::size_t i = 0; i < knot_count; ++i) s.knots.push_back(r.read_bit_double());
    s.control_points.reserve(control_count);
    if (weighted) s.weights.reserve(control_count);
    // A weight directly follows its own point; the weights are not a separate list. Without the
    // bit `weights` stays empty.
    for (std::size_t i = 0; i < control_count; ++i) {
      s.control_points.push_back(r.read_point3());
      if (weighted) s.weights.push_back(r.read_bit_double());
    }
  } else {
    s.closed = (flags & 4u) != 0;
    s.fit_tolerance = r.read_bit_double();
    s.start_tangent = r.read_point3();
    s.end_tangent = r.read_point3();
    std::size_t fit_count = clamped_count(r.read_bit_long_signed());
    s.fit_points.reserve(fit_count);
    for (std::size_t i = 0; i < fit_count; ++i) s.fit_points.push_back(r.read_point3());
  }
  return s;
}

// The LWPOLYLINE body with raw points (every point two RD).
LwPolyline read_lwpolyline_body(BitReader& r) {
  LwPolyline p;
  std::uint16_t flags = r.read_bit_short();
  // Optional fields are present only when their flag is set, and they are stored in the order 4,
  // 8, 2, 1, not in the order of the bits.
  if (flags & 4u) p.constant_width = r.read_bit_double();
  if (flags & 8u) p.elevation = r.read_bit_double();
  if (flags & 2u) p.thickness = r.read_bit_double();
  if (flags & 1u) p.normal = r.read_point3();
  std::size_t point_count = clamped_count(r.read_bit_long_signed());
  // The counts present are all stored ahead of the first point, so they must be read before any
  // list.
  std::size_t bulge_count = (flags & 16u) ? clamped_count(r.read_bit_long_signed()) : 0;
  std::size_t id_count = (flags & 1024u) ? clamped_count(r.read_bit_long_signed()) : 0;
  std::size_t width_count = (flags & 32u) ? clamped_count(r.read_bit_long_signed()) : 0;
  p.vertices.resize(point_count);
  for (auto& v : p.vertices) {
    v.x = r.read_raw_double();
    v.y = r.read_raw_double();
  }
  for (std::size_t i = 0; i < std::min(bulge_count, point_count); ++i) p.vertices[i].bulge = r.read_bit_double();
  // Ids beyond the number of points are still read, because the widths come after them, and are
  // then dropped.
  for (std::size_t i = 0; i < id_count; ++i) {
    auto id = r.read_bit_long_signed();
    if (i < point_count) p.vertices[i].id = id;
  }
  for (std::size_t i = 0; i < std::min(width_count, point_count); ++i) {
    p.vertices[i].start_width = r.read_bit_double();
    p.vertices[i].end_width = r.read_bit_double();
  }
  // The closed flag is 512 and the linetype flag 256, so flags of 768 set both.
  p.closed = (flags & 512u) != 0;
  p.plinegen = (flags & 256u) != 0;
  return p;
}

template <class T>
T read_infinite_line_body(BitReader& r) {
  T line;
  line.base_point = r.read_point3();
  line.direction = r.read_point3().normalized_or_self();
  return line;
}

// The length is capped before the multiplication so that it cannot overflow. For 10 bytes at bit
// 75 the result is 5; at or past the end it is 0, where a plain unsigned subtraction would wrap.
std::size_t bits_left(const BitReader& data) {
  std::int64_t total = static_cast<std::int64_t>(std::min<std::uint64_t>(data.length(), INT64_MAX / 8)) * 8;
  std::int64_t position = data.position();
  return position < total ? static_cast<std::size_t>(total - position) : 0;
}

}  // namespace

std::uint32_t embedded_type_code(const EmbeddedEntity& entity) {
  // Indexed by the variant order; Raw keeps its own.
  static constexpr std::uint32_t kCodes[] = {kEmbeddedPoint,   kEmbeddedLine,       kEmbeddedArc, kEmbeddedCircle,
                                             kEmbeddedEllipse, kEmbeddedSpline,     kEmbeddedLwPolyline,
                                             kEmbeddedRay,     kEmbeddedXLine};
  // Raw must be answered before the lookup, as the table has no entry for it. A change to the
  // variant's order needs the same change in the table.
  if (const auto* raw = std::get_if<RawEmbeddedEntity>(&entity)) return raw->type_code;
  return kCodes[entity.index()];
}

// Consumes the entity. A raw body has no entity class to build, so the result is null and the
// caller must check it.
EntityPtr embedded_entity_pointer(EmbeddedEntity entity) {
  return std::visit(
      [](auto&& value) -> EntityPtr {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, RawEmbeddedEntity>) {
          return nullptr;
        } else {
          return std::make_shared<T>(std::move(value));
        }
      },
      std::move(entity));
}

std::optional<EmbeddedEntity> read_embedded_entity(std::uint32_t type_code, std::uint32_t bit_count,
                                                   std::span<const std::uint8_t> bytes, std::uint8_t /*family*/,
                                                   CadVersion version) {
  if (type_code == 0 || bit_count == 0) return std::nullopt;
  // Rounds up to whole bytes: 75 bits need 10. The sum is done in 64 bits because adding 7 to a
  // count near the 32-bit limit would wrap.
  std::size_t kept = static_cast<std::size_t>((std::uint64_t{bit_count} + 7) / 8);
  // Surplus bytes are cut off; if there are too few, the missing values later read as zeros.
  bytes = bytes.first(std::min(kept, bytes.size()));
  if (type_code != kEmbeddedPoint && type_code != kEmbeddedLine && type_code != kEmbeddedArc &&
      type_code != kEmbeddedCircle && type_code != kEmbeddedEllipse && type_code != kEmbeddedSpline &&
      type_code != kEmbeddedLwPolyline && type_code != kEmbeddedRay && type_code != kEmbeddedXLine) {
    // Keeps the declared bit count even when fewer bytes were available.
    return RawEmbeddedEntity{type_code, bit_count, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
  }
  // Only a data stream: no string or handle stream, and texts (none are read) would be windows-1252.
  BitReader r(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), version, TextEncoding::Windows1252);
  // The cases must cover the codes tested above: one added there but not here would fall to the
  // default and be read as an XLine.
  switch (type_code) {
    case kEmbeddedPoint: return read_point_body(r);
    case kEmbeddedLine: return read_line_body(r);
    case kEmbeddedArc: return read_arc_body(r);
    case kEmbeddedCircle: return read_round_body<Circle>(r);
    case kEmbeddedEllipse: return read_ellipse_body(r);
    case kEmbeddedSpline: return read_spline_body(r, version);
    case kEmbeddedLwPolyline: return read_lwpolyline_body(r);
    case kEmbeddedRay: return read_infinite_line_body<Ray>(r);
    default: return read_infinite_line_body<XLine>(r);
  }
}

std::optional<EmbeddedEntity> read_embedded_entity_bits(BitReader& data, std::uint32_t type_code,
                                                        std::uint32_t bit_count, std::uint8_t family,
                                                        CadVersion version) {
  // Bits beyond the record would read as zeros: they are consumed but not stored.
  std::size_t stored_bits = std::min<std::size_t>(bit_count, bits_left(data));
  // Packs the bits from the start of a byte, whatever the outer position. 75 stored bits take 10
  // bytes: 9 read whole, then 3 single bits, the last of them (bit 74) set in `packed[9]` with
  // mask 0x20.
  std::vector<std::uint8_t> packed((stored_bits + 7) / 8, 0);
  std::size_t whole_bytes = stored_bits / 8;
  data.read_bytes(std::span<std::uint8_t>(packed.data(), whole_bytes));
  for (std::size_t i = whole_bytes * 8; i < stored_bits; ++i)
    if (data.read_bit()) packed[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
  // Steps over the part that could not be stored, so the outer position ends where the declared
  // length says.
  if (stored_bits < bit_count) data.set_position(data.position() + static_cast<std::int64_t>(bit_count - stored_bits));
  return read_embedded_entity(type_code, bit_count, packed, family, version);
}

std::optional<EmbeddedEntity> read_embedded_entity_from_chunks(BitReader& data, std::uint32_t type_code,
                                                               std::uint32_t byte_count, std::uint8_t family,
                                                               CadVersion version) {
  // Can return fewer bytes than asked for when the data ends early.
  std::vector<std::uint8_t> bytes = data.read_byte_vector(byte_count);
  std::uint64_t bits = std::uint64_t{byte_count} * 8;
  // A byte count of 0x20000000 makes 2^32 bits, one more than the type holds, so it saturates
  // instead of becoming 0.
  auto bit_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(bits, std::numeric_limits<std::uint32_t>::max()));
  return read_embedded_entity(type_code, bit_count, bytes, family, version);
}

}  // namespace zaruziru::dwg
