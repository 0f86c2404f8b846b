// The view representation and its smaller companion objects.
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"

namespace zaruziru::object_reading {

namespace {

// Builds the view representation and its companion objects from a map of DXF values. The main
// builder walks one long record whose fields share a handful of codes under one marker, and hands
// nested parts to helpers that go on taking from the same sequences. A part taken out of turn or
// in the wrong amount therefore shifts later fields with the same codes. Optional parts depend on
// values read before them, and counts pass through a limit and a shared entry budget. The
// companion builders use markers of their own, and one of them shares the GUID reader with the
// main builder.
constexpr std::string_view kViewRep = "AcDbViewRep";
// A section path's code 70 is the index of its last handle, limited more tightly than other counts.
constexpr std::int64_t kSectionPathIndexLimit = 10'000;

std::array<Handle, 2> take_handle_pair(DxfSubclassMap& map, std::string_view marker, std::int32_t code) {
  Handle first = map.take_handle(marker, code);
  Handle second = map.take_handle(marker, code);
  return {first, second};
}

// Reads a header of three code 90 values, then calls take_one once for each granted entry. T
// cannot be deduced from the arguments, so callers name it. The count field keeps the number as
// read, so entries.size() is the one to use for iteration.
template <class T, class TakeOne>
CountedList<T> take_counted_list(DxfSubclassMap& map, EntryBudget& budget, TakeOne&& take_one) {
  CountedList<T> list;
  list.count = map.take_i32(kViewRep, 90);
  list.first_extra = map.take_i32(kViewRep, 90);
  list.second_extra = map.take_i32(kViewRep, 90);
  const std::size_t n = budget.grant(clamp_count(list.count, kCountLimit));
  list.entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) list.entries.push_back(take_one());
  return list;
}

// The type value decides which further values belong to the geometry and are used up here. Types
// other than 11, 19, 23 and 42 give nullopt, with nothing taken beyond the type itself.
std::optional<SketchGeometry> take_sketch_geometry(DxfSubclassMap& map, EntryBudget& budget) {
  const std::int32_t type = map.take_i32(kViewRep, 90);
  switch (type) {
    case 11: {
      SketchThreePoints g;
      g.code = type;
      for (Vector3& p : g.points) p = map.take_point3(kViewRep, 10);
      for (double& v : g.values) v = map.take_f64(kViewRep, 40);
      return g;
    }
    case 19:
    case 23: {
      SketchTwoPoints g;
      // Types 19 and 23 have the same layout, so the stored code is what tells them apart
      // afterwards.
      g.code = type;
      g.first = map.take_point3(kViewRep, 10);
      g.second = map.take_point3(kViewRep, 10);
      return g;
    }
    case 42: {
      SketchCountedLists g;
      g.code = type;
      g.flags[0] = take_flag(map, kViewRep, 70);
      g.flags[1] = take_flag(map, kViewRep, 70);
      g.value = map.take_i32(kViewRep, 90);
      g.real_value = map.take_f64(kViewRep, 40);
      auto real = [&] { return map.take_f64(kViewRep, 40); };
      // The lists continue the code 40 sequence after real_value: with counts of 2 and 3, the next
      // two doubles go to first_reals and the three after them to second_reals. With its type,
      // value and three list headers, this geometry uses eleven code 90 values.
      g.first_reals = take_counted_list<double>(map, budget, real);
      g.second_reals = take_counted_list<double>(map, budget, real);
      g.points = take_counted_list<Vector3>(map, budget, [&] { return map.take_point3(kViewRep, 10); });
      return g;
    }
    default: return std::nullopt;
  }
}

ViewRepSketch take_sketch(DxfSubclassMap& map, EntryBudget& budget) {
  ViewRepSketch sketch;
  sketch.leading_values[0] = map.take_i32(kViewRep, 90);
  sketch.leading_values[1] = map.take_i32(kViewRep, 90);
  const std::size_t members = budget.grant(clamp_count(map.take_i32(kViewRep, 90), kCountLimit));
  sketch.members.reserve(members);
  for (std::size_t i = 0; i < members; ++i) {
    SketchMember member;
    member.entity = map.take_handle(kViewRep, 330);
    member.flag = take_flag(map, kViewRep, 290);
    sketch.members.push_back(member);
  }
  sketch.middle_value = map.take_i32(kViewRep, 90);
  // Member flags use code 290 as well, so with two members this is the sketch's third 290 value
  // and last_flag the fourth. The geometry between them reads its flags from code 70 and leaves
  // this sequence alone.
  sketch.first_flag = take_flag(map, kViewRep, 290);
  sketch.geometry = take_sketch_geometry(map, budget);
  sketch.last_flag = take_flag(map, kViewRep, 290);
  return sketch;
}

SectionPath take_section_path(DxfSubclassMap& map, EntryBudget& budget) {
  SectionPath path;
  path.name = map.take_text(kViewRep, 1);
  const std::size_t last_index = clamp_count(map.take_i16(kViewRep, 70), kSectionPathIndexLimit);
  // The value read is an index, so one more handle than that is requested: 3 asks for four handles
  // and 0 for one. The limit is applied before the addition, which keeps the sum small.
  const std::size_t n = budget.grant(last_index + 1);
  path.handles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) path.handles.push_back(map.take_handle(kViewRep, 330));
  return path;
}

