// The dimension records: the values every kind shares, then each kind's points.
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/dimension_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dimension_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// Runs before the points of each kind. The two handles at its end, style and then block, are
// written even when null, because a handle is told by its position.
void write_dimension_common(DwgObjectWriter& w, const DimensionBase& b) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  if (since(w.family(), R2010)) d.write_byte(b.dwg_version);
  d.write_3bit_double(b.normal);
  // The middle point is split, x and y as raw doubles and z as a compact one, whereas the
  // insertion point further down has no z at all.
  d.write_raw_point2(b.text_middle_point.x, b.text_middle_point.y);
  d.write_bit_double(b.text_middle_point.z);
  // Bit 0 marks a text at its default position, as the files hold it (a user-placed text clears it);
  // bit 1 a block that is this dimension's alone.
  const auto default_position = static_cast<std::uint8_t>(b.user_text_position ? 0 : 1);
  const auto own_block = static_cast<std::uint8_t>(b.block_of_its_own ? kDimensionBlockOfItsOwnFlag : 0);
  // Both known bits are cleared before being set from the fields, so a stale bit in dwg_flags
  // cannot survive, while the other bits pass through. Flags of 7 with a user-placed text and a
  // block of its own give 7 & ~3 = 4, then 4 | 0 | 2 = 6.
  d.write_byte(static_cast<std::uint8_t>((b.dwg_flags & ~(1u | kDimensionBlockOfItsOwnFlag)) | default_position | own_block));
  w.write_text(b.saved_text(), Handle{});
  // Angles in the dimension records go out as the document holds them, without the degree
  // conversion that context data gets.
  d.write_bit_double(b.text_rotation);
  d.write_bit_double(b.horizontal_direction);
  d.write_3bit_double(b.insertion_scale);
  d.write_bit_double(b.insertion_rotation);
  // The R13 family has none of these four values; its record goes straight on to the insertion
  // point.
  if (since(w.family(), R2000)) {
    d.write_bit_short(b.attachment_point);
    d.write_bit_short(static_cast<std::int16_t>(b.line_spacing_style));
    d.write_bit_double(b.scale);
    d.write_bit_double(b.measurement);
  }
  if (since(w.family(), R2007)) {
    d.write_bit(b.extra_flag);
    d.write_bit(b.flip_arrow1);
    d.write_bit(b.flip_arrow2);
  }
  d.write_raw_point2(b.insertion_point.x, b.insertion_point.y);
  // The style's name wins over the stored handle: the handle is used when the name is not in the
  // table, and a null one when there is neither.
  Handle style = b.style_handle.value_or(Handle{});
  if (const DimStyle* s = w.document().dim_styles.get(b.style)) style = s->handle;
  h.write_handle(5, style);
  const BlockRecord* block = w.document().block_records.get(b.block_name);
  h.write_handle(5, block ? block->handle : Handle{});
}

}  // namespace

// Selects by the position of the alternative in the variant, so reordering the alternatives of
// dimension.data would give records the wrong type without a compile error. The code has to match
// the body that write_dimension_body picks by type.
std::uint16_t dimension_type_code(const DwgObjectWriter& w, const Dimension& dimension) {
  switch (dimension.data.index()) {
    case 0: return dwg::object_kind::kDimensionAligned;  // aligned
    case 1: return dwg::object_kind::kDimensionLinear;  // linear
    case 2: return dwg::object_kind::kDimensionRadius;  // radius
    case 3: return dwg::object_kind::kDimensionDiameter;  // diameter
    case 4: return dwg::object_kind::kDimensionAngular2Line;  // angular by two lines
    case 5: return dwg::object_kind::kDimensionAngular3Point;  // angular by three points
    case 6: return dwg::object_kind::kDimensionOrdinate;  // ordinate
    // Arc and large radial dimensions are numbered by class name, with the constant used when the
    // writer has no number for that class.
    case 7: return w.class_number("ARC_DIMENSION").value_or(dwg::object_kind::kArcDimension);
    // A further alternative added to the variant would also land here and be written as a large
    // radial until it has a case of its own.
    default: return w.class_number("LARGE_RADIAL_DIMENSION").value_or(dwg::object_kind::kLargeRadialDimension);
  }
}

void write_dimension_body(DwgObjectWriter& w, const Dimension& dimension) {
  BitWriter& d = w.record().data;
  write_dimension_common(w, dimension.base());
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        // The two kinds share a layout up to the oblique angle; a linear one adds its rotation at
        // the end. Here the definition point comes third, not first as in most other kinds.
        if constexpr (std::is_same_v<K, AlignedDimension> || std::is_same_v<K, LinearDimension>) {
          d.write_3bit_double(k.first_point);
          d.write_3bit_double(k.second_point);
          d.write_3bit_double(k.definition_point);
          d.write_bit_double(k.oblique_angle);
          if constexpr (std::is_same_v<K, LinearDimension>) d.write_bit_double(k.rotation);
        } else if constexpr (std::is_same_v<K, RadiusDimension>) {
          d.write_3bit_double(k.definition_point);
          d.write_3bit_double(k.chord_point);
          d.write_bit_double(k.leader_length);
        } else if constexpr (std::is_same_v<K, DiameterDimension>) {
          // A diameter record holds its point on the curve first.
          d.write_3bit_double(k.chord_point);
          d.write_3bit_double(k.definition_point);
          d.write_bit_double(k.leader_length);
        } else if constexpr (std::is_same_v<K, Angular2LineDimension>) {
          // The arc point is two raw doubles without z, unlike the four full points after it, and
          // the definition point comes last.
          d.write_raw_point2(k.arc_point.x, k.arc_point.y);
          d.write_3bit_double(k.first_line_start);
          d.write_3bit_double(k.first_line_end);
          d.write_3bit_double(k.second_line_point);
          d.write_3bit_double(k.definition_point);
        } else if constexpr (std::is_same_v<K, Angular3PointDimension>) {
          d.write_3bit_double(k.definition_point);
          d.write_3bit_double(k.first_point);
          d.write_3bit_double(k.second_point);
          d.write_3bit_double(k.angle_vertex);
        } else if constexpr (std::is_same_v<K, OrdinateDimension>) {
          d.write_3bit_double(k.definition_point);
          d.write_3bit_double(k.feature_location);
          d.write_3bit_double(k.leader_endpoint);
          // A whole byte holding 0 or 1, not a single bit.
          d.write_byte(k.ordinate_type_x ? 1 : 0);
        } else if constexpr (std::is_same_v<K, ArcDimension>) {
          d.write_3bit_double(k.definition_point);
          d.write_3bit_double(k.first_point);
          d.write_3bit_double(k.second_point);
          d.write_3bit_double(k.arc_center);
          d.write_bit(k.is_partial);
          d.write_bit_double(k.start_angle);
          d.write_bit_double(k.end_angle);
          d.write_bit(k.has_leader);
          // Both leader points are written even when has_leader is false, so the layout does not
          // depend on that bit; the same holds for the angles and is_partial.
          d.write_3bit_double(k.leader_point1);
          d.write_3bit_double(k.leader_point2);
        } else {
          // The large radial kind. A new alternative without a branch of its own also reaches this
          // one, and fails to compile if it lacks these members.
          d.write_3bit_double(k.definition_point);
          d.write_3bit_double(k.chord_point);
          d.write_bit_double(k.jog_angle);
          d.write_3bit_double(k.jog_point);
          d.write_3bit_double(k.override_center);
        }
      },
      dimension.data);
}

}  // namespace zaruziru
