/*
 * Converts the curves and points that another record holds as bit-coded bodies to typed entities
 * and back. On reading, take_embedded_bits lifts the bits out of the surrounding record, and
 * read_embedded_entity picks a body reader by type code. On writing, write_embedded_entity sends
 * the entity through write_body and returns bytes, bit count and type code together. A body
 * carries no field names or lengths, so each reader and its writer have to agree on the order of
 * the fields, and a change to one needs the same change to the other. A type without a reader
 * travels as RawEmbeddedEntity, with its bytes, bit count and code passed through as they are.
 */
#include "zaruziru/io/dwg/embedded_entity.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"

namespace zaruziru::dwg {

namespace {

// Counts of lightweight-polyline bodies never exceed this, whatever the bits say.
constexpr std::size_t kMaxBodyCount = 100'000;

// The smallest encodings of a listed value: BD, BL, two RD.
constexpr std::uint32_t kMinDoubleBits = 2;
constexpr std::uint32_t kMinLongBits = 2;
constexpr std::uint32_t kRawPointBits = 128;

// Thickness and normal go through their own codings here, matched by write_thickness and
// write_extrusion in write_body. The line and the round bodies hold the normal as a plain triple
// instead, so the two ways cannot be exchanged.
Point read_point_body(BitReader& r) {
  Point p;
  p.location = r.read_point3();
  p.thickness = r.read_thickness();
  p.normal = r.read_extrusion();
  p.x_axis_angle = r.read_bit_double();
  return p;
}

// Start, end and normal, three full points in every version; the form holds no thickness (the path
// lines of other programs' swept surfaces end with their normal, the rest of the last byte unused).
Line read_line_body(BitReader& r) {
  Line l;
  l.start = r.read_point3();
  l.end = r.read_point3();
  l.normal = r.read_point3();
  return l;
}

// CIRCLE, and the start of ARC: centre, radius and normal, three full values in every version; like
// the line, the form holds no thickness (the profile circles and arcs of other programs' revolved,
// extruded and swept surfaces end with their normal, the rest of the last byte unused).
template <class T>
T read_round_body(BitReader& r) {
  T c;
  c.center = r.read_point3();
  c.radius = r.read_bit_double();
  c.normal = r.read_point3();
  return c;
}

// The angles follow the complete round body, normal included, so the shared part can be read first
// by the same code as a circle.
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
  e.normal = r.read_point3();
  e.major_axis = r.read_point3();
  e.minor_axis_ratio = r.read_bit_double();
  e.start_parameter = r.read_bit_double();
  e.end_parameter = r.read_bit_double();
  return e;
}

// The LWPOLYLINE body with raw points (every point two RD).
LwPolyline read_lwpolyline_body(BitReader& r) {
  LwPolyline p;
  // The flags decide which fields are in the stream at all. The optional ones follow as width (4),
  // elevation (8), thickness (2), normal (1), which is not the order of the bits: flags of 10 mean
  // an elevation, then a thickness, while width and normal keep the defaults of LwPolyline.
  const std::uint16_t flags = r.read_bit_short();
  if (flags & 4u) p.constant_width = r.read_bit_double();
  if (flags & 8u) p.elevation = r.read_bit_double();
  if (flags & 2u) p.thickness = r.read_bit_double();
  if (flags & 1u) p.normal = r.read_point3();
  // All the counts stand together before the first array, in the order points, bulges, ids,
  // widths. A count whose flag is clear is not in the stream and is taken as zero.
  const std::int32_t points_claimed = r.read_bit_long_signed();
  const std::int32_t bulges_claimed = (flags & 16u) ? r.read_bit_long_signed() : 0;
  const std::int32_t ids_claimed = (flags & 1024u) ? r.read_bit_long_signed() : 0;
  const std::int32_t widths_claimed = (flags & 32u) ? r.read_bit_long_signed() : 0;
  std::vector<LwVertex> vertices(r.bounded_count(points_claimed, kMaxBodyCount, kRawPointBits));
  for (auto& v : vertices) {
    v.x = r.read_raw_double();
    v.y = r.read_raw_double();
  }
  // The later arrays are matched to the points by position, so the number of points really made,
  // not the number claimed, limits every index into vertices.
  const std::size_t point_count = vertices.size();
  const std::size_t bulge_count = r.bounded_count(bulges_claimed, kMaxBodyCount, kMinDoubleBits);
  for (std::size_t i = 0; i < std::min(bulge_count, point_count); ++i) vertices[i].bulge = r.read_bit_double();
  // Ids beyond the points are read and dropped; surplus bulges and widths are left unread.
  const std::size_t id_count = r.bounded_count(ids_claimed, kMaxBodyCount, kMinLongBits);
  // The widths begin after the last id, so the loop runs over the ids to their end even when there
  // are fewer points: with five ids and three points, the last two only move the reader on.
  for (std::size_t i = 0; i < id_count; ++i) {
    const std::int32_t id = r.read_bit_long_signed();
    if (i < point_count) vertices[i].id = id;
  }
  // One entry is a start and an end width, hence twice the smallest size of a double.
  const std::size_t width_count = r.bounded_count(widths_claimed, kMaxBodyCount, 2 * kMinDoubleBits);
  for (std::size_t i = 0; i < std::min(width_count, point_count); ++i) {
    vertices[i].start_width = r.read_bit_double();
    vertices[i].end_width = r.read_bit_double();
  }
  p.vertices.reserve(point_count);
  for (const LwVertex& v : vertices) p.vertices.push_back(v);
  // These two flags are values in themselves and have no field in the stream.
  p.closed = (flags & 512u) != 0;
  p.plinegen = (flags & 256u) != 0;
  return p;
}

// Serves both Ray and XLine. The direction is normalised on reading, so one stored as (0, 0, 2)
// comes out as (0, 0, 1); the writer puts out whatever direction the entity holds.
template <class T>
T read_infinite_line_body(BitReader& r) {
  T line;
  line.base_point = r.read_point3();
  line.direction = r.read_point3().normalized_or_self();
  return line;
}


// Counterpart of read_lwpolyline_body. The flags go out first, so every choice of what to write is
// made before any field is written, and a value left out is one the flags report as absent.
void write_lwpolyline_body(BitWriter& w, const LwPolyline& p) {
  const auto& v = p.vertices;
  // The arrays have no index of their own, so a single vertex with a bulge, a width or an id makes
  // the writer put out that array for all vertices, zeros included.
  const bool bulges = std::any_of(v.begin(), v.end(), [](const LwVertex& x) { return x.bulge != 0.0; });
  const bool widths =
      std::any_of(v.begin(), v.end(), [](const LwVertex& x) { return x.start_width != 0.0 || x.end_width != 0.0; });
  // Ids go out for the R2010 family alone; for any other family they are left out, with neither
  // flag nor count.
  const bool ids = w.family() == R2010 && std::any_of(v.begin(), v.end(), [](const LwVertex& x) { return x.id != 0; });
  std::uint16_t flags = 0;
  if (p.normal != Vector3{0, 0, 1}) flags |= 1;
  if (p.thickness != 0.0) flags |= 2;
  if (p.constant_width != 0.0) flags |= 4;
  if (p.elevation != 0.0) flags |= 8;
  if (bulges) flags |= 16;
  if (widths) flags |= 32;
  if (p.plinegen) flags |= 256;
  if (p.closed) flags |= 512;
  if (ids) flags |= 1024;
  // With every flag set the sum is 1855, so the cast to a signed 16-bit value loses nothing.
  w.write_bit_short(static_cast<std::int16_t>(flags));
  if (flags & 4) w.write_bit_double(p.constant_width);
  if (flags & 8) w.write_bit_double(p.elevation);
  if (flags & 2) w.write_bit_double(p.thickness);
  if (flags & 1) w.write_3bit_double(p.normal);
  // Each array present has exactly one entry per vertex, so the same count is repeated for each of
  // them and the reader meets no surplus.
  const auto count = static_cast<std::int32_t>(v.size());
  w.write_bit_long(count);
  if (bulges) w.write_bit_long(count);
  if (ids) w.write_bit_long(count);
  if (widths) w.write_bit_long(count);
  for (const auto& x : v) {
    w.write_raw_double(x.x);
    w.write_raw_double(x.y);
  }
  if (bulges)
    for (const auto& x : v) w.write_bit_double(x.bulge);
  if (ids)
    for (const auto& x : v) w.write_bit_long(x.id);
  if (widths) {
    for (const auto& x : v) {
      w.write_bit_double(x.start_width);
      w.write_bit_double(x.end_width);
    }
  }
}

// Writes the part that circle and arc share; for an arc the caller adds the two angles after it.
template <class T>
void write_round_body(BitWriter& w, const T& c) {
  w.write_3bit_double(c.center);
  w.write_bit_double(c.radius);
  w.write_3bit_double(c.normal);
}

void write_body(BitWriter& w, const EmbeddedEntity& entity) {
  std::visit(
      [&](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        // The branch is chosen at compile time from the type held. A raw entity matches none and
        // would write no bits; write_embedded_entity returns before it gets here. A type added to
        // the variant needs a branch of its own, since the chain has no final else to report it.
        if constexpr (std::is_same_v<T, Point>) {
          w.write_3bit_double(e.location);
          w.write_thickness(e.thickness);
          w.write_extrusion(e.normal);
          w.write_bit_double(e.x_axis_angle);
        } else if constexpr (std::is_same_v<T, Line>) {
          w.write_3bit_double(e.start);
          w.write_3bit_double(e.end);
          w.write_3bit_double(e.normal);
        } else if constexpr (std::is_same_v<T, Arc>) {
          write_round_body(w, e);
          w.write_bit_double(e.start_angle);
          w.write_bit_double(e.end_angle);
        } else if constexpr (std::is_same_v<T, Circle>) {
          write_round_body(w, e);
        } else if constexpr (std::is_same_v<T, Ellipse>) {
          w.write_3bit_double(e.center);
          w.write_3bit_double(e.normal);  // before the major axis, as the reader takes it
          w.write_3bit_double(e.major_axis);
          w.write_bit_double(e.minor_axis_ratio);
          w.write_bit_double(e.start_parameter);
          w.write_bit_double(e.end_parameter);
        } else if constexpr (std::is_same_v<T, Spline>) {
          write_spline_body(w, e, w.version());
        } else if constexpr (std::is_same_v<T, LwPolyline>) {
          write_lwpolyline_body(w, e);
        } else if constexpr (std::is_same_v<T, Ray> || std::is_same_v<T, XLine>) {
          w.write_3bit_double(e.base_point);
          w.write_3bit_double(e.direction);
        }
      },
      entity);
}

}  // namespace

