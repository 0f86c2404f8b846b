// The view representation and its smaller companion objects.
#include <array>
#include <cstdint>
#include <variant>

#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"

namespace zaruziru {

namespace {

// The GUID is split by field into one group 90, two groups 70 and one group 280 for each byte of
// the last part. The parts go out as numbers, so no byte order comes into it.
void write_guid(DxfStreamWriter& w, const Guid& g) {
  w.write_i32(90, g.data1);
  w.write_i16(70, g.data2);
  w.write_i16(70, g.data3);
  for (std::uint8_t byte : g.data4) w.write_byte(280, byte);
}

// Sixteen groups 40 in the order they are stored. No count is written because the size is fixed.
void write_transform(DxfStreamWriter& w, const std::array<double, 16>& transform) {
  for (double v : transform) w.write_double(40, v);
}

// The handles carry no count: the array's type fixes how many there are. Null handles therefore go
// out too, since skipping one would shift all that follow.
template <std::size_t N>
void write_handles(DxfStreamWriter& w, std::int32_t code, const std::array<Handle, N>& handles) {
  for (Handle h : handles) w.write_handle(code, h);
}

// Three header values under 90, then the entries with no marker between. The caller passes the
// function that writes one entry, so lists of reals and lists of points share this layout.
template <class T, class WriteOne>
void write_counted_list(DxfStreamWriter& w, const CountedList<T>& list, WriteOne&& write_one) {
  w.write_i32(90, list.count);
  w.write_i32(90, list.first_extra);
  w.write_i32(90, list.second_extra);
  for (const T& entry : list.entries) write_one(entry);
}

// Visitor for the sketch geometry variant, with one overload per shape. Each overload leads with
// the shape's code under 90, the place where write_sketch puts 0 when there is no geometry. It
// holds a reference to the stream, so it must not outlive it.
struct SketchGeometryWriter {
  DxfStreamWriter& w;

