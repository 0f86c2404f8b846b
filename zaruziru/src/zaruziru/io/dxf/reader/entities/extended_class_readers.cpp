// RTEXT, ARCALIGNEDTEXT, SECTIONOBJECT, OLEFRAME and COORDINATION_MODEL (NAVISWORKSMODEL) records,
// kept as ExtendedEntity with a fixed set of codes of their own.
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// The vertices of a section: a code of the x axis starts a new vertex (storing the one under
// construction when it has x and y), a code of the z axis ends one.
struct VertexCollector {
  // The vertex under construction. Every store resets it, so no axis value carries over into the
  // next vertex.
  PointAccumulator point;
  // The list that receives the vertices. It is not owned, must be set before the first pair
  // arrives and must outlive the collector.
  std::vector<Vector3>* out = nullptr;

  // Does nothing visible after a vertex already closed by its z, because the accumulator is then
  // empty; a complete vertex is therefore not stored twice. A vertex with only one of x and y is
  // discarded.
  void store_pending() {
    if (point.has_xy()) out->push_back(point_or_zero(point));
    point.reset();
  }
  // The pending vertex must go out before the new x is written, because both share one
  // accumulator. The codes 11, 21, 11, 21, 31 thus give two vertices, the first closed by the
  // second 11.
  void take_x(const DxfPair& pair) {
    store_pending();
    point_axis_of_code(point, pair);
  }
  void take_y(const DxfPair& pair) { point_axis_of_code(point, pair); }
  // Adds a vertex for every z pair, unlike store_pending: one that arrives without x and y still
  // yields a default Vector3, so the list keeps an entry for it.
  void take_z(const DxfPair& pair) {
    point_axis_of_code(point, pair);
    out->push_back(point.has_xy() ? point_or_zero(point) : Vector3{});
    point.reset();
  }
};

}  // namespace