// The table has no entry for a raw entity, so that case has to return before the lookup. The table
// must follow the order of the alternatives in EmbeddedEntity: index 3 gives the circle's code,
// and a reordered variant would still compile but yield the codes of other types.
std::uint32_t embedded_type_code(const EmbeddedEntity& entity) {
  // Indexed by the variant order; Raw keeps its own.
  static constexpr std::uint32_t kCodes[] = {object_kind::kPoint,   object_kind::kLine,       object_kind::kArc, object_kind::kCircle,
                                             object_kind::kEllipse, object_kind::kSpline,     object_kind::kLwPolyline,
                                             object_kind::kRay,     object_kind::kXLine};
  if (const auto* raw = std::get_if<RawEmbeddedEntity>(&entity)) return raw->type_code;
  return kCodes[entity.index()];
}

// Moves the value held into a shared entity of its own type. A raw entity has no such type and
// gives a null pointer, which callers have to expect.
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
                                                   std::span<const std::uint8_t> bytes, std::uint8_t family,
                                                   CadVersion version) {
  // A zero type code or a zero length means that there is no entity, which differs from an entity
  // of an unknown type: that one is returned raw.
  if (type_code == 0 || bit_count == 0) return std::nullopt;
  // Rounds up to whole bytes, so 13 bits keep 2 bytes. The sum is made in 64 bits because in 32
  // bits a count of 0xFFFFFFFF plus 7 would wrap to 6 and keep nothing.
  std::size_t kept = static_cast<std::size_t>((std::uint64_t{bit_count} + 7) / 8);
  // The count may promise more than the span holds, and first() must not be asked for more than
  // its size.
  bytes = bytes.first(std::min(kept, bytes.size()));
  // The types listed here and the cases of the switch below go together: XLine is the one that
  // reaches the default, so a type added here without a case would be read as an XLine.
  if (type_code != object_kind::kPoint && type_code != object_kind::kLine && type_code != object_kind::kArc &&
      type_code != object_kind::kCircle && type_code != object_kind::kEllipse && type_code != object_kind::kSpline &&
      type_code != object_kind::kLwPolyline && type_code != object_kind::kRay && type_code != object_kind::kXLine) {
    return RawEmbeddedEntity{type_code, bit_count, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
  }
  // Only a data stream: no string or handle stream, and texts (none are read) would be windows-1252.
  DwgObjectReader record = DwgObjectReader::data_only(
      BitReader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), version, TextEncoding::Windows1252));
  // A reference into the record, not a copy: the spline reader takes the whole record and the
  // others take r, and both work on the same stream.
  BitReader& r = record.data;
  switch (type_code) {
    case object_kind::kPoint: return read_point_body(r);
    case object_kind::kLine: return read_line_body(r);
    case object_kind::kArc: return read_arc_body(r);
    case object_kind::kCircle: return read_round_body<Circle>(r);
    case object_kind::kEllipse: return read_ellipse_body(r);
    case object_kind::kSpline: return convert_spline(read_spline(record, family, version));
    case object_kind::kLwPolyline: return read_lwpolyline_body(r);
    case object_kind::kRay: return read_infinite_line_body<Ray>(r);
    default: return read_infinite_line_body<XLine>(r);
  }
}