  void operator()(const SketchTwoPoints& g) const {
    w.write_i32(90, g.code);
    w.write_point3(10, g.first);
    w.write_point3(10, g.second);
  }
  void operator()(const SketchThreePoints& g) const {
    w.write_i32(90, g.code);
    // Points first, then values, both without a count; the group code changes from 10 to 40 where
    // the values begin.
    for (const Vector3& p : g.points) w.write_point3(10, p);
    for (double v : g.values) w.write_double(40, v);
  }
  void operator()(const SketchCountedLists& g) const {
    w.write_i32(90, g.code);
    w.write_i16(70, g.flags[0] ? 1 : 0);
    w.write_i16(70, g.flags[1] ? 1 : 0);
    w.write_i32(90, g.value);
    w.write_double(40, g.real_value);
    auto real = [this](double v) { w.write_double(40, v); };
    write_counted_list(w, g.first_reals, real);
    write_counted_list(w, g.second_reals, real);
    write_counted_list(w, g.points, [this](const Vector3& p) { w.write_point3(10, p); });
  }
};

// The member list is counted, and each member is an entity handle with its flag. The values around
// the list and the geometry are written in every case, so an absent geometry costs one group and
// moves nothing else.
void write_sketch(DxfStreamWriter& w, const ViewRepSketch& sketch) {
  w.write_i32(90, sketch.leading_values[0]);
  w.write_i32(90, sketch.leading_values[1]);
  w.write_i32(90, count_of(sketch.members.size()));
  for (const SketchMember& member : sketch.members) {
    w.write_handle(330, member.entity);
    w.write_bool(290, member.flag);
  }
  w.write_i32(90, sketch.middle_value);
  w.write_bool(290, sketch.first_flag);
  if (sketch.geometry)
    std::visit(SketchGeometryWriter{w}, *sketch.geometry);
  else
    w.write_i32(90, 0);
  w.write_bool(290, sketch.last_flag);
}

// Group 70 is the index of the path's last handle, so a reader takes one handle more than it
// says: a path without handles is written with one null handle, which keeps the handles that
// follow in their places.
void write_section_path(DxfStreamWriter& w, const SectionPath& path) {
  w.write_string(1, path.name);
  if (path.handles.empty()) {
    w.write_i16(70, 0);
    w.write_handle(330, Handle{});
    return;
  }
  // Three handles give 2 here. The empty path was handled above, so the subtraction cannot wrap
  // below zero.
  w.write_i16(70, static_cast<std::int16_t>(path.handles.size() - 1));
  for (Handle h : path.handles) w.write_handle(330, h);
}

}  // namespace

// One long flat record without inner markers. Groups 90, 160, 290 and 330 come back many times
// with different meanings, so a value is known by its position, and moving or dropping one line
// changes how the rest is read.
void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRep& v) {
  for (std::int32_t value : v.header_values) w.write_i32(90, value);
  w.write_string(1, v.name);
  w.write_i32(90, v.scale);
  w.write_i32(90, v.status);
  w.write_string(1, v.description);

  w.write_i64(160, v.source_id);
  w.write_bool(290, v.source_enabled);
  w.write_i32(90, v.source_version);
  w.write_i64(160, v.source_model);
  write_guid(w, v.source_guid);

  w.write_byte(280, v.geometry_marker);
  // The matrix has no count, so the version under 90 right after it is what ends the run of group
  // 40 values.
  write_transform(w, v.transform);
  w.write_i32(90, v.transform_version);
  w.write_i64(160, v.database_id);
  w.write_i32(90, v.geometry_version);
  w.write_i32(90, v.geometry_marker_id);

  w.write_i32(90, count_of(v.sketches.size()));
  for (const ViewRepSketch& sketch : v.sketches) write_sketch(w, sketch);

  // The source manager's 340 stands between the related 330 handles and the owned 360 ones. The
  // optional handles use 330 again and have fixed places, so unset ones are written as well.
  write_handles(w, 330, v.related);
  w.write_handle(340, v.source_manager);
  write_handles(w, 360, v.owned);
  write_handles(w, 330, v.optional);

  w.write_point2(10, v.position);
  w.write_double(40, v.rotation);
  w.write_handle(340, v.orientation);
  w.write_bool(290, v.active);
  w.write_i16(70, v.projection);
  write_handles(w, 330, v.linked);

  w.write_i32(90, count_of(v.section_paths.size()));
  for (const SectionPath& path : v.section_paths) write_section_path(w, path);
  w.write_i32(90, v.mode);
  // Written only when present, with no null in its place. What follows the mode shows which case
  // it is: a 360 for the action, or the 290 of the parent flag.
  if (v.action) w.write_handle(360, *v.action);
  w.write_bool(290, v.has_parent);
  // Unlike the action, the parent handle is written even when the flag before it is false.
  w.write_handle(330, v.parent);

  w.write_i32(90, v.tail_version);
  w.write_i32(90, v.tail_state);
  w.write_i64(160, v.tail_id);
  w.write_i32(90, v.path_count);
  w.write_i32(90, v.block_path_version);
  w.write_i64(160, v.block_path_id);
  w.write_bool(290, v.block_path_enabled);
  // A missing block path writes nothing at all, and the style's 340 follows the enabled flag
  // directly. When present, it opens with group 1 and counts its entries under 91.
  if (const auto& path = v.block_path) {
    w.write_string(1, path->name);
    w.write_i32(90, path->value);
    w.write_i32(91, count_of(path->entries.size()));
    for (const BlockPathEntry& entry : path->entries) {
      // Group 281 goes before 280 here, against numeric order: first byte, then second byte.
      w.write_byte(281, entry.first_byte);
      w.write_byte(280, entry.second_byte);
      w.write_handle(332, entry.target);
    }
  }
  w.write_handle(340, v.style);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRepSourceMgr& m) {
  w.write_bool(290, m.has_source);
  w.write_handle(350, m.source);
  w.write_i32(90, m.status);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRepStandard& s) {
  for (std::int32_t value : s.values) w.write_i32(90, value);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRepOrientation& r) {
  // Camera and target both use group 10, so the camera has to come first; the normal has group 210
  // to itself.
  w.write_point3(10, r.camera);
  w.write_point3(10, r.target);
  w.write_point3(210, r.normal);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRepSectionDefinition& d) {
  // Second marker of the record, after the AcDbViewRepCutDefinition that the family table writes;
  // the data below belongs to this one.
  w.write_string(100, "AcDbViewRepSectionDefinition");
  w.write_i32(90, d.version);
  w.write_double(40, d.depth);
  w.write_i32(90, d.flags[0]);
  w.write_i32(90, d.flags[1]);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRepModelSpaceViewSelSet& s) {
  w.write_i32(90, s.version);
  w.write_i32(90, count_of(s.entities.size()));
  for (Handle h : s.entities) w.write_handle(330, h);
}

void write_render_kind(DxfStreamWriter& w, CadVersion, const ViewRepModelSpaceSource& s) {
  // Second marker, after the table's AcDbViewRepSource. Nothing is written between the two, so all
  // the data stands under this one.
  w.write_string(100, "AcDbViewRepModelSpaceSource");
  w.write_bool(290, s.enabled);
  for (std::int32_t value : s.values) w.write_i32(90, value);
  write_transform(w, s.transform);
  w.write_i32(90, s.source_version);
  w.write_i32(90, s.status);
  // The model goes under group 5 too, after the record's own handle.
  w.write_handle(5, s.model);
  // Same split as in the view representation. Its last bytes go out under 280, so the 330 handles
  // after it start a new run.
  write_guid(w, s.guid);
  write_handles(w, 330, s.references);
  w.write_i32(90, s.tail[0]);
  w.write_i32(90, s.tail[1]);
  w.write_handle(350, s.orientation);
}

}  // namespace zaruziru
