// ACDBPOINTCLOUD (POINTCLOUD) and ACDBPOINTCLOUDEX (POINTCLOUDEX) records: the placement of point
// cloud files, and for the extended form its cropping boundaries. The values are kept for writing
// back, not interpreted.
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// Reads a point cloud record pair by pair through read_extended_record, whose callback returns
// true when it has taken a pair and false when it has not. Coordinates gather in an array of
// accumulators indexed by point_slot and become vectors only after the record has been read, while
// other values go straight into the data. Both readers remember the text of the latest 100 pair,
// because some codes count only while it equals this name. The extended reader also holds at most
// one open cropping boundary, which is offered a pair before the record's own codes are tried.
constexpr std::string_view kPointCloudSubclass = "AcDbPointCloud";


// The slot of a coordinate code by its last digit, for the codes 10-13, 20-23, 30-33 and
// 210-212, 220-222, 230-232: 0..3 for the plain points, 4..6 for the axes.
std::optional<std::size_t> point_slot(int code) {
  // The range alone would admit codes such as 14 or 29, which the last-digit test drops. Code 31
  // gives slot 1, the same as 11 and 21, so the three coordinates of a point meet in one
  // accumulator.
  if (code >= 10 && code <= 33 && code % 10 <= 3) return static_cast<std::size_t>(code % 10);
  // Code 222 gives 4 + 2 = 6, the z axis. Codes ending in 3, such as 213, are refused here and
  // belong to the cropping boundaries.
  if (code >= 210 && code <= 232 && code % 10 <= 2) return static_cast<std::size_t>(4 + code % 10);
  return std::nullopt;
}

// The placement that both record forms take from their points (slots as point_slot gives them).
template <class Data>
void set_placement(Data& data, const std::array<PointAccumulator, 7>& points) {
  data.location = point_or_zero(points[0]);
  data.point_11 = point_or_zero(points[1]);
  data.point_12 = point_or_zero(points[2]);
  // The second argument is the fallback, so a record without axes ends up with the unit axes.
  data.x_axis = point_or(points[4], Vector3{1, 0, 0});
  data.y_axis = point_or(points[5], Vector3{0, 1, 0});
  data.z_axis = point_or(points[6], Vector3{0, 0, 1});
}

}  // namespace

// The first switch takes its codes in any subclass, the second only inside the cloud subclass. The
// placement is set after the read, when all coordinates are in.
CadResult<ExtendedEntity> read_point_cloud(DxfSectionReader& section) {
  CommonEntityData common;
  PointCloudData data;
  std::string subclass;
  // location, 11, 12, 13, x axis, y axis, z axis
  std::array<PointAccumulator, 7> points;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    const bool in_cloud = subclass == kPointCloudSubclass;
    if (auto slot = point_slot(pair.raw_code)) {
      // Slot 0 stands for 10, 20 and 30, which are declined outside the cloud subclass. The other
      // slots are taken wherever they occur.
      if (*slot == 0 && !in_cloud) return false;
      feed_coordinate_axis(points[*slot], pair);
      return true;
    }
    switch (pair.raw_code) {
      case 100: subclass.assign(pair.value_text()); return true;
      // Claimed without keeping the value.
      case 90: return true;
      case 92: data.value_92 = pair.value.as_i64().value_or(0); return true;
      case 40: data.value_40 = real_or(pair); return true;
      case 41: data.value_41 = real_or(pair); return true;
      case 42: data.value_42 = real_or(pair); return true;
      case 43: data.value_43 = real_or(pair); return true;
      case 71: data.flags_71 = int16_or_zero(pair); return true;
      case 290: data.flag_290 = bool_or_false(pair); return true;
      default: break;
    }
    // Guards the codes below, so that a 330 or 360 met under another subclass is not stored as a
    // handle of the cloud.
    if (!in_cloud) return false;
    switch (pair.raw_code) {
      case 1: data.name.assign(pair.value_text()); return true;
      // Each 2 adds an entry in record order, whereas a repeated 1 or 3 replaces the earlier text.
      case 2: data.source_files.emplace_back(pair.value_text()); return true;
      case 3: data.text_3.assign(pair.value_text()); return true;
      case 330: data.handle_330 = parse_handle_text(pair.value_text()); return true;
      case 360: data.handle_360 = parse_handle_text(pair.value_text()); return true;
      case 70: data.flags_70 = int16_or_zero(pair); return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  set_placement(data, points);
  data.point_13 = point_or_zero(points[3]);
  ExtendedEntity entity{ExtendedEntityData{std::move(data)}};
  entity.common = std::move(common);
  return entity;
}

namespace {

// A cropping boundary being read: header values until a 93, vertices after it.
struct OpenBoundary {
  PointCloudCropBoundary boundary;
  // Set by a 93 and not cleared again for this boundary, so a 13 goes to the origin before it and
  // to a vertex after it.
  bool vertex_mode = false;
  // Tells the first 290 from the later ones, which all write second_flag.
  int count_290 = 0;
  PointAccumulator origin;
  PointAccumulator vertex;
  PointAccumulator u_axis;
  PointAccumulator v_axis;

  // True when the pair belongs to the boundary.
  bool take(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 290:
        (count_290++ == 0 ? boundary.first_flag : boundary.second_flag) = bool_or_false(pair);
        return true;
      // Only the presence of the pair matters here; its value is not read.
      case 93: vertex_mode = true; return true;
      case 13: case 23:
        feed_coordinate_axis(vertex_mode ? vertex : origin, pair);
        return true;
      case 33:
        if (!vertex_mode) {
          feed_coordinate_axis(origin, pair);
          return true;
        }
        // The 33 completes a vertex, so the list grows only here and relies on 33 coming last of
        // the three. Without the reset, the next vertex would start with the coordinates of this
        // one.
        feed_coordinate_axis(vertex, pair);
        boundary.vertices.push_back(point_or_zero(vertex));
        vertex.reset();
        return true;
      case 213: case 223: case 233:
        feed_coordinate_axis(u_axis.has_xy() ? v_axis : u_axis, pair);
        return true;
      default: return false;
    }
  }

  // Moves the boundary out, so it may be called only once per open boundary; the caller then
  // replaces the object or is done with it.
  PointCloudCropBoundary finish() {
    boundary.origin = point_or_zero(origin);
    boundary.u_axis = point_or(u_axis, Vector3{1, 0, 0});
    boundary.v_axis = point_or(v_axis, Vector3{0, 1, 0});
    return std::move(boundary);
  }
};

}  // namespace

