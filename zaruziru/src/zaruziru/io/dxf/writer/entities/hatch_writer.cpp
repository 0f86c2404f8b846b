// HATCH and MPOLYGON records: boundary paths with their edges and source objects, pattern lines,
// seed points and the gradient.
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/hatch_edge_writers.hpp"

namespace zaruziru {

namespace {

// Path type flags that reach the file: external, polyline, derived.
constexpr std::uint32_t kWrittenPathFlags = 7;
// Tested on the stored flags before masking; it decides whether a path announces its edge count.
constexpr std::uint32_t kPolylinePath = 2;

// Boundary source handles: every stored one while nothing was collected, else only those of
// records the file holds.
bool keeps_source(const DxfSectionWriter& s, Handle h) {
  // While there is no index nothing can be looked up, so each handle passes, a null one included.
  // Once an index exists, a null handle is dropped before the lookup.
  if (!s.entity_index) return true;
  return !h.is_null() && s.passes(h);
}

// The HATCH association holds when a path names an object the file holds.
bool any_known_source_boundary(const std::vector<HatchBoundaryPath>& paths, const DxfSectionWriter& s) {
  // Uses the same test as the path writer, so a true result means at least one 330 group will be
  // written under some path. It stops at the first match, and an empty path list gives false.
  for (const HatchBoundaryPath& path : paths)
    for (Handle h : path.source_handles)
      if (keeps_source(s, h)) return true;
  return false;
}

// Looks only at the stored handles and does not ask the index, unlike the test for HATCH. The
// MPOLYGON record takes its association flag from it.
bool any_stored_source(const std::vector<HatchBoundaryPath>& paths) {
  for (const HatchBoundaryPath& path : paths)
    for (Handle h : path.source_handles)
      if (!h.is_null()) return true;
  return false;
}

// Writes one path in a fixed order: type flags, edge count where it applies, the edges, then the
// count of source handles and the handles themselves.
void write_hatch_boundary_path(DxfSectionWriter& s, const HatchBoundaryPath& path) {
  DxfStreamWriter& w = s.writer;
  // Bits above the low three stay out of the file: stored flags of 23 (16 + 4 + 2 + 1) go out as
  // 7.
  w.write_i32(92, static_cast<std::int32_t>(path.flags & kWrittenPathFlags));
  // A polyline path has no 93 group; for the others the count must come before the edges it
  // announces.
  if ((path.flags & kPolylinePath) == 0) w.write_i32(93, static_cast<std::int32_t>(path.edges.size()));
  for (const HatchEdge& edge : path.edges) write_hatch_edge(s, edge);
  // The count goes ahead of the handles, so the list is walked twice. Both walks must use the same
  // test or 97 would disagree with the 330 groups: three stored handles with one rejected give 97
  // = 2 and two 330 groups.
  std::int32_t kept = 0;
  for (Handle h : path.source_handles) kept += keeps_source(s, h) ? 1 : 0;
  w.write_i32(97, kept);
  for (Handle h : path.source_handles)
    if (keeps_source(s, h)) w.write_handle(330, h);
}

void write_paths(DxfSectionWriter& s, const Hatch& e) {
  s.writer.write_i32(91, static_cast<std::int32_t>(e.boundary_paths.size()));
  for (const HatchBoundaryPath& path : e.boundary_paths) write_hatch_boundary_path(s, path);
}

// 52, 41, 77, 78 and the pattern lines; nothing for a solid fill.
void write_pattern(DxfSectionWriter& s, const Hatch& e) {
  DxfStreamWriter& w = s.writer;
  if (e.solid_fill) return;
  // Pattern angles are held in radians and written in degrees, so pi/4 goes out as 45. The same
  // holds for the angle of each pattern line in 53.
  w.write_double(52, e.pattern_angle * kDegreesPerRadian);
  w.write_double(41, e.pattern_scale);
  write_hatch_flag(w, 77, e.pattern_double);
  write_count16(s, e, 78, e.pattern_lines.size(), "pattern lines");
  for (const HatchPatternLine& line : e.pattern_lines) {
    w.write_double(53, line.angle * kDegreesPerRadian);
    w.write_double(43, line.base_point.x);
    w.write_double(44, line.base_point.y);
    w.write_double(45, line.offset.x);
    w.write_double(46, line.offset.y);
    // A line without dashes still writes its count, as 0, so a reader knows that the next group
    // starts another line or ends the pattern.
    write_count16(s, e, 79, line.dash_lengths.size(), "dash lengths");
    for (double dash : line.dash_lengths) w.write_double(49, dash);
  }
}

// Shared by both record kinds, and the last part of each. Without a gradient it writes nothing,
// not even a 450 group with 0.
void write_hatch_gradient(DxfStreamWriter& w, const Hatch& e) {
  if (!e.gradient) return;
  w.write_i32(450, 1);
  w.write_i32(451, e.gradient_reserved);
  // Goes out as held, with no conversion to degrees, unlike the pattern angles.
  w.write_double(460, e.gradient_angle);
  w.write_double(461, e.gradient_shift);
  w.write_i32(452, e.single_color_gradient ? 1 : 0);
  w.write_double(462, e.gradient_tint);
  w.write_i32(453, static_cast<std::int32_t>(e.gradient_colors.size()));
  for (const HatchGradientColor& c : e.gradient_colors) {
    w.write_double(463, c.value);
    w.write_color(63, c.color);
    // An RGB colour gets its full value in a second group right after 63; other colours have the
    // 63 group alone.
    if (c.color.is_rgb()) w.write_i32(421, static_cast<std::int32_t>(c.color.true_color_value()));
  }
  w.write_string(470, e.gradient_name);
}

void write_hatch(DxfSectionWriter& s, const Hatch& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "HATCH", e, owner);
  w.write_string(100, "AcDbHatch");
  // Only z carries information here: the point stands for the elevation, with x and y zero.
  w.write_point3(10, Vector3{0.0, 0.0, e.elevation});
  w.write_point3(210, e.normal);
  w.write_string(2, e.pattern_name);
  write_hatch_flag(w, 70, e.solid_fill);
  // Both conditions are needed: an associative hatch whose source objects are all left out of the
  // file is written with 71 = 0, matching its paths, which then list no handles.
  write_hatch_flag(w, 71, e.associative && any_known_source_boundary(e.boundary_paths, s));
  write_paths(s, e);
  w.write_i16(75, e.style);
  w.write_i16(76, e.pattern_type);
  write_pattern(s, e);
  // The count is written even when it is 0. Seed points reuse code 10, which held the elevation
  // earlier, so their place after 98 is what tells them apart.
  w.write_i32(98, static_cast<std::int32_t>(e.seed_points.size()));
  for (const Vector2& p : e.seed_points) w.write_point2(10, p);
  write_hatch_gradient(w, e);
}

// A multi-polygon has no seed points; its fill colour and offset vector stand in their place.
void write_mpolygon(DxfSectionWriter& s, const Hatch& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "MPOLYGON", e, owner);
  w.write_string(100, "AcDbMPolygon");
  w.write_i16(75, e.style);
  w.write_point3(10, Vector3{0.0, 0.0, e.elevation});
  w.write_point3(210, e.normal);
  w.write_string(2, e.pattern_name);
  write_hatch_flag(w, 70, e.solid_fill);
  write_hatch_flag(w, 71, e.associative && any_stored_source(e.boundary_paths));
  write_paths(s, e);
  w.write_i16(75, e.style);
  w.write_i16(76, e.pattern_type);
  write_pattern(s, e);
  w.write_color(62, e.mpolygon_fill_color);
  w.write_point2(11, e.mpolygon_x_direction);
  w.write_i32(99, e.mpolygon_count);
  write_hatch_gradient(w, e);
}

}  // namespace

// One stored type serves two records that differ in group order and in their closing groups; the
// flag on the entity picks the layout.
void write_entity_record(DxfSectionWriter& s, const Hatch& e, Handle owner) {
  if (e.is_mpolygon) {
    write_mpolygon(s, e, owner);
  } else {
    write_hatch(s, e, owner);
  }
}

}  // namespace zaruziru