// Collects the values in a typed RTextData while the loop runs and wraps it with the common data
// at the end. The lambda returns true for a pair it has used up and false to leave it to
// read_extended_record.
CadResult<ExtendedEntity> read_rtext(DxfSectionReader& section) {
  CommonEntityData common;
  RTextData data;
  PointAccumulator insertion;
  PointAccumulator normal;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 1: data.contents.assign(pair.value_text()); return true;
      case 7: data.style_name.assign(pair.value_text()); return true;
      // The comma operator drops whatever point_axis_of_code returns, so the pair counts as used
      // even if it gave no coordinate.
      case 10: case 20: case 30: return point_axis_of_code(insertion, pair), true;
      case 210: case 220: case 230: return point_axis_of_code(normal, pair), true;
      case 40: data.text_height = real_or(pair); return true;
      case 50: data.rotation = real_or(pair); return true;
      case 70: data.type_flags = int16_or_zero(pair); return true;
      // Subclass markers carry nothing this reader needs; they are claimed here so that they are
      // not passed on.
      case 100: return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // Points are set only after the loop because their axes come in separate pairs. Without both x
  // and y the field keeps the default of its data type.
  set_point(data.insertion_point, insertion);
  set_point(data.normal, normal);
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Works like read_rtext with a larger set of codes. The subclass marker is ignored, so a code has
// the same meaning wherever it stands in the record.
CadResult<ExtendedEntity> read_arc_aligned_text(DxfSectionReader& section) {
  CommonEntityData common;
  ArcAlignedTextData data;
  PointAccumulator center;
  PointAccumulator normal;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 1: data.text.assign(pair.value_text()); return true;
      case 2: data.font_name.assign(pair.value_text()); return true;
      case 3: data.big_font_name.assign(pair.value_text()); return true;
      case 7: data.style_name.assign(pair.value_text()); return true;
      case 10: case 20: case 30: return point_axis_of_code(center, pair), true;
      case 210: case 220: case 230: return point_axis_of_code(normal, pair), true;
      case 40: data.arc_radius = real_or(pair); return true;
      // The fallback handed over is 1.0, the neutral value of a factor; the other reals here use
      // the default of real_or. A record without code 41 keeps the initial value of the field
      // instead.
      case 41: data.width_factor = real_or(pair, 1.0); return true;
      case 42: data.text_height = real_or(pair); return true;
      case 43: data.character_spacing = real_or(pair); return true;
      case 44: data.offset_from_arc = real_or(pair); return true;
      case 45: data.right_offset = real_or(pair); return true;
      case 46: data.left_offset = real_or(pair); return true;
      // Both angles are stored as the pair gives them, without the conversion from degrees that
      // set_angle applies.
      case 50: data.start_angle = real_or(pair); return true;
      case 51: data.end_angle = real_or(pair); return true;
      // Every 330 is the arc, also one standing where the owner would.
      case 330: data.arc_handle = parse_handle_text(pair.value_text()); return true;
      case 90: data.color_value = int32_or_zero(pair); return true;
      case 71: data.direction = int16_or_zero(pair); return true;
      case 72: data.alignment = int16_or_zero(pair); return true;
      case 73: data.side = int16_or_zero(pair); return true;
      case 77: data.character_set = int16_or_zero(pair); return true;
      case 78: data.pitch_and_family = int16_or_zero(pair); return true;
      // From here on the 16-bit values are on/off flags and stored as such, whereas 71 to 73, 77
      // and 78 above keep their number.
      case 70: data.reversed_character_order = flag16_or_false(pair); return true;
      case 74: data.bold = flag16_or_false(pair); return true;
      case 75: data.italic = flag16_or_false(pair); return true;
      case 76: data.underline = flag16_or_false(pair); return true;
      case 79: data.shx_font = flag16_or_false(pair); return true;
      case 280: data.wizard_flag = flag16_or_false(pair); return true;
      case 100: return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  set_point(data.center, center);
  set_point(data.normal, normal);
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Decides in two steps. Vertex codes are taken wherever they stand, while the others are taken
// only under the AcDbSection marker, because some of them mean something else among the common
// data.
CadResult<ExtendedEntity> read_section_object(DxfSectionReader& section) {
  CommonEntityData common;
  SectionObjectData data;
  // The last subclass marker seen. It is empty until the first one, so pairs ahead of it are not
  // treated as section data.
  std::string subclass;
  PointAccumulator vertical;
  VertexCollector vertices{{}, &data.vertices};
  VertexCollector back_line{{}, &data.back_line_vertices};
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 100: subclass.assign(pair.value_text()); return true;
      // Claimed but not used: the two vertex lists grow with the coordinate pairs themselves, so
      // no announced number is needed or checked.
      case 92: case 93: return true;
      case 11: vertices.take_x(pair); return true;
      case 21: vertices.take_y(pair); return true;
      case 31: vertices.take_z(pair); return true;
      case 12: back_line.take_x(pair); return true;
      case 22: back_line.take_y(pair); return true;
      case 32: back_line.take_z(pair); return true;
      default: break;
    }
    // Leaves the pair to read_extended_record outside the section's own subclass. A 62 before the
    // marker is not taken here, whereas a 62 after "AcDbSection" becomes the indicator colour.
    if (subclass != "AcDbSection") return false;
    switch (pair.raw_code) {
      case 1: data.name.assign(pair.value_text()); return true;
      case 10: case 20: case 30: return point_axis_of_code(vertical, pair), true;
      case 40: data.top_height = real_or(pair); return true;
      case 41: data.bottom_height = real_or(pair); return true;
      // A value that does not fit 16 bits falls back to 256, the colour index for ByLayer.
      case 62: data.indicator_color = Color::from_aci(pair.value.as_i16().value_or(256)); return true;
      case 70: data.indicator_transparency = int16_or_zero(pair); return true;
      case 90: data.state = int32_or_zero(pair); return true;
      case 91: data.flags = int32_or_zero(pair); return true;
      case 360: data.geometry_settings_handle = parse_handle_text(pair.value_text()); return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // A vertex still under construction when the record ends is kept.
  vertices.store_pending();
  // Each collector needs its own flush: a record whose last back line pairs are 12 and 22 without
  // a 32 would otherwise lose that vertex.
  back_line.store_pending();
  set_point(data.vertical_direction, vertical);
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Gathers the binary data of the whole record first and parses it once after the loop, since a
// single pair may hold just a part of the compound file.
CadResult<ExtendedEntity> read_ole_frame(DxfSectionReader& section) {
  CommonEntityData common;
  OleFrameData data;
  std::vector<std::uint8_t> bytes;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    // Chunks are appended in the order they stand, so the pairs "D0CF" and "11E0" form one run of
    // four bytes.
    if (pair.raw_code >= 310 && pair.raw_code <= 319) {
      append_lenient_hex_bytes(bytes, pair.trimmed_text());
      return true;
    }
    switch (pair.raw_code) {
      case 70: data.ole_version = int16_or_zero(pair); return true;
      case 71: data.value_71 = int16_or_zero(pair); return true;
      case 90: case 100: return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // Also called when no chunk came, then with an empty buffer. Its result is stored as it is; only
  // errors of the record loop are returned from this reader.
  data.ole_data = CompoundFile::parse(bytes);
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// The code 40 repeats, and its position alone tells what a value means, so the reader counts the
// occurrences.
CadResult<ExtendedEntity> read_coordination_model(DxfSectionReader& section) {
  CommonEntityData common;
  CoordinationModelData data;
  // The number of code 40 pairs seen so far, which is also the index of the next transform
  // element. A pair without a usable real is counted too, so the later ones keep their places.
  std::size_t reals = 0;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 40:
        // The first sixteen are the transform, the seventeenth the unit factor; later ones are dropped.
        if (reals < data.transform.size()) data.transform[reals] = real_or(pair);
        else if (reals == data.transform.size()) data.unit_factor = real_or(pair);
        // The counter stops at 17, one past the transform's size. Values 1 to 16 fill the indexes
        // 0 to 15, the 17th finds the counter at 16 and sets the unit factor, and from the 18th on
        // neither branch applies.
        if (reals <= data.transform.size()) ++reals;
        return true;
      case 70: data.flags = int16_or_zero(pair); return true;
      case 340: data.definition_handle = parse_handle_text(pair.value_text()); return true;
      case 100: return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

}  // namespace zaruziru::entity_reading
