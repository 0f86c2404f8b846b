// Bodies of the model-documentation kinds of the named-class family: the view representation and
// its companion objects, and the detail and section view styles.
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/families/render/named_class_bodies.hpp"
#include "io/dxf/writer/objects/families/render/named_class_kind_record.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// The record takes no single GUID group: data1 goes under 90, data2 and data3 under 70, and each
// byte of data4 under its own 280, in the order the struct holds them.
void write_guid(DxfStreamWriter& w, const Guid& g) {
  w.write_i32(90, g.data1);
  w.write_i16(70, g.data2);
  w.write_i16(70, g.data3);
  for (std::uint8_t byte : g.data4) w.write_byte(280, byte);
}

// Writes the sixteen numbers in storage order with no count before them, so the order in the array
// is the order in the file and nothing is transposed here.
void write_transform(DxfStreamWriter& w, const std::array<double, 16>& transform) {
  for (double v : transform) w.write_double(40, v);
}

// N comes from the array's type and no count is written, so each slot is passed on, null handles
// included: only the position tells one slot from another. Resizing such an array in the record
// changes the number of groups in the file, and the compiler won't complain.
template <std::size_t N>
void write_handles(DxfStreamWriter& w, std::int32_t code, const std::array<Handle, N>& handles) {
  for (Handle h : handles) w.write_handle(code, h);
}

// The number under the first 90 is the stored list.count, not entries.size(), so code that edits
// the entries has to keep the two equal. Two extra values stand between the count and the entries,
// and write_one decides the group code of each entry.
template <class T, class WriteOne>
void write_counted_list(DxfStreamWriter& w, const CountedList<T>& list, WriteOne&& write_one) {
  w.write_i32(90, list.count);
  w.write_i32(90, list.first_extra);
  w.write_i32(90, list.second_extra);
  for (const T& entry : list.entries) write_one(entry);
}

// Visitor for the geometry a sketch may hold. Each overload starts with the shape's code under 90,
// the same place where write_sketch puts 0 for a sketch without geometry. There is no catch-all
// overload, so a new geometry type needs one of its own before std::visit compiles.
struct SketchGeometryWriter {
  DxfStreamWriter& w;

  void operator()(const SketchTwoPoints& g) const {
    w.write_i32(90, g.code);
    w.write_point3(10, g.first);
    w.write_point3(10, g.second);
  }
  void operator()(const SketchThreePoints& g) const {
    w.write_i32(90, g.code);
    for (const Vector3& p : g.points) w.write_point3(10, p);
    for (double v : g.values) w.write_double(40, v);
  }
  void operator()(const SketchCountedLists& g) const {
    w.write_i32(90, g.code);
    // These two flags are written as the integers 0 or 1 under 70, while the sketch around them
    // writes its flags as booleans under 290.
    w.write_i16(70, g.flags[0] ? 1 : 0);
    w.write_i16(70, g.flags[1] ? 1 : 0);
    w.write_i32(90, g.value);
    w.write_double(40, g.real_value);
    // Serves both lists of reals, which differ only in their position; the points need a writer of
    // their own because they go out under 10.
    auto real = [this](double v) { w.write_double(40, v); };
    write_counted_list(w, g.first_reals, real);
    write_counted_list(w, g.second_reals, real);
    write_counted_list(w, g.points, [this](const Vector3& p) { w.write_point3(10, p); });
  }
};

// Writes the sketch's members as pairs behind their count: two members give 90 with 2, then 330,
// 290, 330, 290. An empty member list still writes its count of 0, so the values after it keep
// their places.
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
  // The geometry code is written in either case. With geometry, its overload writes the code and
  // the data; without it, a lone 0 fills the place, so that last_flag isn't preceded by a missing
  // value.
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
  // The empty case has to be handled before the subtraction below: size() is unsigned, so 0 - 1
  // would wrap around and give no usable index.
  if (path.handles.empty()) {
    w.write_i16(70, 0);
    w.write_handle(330, Handle{});
    return;
  }
  // Three handles give 2 and one handle gives 0, the same number as for an empty path. The 16-bit
  // group can hold the index of at most 32768 handles.
  w.write_i16(70, static_cast<std::int16_t>(path.handles.size() - 1));
  for (Handle h : path.handles) w.write_handle(330, h);
}