// Packs the next bits of the record into bytes, highest bit first, and leaves the record's
// position bit_count further on, whether or not that many were there.
std::vector<std::uint8_t> take_embedded_bits(DwgObjectReader& record, std::uint32_t bit_count) {
  // Bits beyond the record would read as zeros: they are consumed but not stored.
  BitReader& data = record.data;
  const std::size_t stored_bits = static_cast<std::size_t>(std::min<std::uint64_t>(bit_count, data.bits_left()));
  // The bytes start as zeros because the loop for the last bits sets ones only; the unused end of
  // the last byte therefore stays zero.
  std::vector<std::uint8_t> packed((stored_bits + 7) / 8, 0);
  const std::size_t whole_bytes = stored_bits / 8;
  data.read_bytes(std::span<std::uint8_t>(packed.data(), whole_bytes));
  // With 13 bits, one whole byte is copied and bits 8 to 12 go to the second byte under the masks
  // 0x80 down to 0x08.
  for (std::size_t i = whole_bytes * 8; i < stored_bits; ++i)
    if (data.read_bit()) packed[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
  // Steps over the part that was claimed but not there: with 20 bits claimed and 13 left, the
  // position moves 7 further.
  if (stored_bits < bit_count) data.set_position(data.position() + static_cast<std::int64_t>(bit_count - stored_bits));
  return packed;
}

// A spline goes out in one of two forms, by its fit points or by its knots and control points, and
// the form is settled first because the leading values depend on it.
void write_spline_body(BitWriter& w, const Spline& s, CadVersion version) {
  bool fit_form = !s.fit_points.empty();
  // From AC1027 a parameterization of 15 selects the control-point form even when the spline has
  // fit points; those are then not written.
  if (version >= CadVersion::AC1027 && fit_form && s.knot_parameterization == 15) fit_form = false;
  // From AC1027 the flags tell the form, and the files hold 1 where the scenario was.
  const std::int32_t scenario = fit_form && version < CadVersion::AC1027 ? 2 : 1;
  w.write_bit_long(scenario);
  if (version >= CadVersion::AC1027) {
    // The bits for 2 and 4 are cleared and set again from the fields, so a changed closed or
    // further_flag wins over the flags kept with the spline. The other bits pass through, apart
    // from those of the form: kept flags of 8 on a closed spline become 13 in the fit form and 4
    // in the control-point form.
    std::uint32_t flags = s.dwg_spline_flags & ~6u;
    if (s.further_flag) flags |= 2u;
    if (s.closed) flags |= 4u;
    flags = fit_form ? (flags | 9u) : (flags & ~8u);
    w.write_bit_long(static_cast<std::int32_t>(flags));
    w.write_bit_long(static_cast<std::int32_t>(s.knot_parameterization));
  }
  w.write_bit_long(s.degree);
  if (fit_form) {
    w.write_bit_double(s.fit_tolerance);
    w.write_3bit_double(s.start_tangent);
    w.write_3bit_double(s.end_tangent);
    w.write_bit_long(static_cast<std::int32_t>(s.fit_points.size()));
    for (const auto& p : s.fit_points) w.write_3bit_double(p);
    // The fit form ends here; knots, control points and weights the spline may also have are not
    // written.
    return;
  }
  w.write_bit(s.rational);
  w.write_bit(s.closed);
  w.write_bit(s.periodic);
  w.write_bit_double(s.knot_tolerance);
  w.write_bit_double(s.control_point_tolerance);
  // Without knots of its own the spline gets a clamped uniform vector made from its degree and its
  // number of control points, so the count below is taken from this list and not from s.knots.
  const std::vector<double> knots =
      !s.knots.empty() ? s.knots
                       : clamped_uniform_knot_vector(static_cast<std::uint32_t>(s.degree),
                                                     static_cast<std::uint32_t>(s.control_points.size()));
  const bool weighted = !s.weights.empty();
  w.write_bit_long(static_cast<std::int32_t>(knots.size()));
  w.write_bit_long(static_cast<std::int32_t>(s.control_points.size()));
  w.write_bit(weighted);
  for (double k : knots) w.write_bit_double(k);
  for (std::size_t i = 0; i < s.control_points.size(); ++i) {
    w.write_3bit_double(s.control_points[i]);
    // Each weight directly follows its point, and the bit above applies to all points alike. A
    // list of weights that is too short is filled with 1.0: with four points and two weights, the
    // last two points get 1.0.
    if (weighted) w.write_bit_double(i < s.weights.size() ? s.weights[i] : 1.0);
  }
}

EncodedEmbeddedEntity write_embedded_entity(const EmbeddedEntity& entity, std::uint8_t family, CadVersion version) {
  if (const auto* raw = std::get_if<RawEmbeddedEntity>(&entity)) return {raw->bytes, raw->bit_count, raw->type_code};
  BitWriter writer(family, version, TextEncoding::Windows1252);
  write_body(writer, entity);
  EncodedEmbeddedEntity encoded;
  // Taken before the flush, so that it is the length of the body itself and not that of the bytes
  // that hold it.
  encoded.bit_count = writer.bit_count();
  writer.flush();
  encoded.bytes = writer.bytes();
  encoded.type_code = embedded_type_code(entity);
  return encoded;
}

}  // namespace zaruziru::dwg