BlockPath take_block_path(DxfSubclassMap& map, EntryBudget& budget) {
  BlockPath path;
  path.name = map.take_text(kViewRep, 1);
  path.value = map.take_i32(kViewRep, 90);
  // The entry count has code 91, apart from the code 90 value stored just before it.
  const std::size_t n = budget.grant(clamp_count(map.take_i32(kViewRep, 91), kCountLimit));
  path.entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    BlockPathEntry entry;
    entry.first_byte = take_byte32(map, kViewRep, 281);
    entry.second_byte = take_byte32(map, kViewRep, 280);
    entry.target = map.take_handle(kViewRep, 332);
    path.entries.push_back(entry);
  }
  return path;
}

}  // namespace

// Takes one code 90 value, two of code 70 and enough of code 280 to fill data4. The marker is a
// parameter because build_view_rep and build_view_rep_model_space_source read GUIDs under
// different ones.
Guid take_guid(DxfSubclassMap& map, std::string_view marker) {
  Guid guid;
  guid.data1 = map.take_i32(marker, 90);
  guid.data2 = map.take_i16(marker, 70);
  guid.data3 = map.take_i16(marker, 70);
  for (std::uint8_t& byte : guid.data4) byte = take_byte32(map, marker, 280);
  return guid;
}

ViewRep build_view_rep(DxfSubclassMap& map, EntryBudget& budget) {
  ViewRep v;
  for (std::int32_t& value : v.header_values) value = map.take_i32(kViewRep, 90);
  v.name = map.take_text(kViewRep, 1);
  v.scale = map.take_i32(kViewRep, 90);
  v.status = map.take_i32(kViewRep, 90);
  v.description = map.take_text(kViewRep, 1);
  v.source_id = map.take_i64(kViewRep, 160);
  v.source_enabled = take_flag(map, kViewRep, 290);
  v.source_version = map.take_i32(kViewRep, 90);
  v.source_model = map.take_i64(kViewRep, 160);
  v.source_guid = take_guid(map, kViewRep);
  // This marker follows the GUID's bytes in the code 280 sequence, so take_guid has to run first.
  v.geometry_marker = take_byte32(map, kViewRep, 280);
  for (double& value : v.transform) value = map.take_f64(kViewRep, 40);
  v.transform_version = map.take_i32(kViewRep, 90);
  v.database_id = map.take_i64(kViewRep, 160);
  v.geometry_version = map.take_i32(kViewRep, 90);
  v.geometry_marker_id = map.take_i32(kViewRep, 90);
  const std::size_t sketches = budget.grant(clamp_count(map.take_i32(kViewRep, 90), kCountLimit));
  v.sketches.reserve(sketches);
  for (std::size_t i = 0; i < sketches; ++i) v.sketches.push_back(take_sketch(map, budget));
  // Sketch members have used up their code 330 handles by now. The related, optional and linked
  // pairs, the section path handles and the parent then follow in that sequence.
  v.related = take_handle_pair(map, kViewRep, 330);
  v.source_manager = map.take_handle(kViewRep, 340);
  v.owned = take_handle_pair(map, kViewRep, 360);
  v.optional = take_handle_pair(map, kViewRep, 330);
  v.position = map.take_point2(kViewRep, 10);
  v.rotation = map.take_f64(kViewRep, 40);
  v.orientation = map.take_handle(kViewRep, 340);
  v.active = take_flag(map, kViewRep, 290);
  v.projection = map.take_i16(kViewRep, 70);
  v.linked = take_handle_pair(map, kViewRep, 330);
  const std::size_t paths = budget.grant(clamp_count(map.take_i32(kViewRep, 90), kCountLimit));
  v.section_paths.reserve(paths);
  for (std::size_t i = 0; i < paths; ++i) v.section_paths.push_back(take_section_path(map, budget));
  v.mode = map.take_i32(kViewRep, 90);
  // A handle is taken for a nonzero mode, whatever its sign; for 0 the action keeps its default
  // and no code 360 value is used up. The two owned handles come earlier in the same sequence.
  if (v.mode != 0) v.action = map.take_handle(kViewRep, 360);
  v.has_parent = take_flag(map, kViewRep, 290);
  // Taken whether or not has_parent is set, unlike the action handle above.
  v.parent = map.take_handle(kViewRep, 330);
  v.tail_version = map.take_i32(kViewRep, 90);
  v.tail_state = map.take_i32(kViewRep, 90);
  v.tail_id = map.take_i64(kViewRep, 160);
  // Stored as read and not used for a loop; section_paths was sized earlier by a count of its own.
  v.path_count = map.take_i32(kViewRep, 90);
  v.block_path_version = map.take_i32(kViewRep, 90);
  v.block_path_id = map.take_i64(kViewRep, 160);
  v.block_path_enabled = take_flag(map, kViewRep, 290);
  // When the flag is off, the block path's name, value, count and entries are not taken and
  // block_path keeps its default.
  if (v.block_path_enabled) v.block_path = take_block_path(map, budget);
  // Third code 340 handle, after source_manager and orientation.
  v.style = map.take_handle(kViewRep, 340);
  return v;
}