// Codes such as 90, 160, 290 and 330 recur throughout this record, so a value is identified by its
// place in the sequence and not by its code. Adding, dropping or moving a line here shifts the
// meaning of the groups after it.
void write_view_rep_data(DxfStreamWriter& w, const ViewRep& v) {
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
  write_transform(w, v.transform);
  w.write_i32(90, v.transform_version);
  w.write_i64(160, v.database_id);
  w.write_i32(90, v.geometry_version);
  w.write_i32(90, v.geometry_marker_id);

  // Sketches vary in length and no length is written for them; only the count here and the counts
  // and geometry code inside each sketch tell where one ends.
  w.write_i32(90, count_of(v.sketches.size()));
  for (const ViewRepSketch& sketch : v.sketches) write_sketch(w, sketch);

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
  // An absent action leaves no placeholder: the group after mode is then directly the 290 of
  // has_parent.
  if (v.action) w.write_handle(360, *v.action);
  // The parent handle follows whatever this flag says, so the number of groups doesn't depend on
  // it.
  w.write_bool(290, v.has_parent);
  w.write_handle(330, v.parent);

  w.write_i32(90, v.tail_version);
  w.write_i32(90, v.tail_state);
  w.write_i64(160, v.tail_id);
  w.write_i32(90, v.path_count);
  w.write_i32(90, v.block_path_version);
  w.write_i64(160, v.block_path_id);
  w.write_bool(290, v.block_path_enabled);
  // Only the presence of block_path decides whether this block is written. The path_count and
  // block_path_enabled values above go out as stored and aren't consulted.
  if (const auto& path = v.block_path) {
    w.write_string(1, path->name);
    w.write_i32(90, path->value);
    // This count goes under 91, unlike the lists above, which count under 90. Each entry adds
    // three groups, 281 before 280 and then 332, so two entries give a 2 followed by six groups.
    w.write_i32(91, count_of(path->entries.size()));
    for (const BlockPathEntry& entry : path->entries) {
      w.write_byte(281, entry.first_byte);
      w.write_byte(280, entry.second_byte);
      w.write_handle(332, entry.target);
    }
  }
  w.write_handle(340, v.style);
}

// Unlike write_view_rep_data, this writes its own subclass marker before the data.
void write_model_space_source(DxfStreamWriter& w, const ViewRepModelSpaceSource& s) {
  w.write_string(100, "AcDbViewRepModelSpaceSource");
  w.write_bool(290, s.enabled);
  for (std::int32_t value : s.values) w.write_i32(90, value);
  write_transform(w, s.transform);
  w.write_i32(90, s.source_version);
  w.write_i32(90, s.status);
  // The model goes under group 5 too, after the record's own handle.
  w.write_handle(5, s.model);
  write_guid(w, s.guid);
  write_handles(w, 330, s.references);
  w.write_i32(90, s.tail[0]);
  w.write_i32(90, s.tail[1]);
  w.write_handle(350, s.orientation);
}

// The data both view styles open with, up to their own marker.
void write_model_doc_view_style(DxfStreamWriter& w, CadVersion version, const ModelDocViewStyle& s,
                                std::string_view own_marker) {
  // The base version shares group 70 with the version each style writes after its own marker; the
  // marker between them keeps the two apart.
  w.write_i16(70, s.base_version);
  w.write_string(3, s.description);
  w.write_bool(290, s.modified);
  // These two groups appear from AC1032 on. For an older version the marker follows the modified
  // flag directly, and the display name and base flags are not written.
  if (version >= CadVersion::AC1032) {
    w.write_string(300, s.display_name);
    w.write_i32(90, s.base_flags);
  }
  w.write_string(100, own_marker);
}

// Group 71 opens each section of a view style with the section's number.
void write_style_section(DxfStreamWriter& w, std::int16_t number) { w.write_i16(71, number); }

// Five numbered sections, 0 to 4, follow the shared data. They reuse the same codes (340, 62, 40,
// 90), so each value has to stay behind the 71 of its own section and in its order there.
void write_detail_view_style(DxfStreamWriter& w, CadVersion version, const DetailViewStyle& s) {
  write_model_doc_view_style(w, version, s.base, "AcDbDetailViewStyle");
  w.write_i16(70, s.version);
  write_style_section(w, 0);
  w.write_i32(90, s.flags);
  write_style_section(w, 1);
  w.write_handle(340, s.identifier_style);
  w.write_color(62, s.identifier_color);
  w.write_double(40, s.identifier_height);
  w.write_handle(340, s.arrow_symbol);
  w.write_color(62, s.arrow_color);
  w.write_double(40, s.arrow_size);
  w.write_string(300, s.identifier_excluded);
  w.write_double(40, s.identifier_offset);
  w.write_byte(280, s.identifier_placement);
  write_style_section(w, 2);
  w.write_handle(340, s.boundary_linetype);
  w.write_i32(90, s.boundary_line_weight);
  w.write_color(62, s.boundary_color);
  write_style_section(w, 3);
  w.write_handle(340, s.label_style);
  w.write_color(62, s.label_color);
  w.write_double(40, s.label_height);
  w.write_i32(90, s.label_attachment);
  w.write_double(40, s.label_offset);
  w.write_i32(90, s.label_alignment);
  w.write_string(300, s.label_pattern);
  write_style_section(w, 4);
  w.write_handle(340, s.connection_linetype);
  w.write_i32(90, s.connection_line_weight);
  w.write_color(62, s.connection_color);
  w.write_handle(340, s.border_linetype);
  w.write_i32(90, s.border_line_weight);
  w.write_color(62, s.border_color);
  w.write_byte(280, s.model_edge);
}

