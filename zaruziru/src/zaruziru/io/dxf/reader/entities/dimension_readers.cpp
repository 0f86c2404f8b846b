// DIMENSION records (the kind from the type in group 70) and the ARC_DIMENSION and
// LARGE_RADIAL_DIMENSION records (the kind from the name, codes by subclass marker).
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// The accumulators of the point families 10, 11 and 13 to 17, by the code's last digit.
struct DimensionPoints {
  // The slot is the last digit of the group code, so 14, 24 and 34 all feed slot 4. Slot 2 exists
  // only to keep that indexing direct; take never fills it.
  std::array<PointAccumulator, 8> family;

  // True for the coordinate codes of the families 10, 11, 13-17 (not 12).
  bool take(const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    if (code < 10 || code > 37) return false;
    // The bound above lets 10 to 37 through, and the digit test then drops 18, 19, 28, 29 and the
    // family of 12. Code 25, for example, gives digit 5 and goes to the accumulator that 15 and 35
    // feed.
    const std::int32_t digit = code % 10;
    if (digit > 7 || digit == 2) return false;
    feed_point(family[static_cast<std::size_t>(digit)], pair);
    return true;
  }
  // A family the record left out reads as Vector3{}, so callers need no test for missing points.
  Vector3 at(std::size_t digit) const { return point_or(family[digit], Vector3{}); }
  // Hands out the accumulator itself, without the fallback of at, for callers that pass it to
  // set_point.
  const PointAccumulator& operator[](std::size_t digit) const { return family[digit]; }
};

// Turns the values collected by read_dimension into the kind that type selects. Values the chosen
// kind has no field for are dropped, such as the rotation of a radius dimension.
Dimension build_dimension(std::uint8_t type, DimensionBase base, const DimensionPoints& p, double leader_length,
                          double rotation, double oblique, bool ordinate_x) {
  const Vector3 definition_copy = p.at(0);
  auto with_base = [&base](auto kind) {
    // Overwrites the whole DimensionBase part of the new kind, including its dimension type, so
    // base must be complete before build_dimension is called.
    static_cast<DimensionBase&>(kind) = base;
    return Dimension(std::move(kind));
  };
  // Aligned and linear dimensions: the two extension line origins.
  auto extension_lines = [&](auto kind) {
    kind.first_point = p.at(3);
    kind.second_point = p.at(4);
    kind.definition_point_copy = definition_copy;
    kind.oblique_angle = oblique;
    // Returned without its base and not yet wrapped, because the linear case still has to set its
    // rotation; center_chord has nothing to add and wraps at once.
    return kind;
  };
  // Diameter and radius dimensions: the centre and the point on the curve.
  auto center_chord = [&](auto kind) {
    kind.center = definition_copy;
    kind.chord_point = p.at(5);
    kind.leader_length = leader_length;
    return with_base(std::move(kind));
  };
  switch (type) {
    case 1: return with_base(extension_lines(AlignedDimension{}));
    // This kind takes no copy of the definition point; family 10 reaches it only through
    // base.definition_point.
    case 2: {
      Angular2LineDimension k;
      k.first_line_start = p.at(3);
      k.first_line_end = p.at(4);
      k.second_line_point = p.at(5);
      k.arc_point = p.at(6);
      return with_base(std::move(k));
    }
    case 3: return center_chord(DiameterDimension{});
    case 4: return center_chord(RadiusDimension{});
    case 5: {
      Angular3PointDimension k;
      k.definition_point_copy = definition_copy;
      k.first_point = p.at(3);
      k.second_point = p.at(4);
      k.angle_vertex = p.at(5);
      return with_base(std::move(k));
    }
    case 6: {
      OrdinateDimension k;
      k.definition_point_copy = definition_copy;
      k.feature_location = p.at(3);
      k.leader_endpoint = p.at(4);
      k.ordinate_type_x = ordinate_x;
      return with_base(std::move(k));
    }
    // Type 0, which is also what read_dimension makes of type numbers above 6.
    default: {
      LinearDimension k = extension_lines(LinearDimension{});
      k.rotation = rotation;
      return with_base(std::move(k));
    }
  }
}

}  // namespace