ViewRepSourceMgr build_view_rep_source_mgr(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbViewRepSourceMgr";
  ViewRepSourceMgr r;
  r.has_source = take_flag(map, m, 290);
  // The handle is taken even when has_source is off, so a caller has to look at the flag as well.
  r.source = map.take_handle(m, 350);
  r.status = map.take_i32(m, 90);
  return r;
}

ViewRepStandard build_view_rep_standard(DxfSubclassMap& map) {
  ViewRepStandard r;
  // The length of the values array sets how many code 90 values are taken.
  for (std::int32_t& value : r.values) value = map.take_i32("AcDbViewRepStandard", 90);
  return r;
}

ViewRepOrientation build_view_rep_orientation(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbViewRepOrientation";
  ViewRepOrientation r;
  // Camera and target share code 10, so their order tells them apart; the normal has code 210 to
  // itself.
  r.camera = map.take_point3(m, 10);
  r.target = map.take_point3(m, 10);
  r.normal = map.take_point3(m, 210);
  return r;
}

ViewRepSectionDefinition build_view_rep_section_definition(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbViewRepSectionDefinition";
  ViewRepSectionDefinition r;
  r.version = map.take_i32(m, 90);
  r.depth = map.take_f64(m, 40);
  r.flags[0] = map.take_i32(m, 90);
  r.flags[1] = map.take_i32(m, 90);
  return r;
}

ViewRepModelSpaceViewSelSet build_view_rep_model_space_view_sel_set(DxfSubclassMap& map, EntryBudget& budget) {
  constexpr std::string_view m = "AcDbViewRepModelSpaceViewSelSet";
  ViewRepModelSpaceViewSelSet r;
  r.version = map.take_i32(m, 90);
  // The version is the first code 90 value and the count the second; swapping the two takes would
  // size the list by the version.
  const std::size_t n = budget.grant(clamp_count(map.take_i32(m, 90), kCountLimit));
  r.entities.reserve(n);
  for (std::size_t i = 0; i < n; ++i) r.entities.push_back(map.take_handle(m, 330));
  return r;
}

ViewRepModelSpaceSource build_view_rep_model_space_source(DxfSubclassMap& map) {
  constexpr std::string_view m = "AcDbViewRepModelSpaceSource";
  ViewRepModelSpaceSource r;
  r.enabled = take_flag(map, m, 290);
  for (std::int32_t& value : r.values) value = map.take_i32(m, 90);
  for (double& value : r.transform) value = map.take_f64(m, 40);
  r.source_version = map.take_i32(m, 90);
  r.status = map.take_i32(m, 90);
  r.model = map.take_handle(m, 5);
  // The GUID's first part is a code 90 value, so this call has to stay between status and the two
  // tail values.
  r.guid = take_guid(map, m);
  r.references = take_handle_pair(map, m, 330);
  r.tail[0] = map.take_i32(m, 90);
  r.tail[1] = map.take_i32(m, 90);
  r.orientation = map.take_handle(m, 350);
  return r;
}

}  // namespace zaruziru::object_reading