// The order of the tests matters, because codes overlap. A 280 is handled first, then the open
// boundary has its choice, then come coordinates and single values. A 290 before the first 280
// therefore sets flag_290, and one after it belongs to a boundary.
CadResult<ExtendedEntity> read_point_cloud_ex(DxfSectionReader& section) {
  CommonEntityData common;
  PointCloudExData data;
  std::string subclass;
  std::vector<std::string> further_texts;
  int count_71 = 0;
  std::optional<OpenBoundary> open;
  // location, 11, 12, (13 unused), x axis, y axis, z axis
  std::array<PointAccumulator, 7> points;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    if (pair.raw_code == 280) {
      // A 280 ends one boundary and begins the next. The emplace that follows builds a fresh
      // object, so vertex mode and the count of 290 pairs start over.
      if (open) data.cropping_boundaries.push_back(open->finish());
      open.emplace();
      open->boundary.type = int16_or_zero(pair);
      return true;
    }
    if (open && open->take(pair)) return true;
    // Slot 3 is left out because this form has no point 13 of its own; with no boundary open, a 13
    // reaches the switch and is declined.
    if (auto slot = point_slot(pair.raw_code); slot && *slot != 3) {
      feed_coordinate_axis(points[*slot], pair);
      return true;
    }
    switch (pair.raw_code) {
      case 1:
        if (data.name.empty()) data.name.assign(pair.value_text());
        else further_texts.emplace_back(pair.value_text());
        return true;
      case 100: subclass.assign(pair.value_text()); return true;
      case 40: data.value_40 = real_or(pair); return true;
      case 41: data.value_41 = real_or(pair); return true;
      case 70: data.flags_70 = int16_or_zero(pair); return true;
      // The first 71 and the later ones have different targets, so their order in the record
      // decides the meaning.
      case 71:
        (count_71++ == 0 ? data.first_flags_71 : data.second_flags_71) = int16_or_zero(pair);
        return true;
      case 72: data.flags_72 = int16_or_zero(pair); return true;
      case 90: data.value_90 = int32_or_zero(pair); return true;
      case 91: data.value_91 = int32_or_zero(pair); return true;
      case 92: return true;
      case 290: data.flag_290 = bool_or_false(pair); return true;
      case 291: data.flag_291 = bool_or_false(pair); return true;
      case 292: data.flag_292 = bool_or_false(pair); return true;
      case 293: data.flag_293 = bool_or_false(pair); return true;
      case 294: data.flag_294 = bool_or_false(pair); return true;
      case 295: data.flag_295 = bool_or_false(pair); return true;
      case 330:
        if (subclass != kPointCloudSubclass) return false;
        data.handle_330 = parse_handle_text(pair.value_text());
        return true;
      case 360:
        if (subclass != kPointCloudSubclass) return false;
        data.handle_360 = parse_handle_text(pair.value_text());
        return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // A boundary still open when the record ends is kept.
  if (open) data.cropping_boundaries.push_back(open->finish());
  // With the first text as the name, the second, third and fourth land in text_2, text_3 and
  // text_4. Further ones are dropped.
  if (further_texts.size() > 0) data.text_2 = std::move(further_texts[0]);
  if (further_texts.size() > 1) data.text_3 = std::move(further_texts[1]);
  if (further_texts.size() > 2) data.text_4 = std::move(further_texts[2]);
  set_placement(data, points);
  ExtendedEntity entity{ExtendedEntityData{std::move(data)}};
  entity.common = std::move(common);
  return entity;
}

}  // namespace zaruziru::entity_reading