// Everything is gathered in locals first, since the kind is known only from group 70 and the
// points may come before it. The kind is built once the record has ended.
CadResult<Dimension> read_dimension(DxfSectionReader& section) {
  CommonEntityData common;
  KeptLayerColor kept;
  DimensionBase base;
  DimensionPoints points;
  PointAccumulator normal;
  std::uint8_t type = 0;
  bool ordinate_x = false;
  double leader_length = 0.0;
  double rotation = 0.0;
  double oblique = 0.0;
  std::optional<double> line_spacing;

  auto done = read_record(section, common, [&](const DxfPair& pair) {
    if (kept.take(pair)) return true;
    // Runs before the switch, so the coordinate codes it accepts never get there; family 12 is
    // declined here and needs its own case below.
    if (points.take(pair)) return true;
    switch (pair.raw_code) {
      case 1: base.text = pair.value_text(); return true;
      case 2: base.block_name = pair.value_text(); return true;
      case 3: base.style = pair.value_text(); return true;
      // The block's insertion point is not kept.
      case 12: case 22: case 32: return true;
      case 40: set_real(leader_length, pair); return true;
      case 42: set_real(base.measurement, pair); return true;
      case 44:
        // Held apart from base so that an absent or unreadable 44 leaves the scale at its default.
        if (auto v = real_of(pair)) line_spacing = *v;
        return true;
      case 50: set_angle(rotation, pair); return true;
      case 52: set_angle(oblique, pair); return true;
      case 53: set_angle(base.text_rotation, pair); return true;
      case 70:
        if (auto v = int16_of(pair)) {
          // The low four bits are the type and the higher ones are flags. A value of 102 is 64 +
          // 32 + 6: type 6, ordinate_x and block_of_its_own true, user_text_position false. An
          // unreadable value changes nothing.
          const int t = *v & 15;
          type = t >= 7 ? 0 : static_cast<std::uint8_t>(t);
          base.user_text_position = (*v & 128) != 0;
          base.block_of_its_own = (*v & 32) != 0;
          ordinate_x = (*v & 64) != 0;
        }
        return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));

  set_point(base.definition_point, points[0]);
  set_point(base.text_middle_point, points[1]);
  set_point(base.normal, normal);
  if (line_spacing && !(*line_spacing == 1.0)) base.scale = *line_spacing;
  // Must precede the call below, which moves base and copies it into the kind.
  base.dimension_type = type;
  Dimension e = build_dimension(type, std::move(base), points, leader_length, rotation, oblique, ordinate_x);
  e.common = std::move(common);
  // Comes after common is moved in, as it works on the entity's own common data; applied earlier,
  // its result would be overwritten.
  kept.apply(e.common);
  return e;
}

// Any name other than ARC_DIMENSION is read as the large radial kind, so the caller must pass only
// these two names.
CadResult<Dimension> read_arc_or_large_radial_dimension(DxfSectionReader& section, std::string_view name) {
  const bool arc = ascii_iequals(name, "ARC_DIMENSION");
  CommonEntityData common;
  KeptLayerColor kept;
  DimensionBase base(arc ? 8 : 9);
  DimensionPoints points;
  // The latest group 100 marker. It is empty until the first one, so codes tied to a subclass are
  // declined before any marker has been read.
  std::string subclass;
  // One variable for two meanings: the start angle of an arc dimension or the jog angle of a large
  // radial one. It is kept as read, without the conversion to radians that group 53 gets.
  double value_40 = 0.0;
  double end_angle = 0.0;
  bool partial = false;
  bool leader = false;

  auto in = [&subclass](std::string_view marker) { return subclass == marker; };
  // Colour and line weight are read as for DIMENSION records, so that these dimensions show in
  // the colour and weight they were drawn with.
  auto done = read_record(section, common, [&](const DxfPair& pair) {
    if (kept.take(pair)) return true;
    if (points.take(pair)) return true;
    switch (pair.raw_code) {
      case 1:
        if (!in("AcDbDimension")) return false;
        base.text = pair.value_text();
        return true;
      case 2: base.block_name = pair.value_text(); return true;
      case 3: base.style = pair.value_text(); return true;
      case 40:
        if (!in("AcDbArcDimension") && !in("AcDbRadialDimensionLarge")) return false;
        value_40 = real_of(pair).value_or(0.0);
        return true;
      case 41:
        if (!in("AcDbArcDimension")) return false;
        end_angle = real_of(pair).value_or(0.0);
        return true;
      case 42:
        if (!in("AcDbDimension")) return false;
        base.measurement = real_of(pair).value_or(0.0);
        return true;
      case 44:
        if (!in("AcDbDimension")) return false;
        base.scale = real_of(pair).value_or(1.0);
        return true;
      case 53:
        if (!in("AcDbDimension")) return false;
        base.text_rotation = real_of(pair).value_or(0.0) * kDegreesToRadians;
        return true;
      case 70:
        // The same code has two meanings, told apart by the marker. Under AcDbDimension only the
        // flag bits are used, because the name has already fixed the kind: 168 is 128 + 32 + 8, so
        // both flags become true. Unlike in read_dimension, an unreadable value clears them.
        if (in("AcDbDimension")) {
          auto v = int16_of(pair);
          base.user_text_position = v && (*v & 128) != 0;
          base.block_of_its_own = v && (*v & 32) != 0;
          return true;
        }
        if (in("AcDbArcDimension")) {
          auto v = int16_of(pair);
          partial = v && *v != 0;
          return true;
        }
        return false;
      case 71:
        if (in("AcDbDimension")) {
          auto v = int16_of(pair);
          // Attachment points run from 1 to 9; 0, 12 or an unreadable value becomes 5.
          base.attachment_point = (v && *v >= 1 && *v <= 9) ? static_cast<std::uint8_t>(*v) : 5;
          return true;
        }
        if (in("AcDbArcDimension")) {
          auto v = int16_of(pair);
          leader = v && *v != 0;
          return true;
        }
        return false;
      case 72:
        if (!in("AcDbDimension")) return false;
        base.line_spacing_style = static_cast<std::uint16_t>(int16_of(pair).value_or(1));
        return true;
      case 100: subclass.assign(pair.value_text()); return true;
      case 210: base.normal.x = real_of(pair).value_or(0.0); return true;
      case 220: base.normal.y = real_of(pair).value_or(0.0); return true;
      // Falls back to 1 where x and y fall back to 0, so a normal with three unreadable parts
      // becomes (0, 0, 1).
      case 230: base.normal.z = real_of(pair).value_or(1.0); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));

  set_point(base.definition_point, points[0]);
  set_point(base.text_middle_point, points[1]);
  // Taken after set_point has run and before base is moved from, so both fields of the finished
  // kind agree.
  const Vector3 definition_copy = base.definition_point;
  Dimension e;
  if (arc) {
    ArcDimension k;
    static_cast<DimensionBase&>(k) = std::move(base);
    k.definition_point_copy = definition_copy;
    k.first_point = points.at(3);
    k.second_point = points.at(4);
    k.arc_center = points.at(5);
    k.leader_point1 = points.at(6);
    k.leader_point2 = points.at(7);
    k.start_angle = value_40;
    k.end_angle = end_angle;
    k.is_partial = partial;
    k.has_leader = leader;
    e = Dimension(std::move(k));
  } else {
    LargeRadialDimension k;
    static_cast<DimensionBase&>(k) = std::move(base);
    k.definition_point_copy = definition_copy;
    // The families run against the field order here: 15 is the chord point, 14 the jog point and
    // 13 the override centre.
    k.chord_point = points.at(5);
    k.jog_point = points.at(4);
    k.override_center = points.at(3);
    k.jog_angle = value_40;
    e = Dimension(std::move(k));
  }
  // Set only after the branches, since each of them assigns a whole new Dimension to e.
  e.common = std::move(common);
  kept.apply(e.common);
  return e;
}

// These wrappers give the readers the common signature that takes an EntityReadContext and returns
// an EntityPtr. The second also passes the record name, which its reader needs to choose the kind.
CadResult<EntityPtr> read_dimension_record(EntityReadContext& c) { return share_result(read_dimension(c.section)); }
CadResult<EntityPtr> read_arc_or_large_radial_dimension_record(EntityReadContext& c) {
  return share_result(read_arc_or_large_radial_dimension(c.section, c.name));
}

}  // namespace zaruziru::entity_reading