// Has the same frame of sections 0 to 4 as the detail style, but only section 3, the label,
// matches it group for group. Sections 1, 2 and 4 hold other data.
void write_section_view_style(DxfStreamWriter& w, CadVersion version, const SectionViewStyle& s) {
  write_model_doc_view_style(w, version, s.base, "AcDbSectionViewStyle");
  w.write_i16(70, s.version);
  write_style_section(w, 0);
  w.write_i32(90, s.flags);
  write_style_section(w, 1);
  w.write_handle(340, s.identifier_style);
  w.write_color(62, s.identifier_color);
  w.write_double(40, s.identifier_height);
  w.write_handle(340, s.arrow_start_symbol);
  w.write_handle(340, s.arrow_end_symbol);
  w.write_color(62, s.arrow_color);
  w.write_double(40, s.arrow_size);
  w.write_string(300, s.identifier_excluded);
  w.write_double(40, s.arrow_extension);
  // The placement is a 32-bit value under 90 and comes before the offset here, while the detail
  // style writes the offset first and the placement as a byte under 280. The two identifier
  // sections therefore can't share one writer.
  w.write_i32(90, s.identifier_placement);
  w.write_double(40, s.identifier_offset);
  w.write_i32(90, s.arrow_placement);
  write_style_section(w, 2);
  w.write_handle(340, s.plane_linetype);
  w.write_i32(90, s.plane_line_weight);
  w.write_color(62, s.plane_color);
  w.write_handle(340, s.bend_linetype);
  w.write_i32(90, s.bend_line_weight);
  w.write_color(62, s.bend_color);
  w.write_double(40, s.bend_length);
  w.write_double(40, s.end_overshoot);
  w.write_double(40, s.end_length);
  write_style_section(w, 3);
  w.write_handle(340, s.label_style);
  w.write_color(62, s.label_color);
  w.write_double(40, s.label_height);
  w.write_i32(90, s.label_attachment);
  w.write_double(40, s.label_offset);
  w.write_i32(90, s.label_alignment);
  w.write_string(300, s.label_pattern);
  write_style_section(w, 4);
  w.write_color(62, s.hatch_color);
  w.write_color(62, s.hatch_background);
  w.write_string(300, s.hatch_pattern);
  w.write_double(40, s.hatch_scale);
  w.write_i32(90, s.hatch_transparency);
  w.write_bool(290, s.first_flag);
  w.write_bool(290, s.second_flag);
  // The angles close the record behind their count: three angles give 90 with 3 and three 40
  // groups, and an empty list gives just the 0.
  w.write_i32(90, count_of(s.hatch_angles.size()));
  for (double angle : s.hatch_angles) w.write_double(40, angle);
}

}  // namespace

// Chooses the body by the object's kind. The record type named in each case has to be the one that
// belongs to that kind, since named_class_record is asked for it explicitly. The object's head
// isn't written here.
void write_view_rep_and_style_body(ObjectSection& o, const MiscObjectRecord& object) {
  DxfStreamWriter& w = o.w;
  switch (object.value.kind) {
    case MiscObjectKind::ViewRepSourceManager: {
      const ViewRepSourceMgr& m = named_class_record<ViewRepSourceMgr>(object);
      w.write_bool(290, m.has_source);
      w.write_handle(350, m.source);
      w.write_i32(90, m.status);
      return;
    }
    case MiscObjectKind::ViewRepStandard:
      // The values go out one 90 each with no count before them.
      for (std::int32_t value : named_class_record<ViewRepStandard>(object).values) w.write_i32(90, value);
      return;
    case MiscObjectKind::ViewRepOrientation: {
      const ViewRepOrientation& r = named_class_record<ViewRepOrientation>(object);
      w.write_point3(10, r.camera);
      w.write_point3(10, r.target);
      w.write_point3(210, r.normal);
      return;
    }
    case MiscObjectKind::ViewRepSectionDefinition: {
      const ViewRepSectionDefinition& d = named_class_record<ViewRepSectionDefinition>(object);
      w.write_string(100, "AcDbViewRepSectionDefinition");
      w.write_i32(90, d.version);
      w.write_double(40, d.depth);
      w.write_i32(90, d.flags[0]);
      w.write_i32(90, d.flags[1]);
      return;
    }
    case MiscObjectKind::ModelSpaceViewSelectionSet: {
      const ViewRepModelSpaceViewSelSet& s = named_class_record<ViewRepModelSpaceViewSelSet>(object);
      w.write_i32(90, s.version);
      w.write_i32(90, count_of(s.entities.size()));
      for (Handle h : s.entities) w.write_handle(330, h);
      return;
    }
    case MiscObjectKind::ViewRep: write_view_rep_data(w, named_class_record<ViewRep>(object)); return;
    case MiscObjectKind::ViewRepModelSpaceSource:
      write_model_space_source(w, named_class_record<ViewRepModelSpaceSource>(object));
      return;
    case MiscObjectKind::DetailViewStyle:
      // Both view styles need the output version for their AC1032 groups, so it is taken from the
      // section; the other bodies here are the same in each version.
      write_detail_view_style(w, o.section.version, named_class_record<DetailViewStyle>(object));
      return;
    case MiscObjectKind::SectionViewStyle:
      write_section_view_style(w, o.section.version, named_class_record<SectionViewStyle>(object));
      return;
    // Any other kind writes nothing and raises no error, so a kind added to this group without a
    // case would lose its body silently.
    default: return;
  }
}

}  // namespace zaruziru
