// The records of the POLYLINE kinds (2-D, 3-D, polyface and polygon meshes) with their vertices,
// faces and SEQEND, and the planar and small entity bodies.
#include <fmt/format.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/polyline_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/text_records.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// The common data of a sub-record the model keeps without one: the owner's layer and colour.
template <class Record>
Record sub_record_of(const AnyEntity& owner, Handle handle) {
  // The handle, the layer and the colour are all that is set. Every other common field keeps what
  // a new Record starts with.
  Record r;
  r.set_handle(handle);
  r.common.layer = owner.common.layer;
  r.common.color = owner.common.color;
  return r;
}

// The owner's references to its sub-records: the first and the last before AC1018, every one from
// AC1018, then the SEQEND.
void write_sub_record_handles(DwgObjectWriter& w, const std::vector<Handle>& handles, Handle seqend) {
  BitWriter& h = w.record().handles;
  // Before AC1018 the two ends are written even for an empty polyline, as two null handles, so
  // this part always holds two references. From AC1018 the number varies, and the bit long that
  // the callers put into the data part tells how many to expect. That count and this loop must
  // come from the same list.
  if (before(w.family(), R2004)) {
    h.write_handle(4, handles.empty() ? Handle{} : handles.front());
    h.write_handle(4, handles.empty() ? Handle{} : handles.back());
  } else {
    for (Handle x : handles) h.write_handle(3, x);
  }
  h.write_handle(3, seqend);
}

// Taken by reference because the address of the caller's own optional is handed on together with
// its value. An empty optional passes the null handle.
Handle seqend_handle_of(DwgObjectWriter& w, const std::optional<Handle>& stored) {
  return w.inner_record_handle(&stored, stored.value_or(Handle{}));
}

// Runs `write_one(i)` for each sub-record with its neighbours as links, then the SEQEND, and puts
// the caller's links back.
template <class WriteOne>
void write_sequence(DwgObjectWriter& w, const AnyEntity& owner, const std::vector<Handle>& handles, Handle seqend,
                    WriteOne write_one) {
  ObjectWriterState& s = w.state();
  // The links live in the writer's shared state and at this point belong to the polyline itself.
  // The loop overwrites them, so without the copies the entity written afterwards would get links
  // from inside this sequence.
  const auto saved_prev = s.prev_entity;
  const auto saved_next = s.next_entity;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    // With handles A, B, C the first record gets no previous and B as next, the second gets A and
    // C, the third gets B and no next. Both links are set before write_one runs, so the record it
    // builds can take them from the state.
    s.prev_entity = i > 0 ? std::optional<Handle>(handles[i - 1]) : std::nullopt;
    s.next_entity = i + 1 < handles.size() ? std::optional<Handle>(handles[i + 1]) : std::nullopt;
    write_one(i);
  }
  write_seqend(w, seqend, owner);
  s.prev_entity = saved_prev;
  s.next_entity = saved_next;
}

// Whether the vertices' stored handles rise in vertex order, those without one coming last (they
// take fresh handles, above every stored one). A reader gathers the vertex records of a polyline in
// handle order, so other stored handles would give the vertices back in another order.
bool stored_vertex_handles_rise(const std::vector<Vertex2D>& vertices) {
  // Zero doubles as the null handle, so any stored handle passes the first comparison. An empty
  // list leaves the loop untouched and counts as rising.
  std::uint64_t last = 0;
  bool unstored_seen = false;
  for (const Vertex2D& v : vertices) {
    const std::uint64_t value = v.handle.value_or(Handle{}).value;
    if (value == 0) {
      unstored_seen = true;
      continue;
    }
    // Handles 0x20, 0x21, none pass. 0x20, none, 0x21 fail, since the fresh handle in the middle
    // would lie above 0x21. Equal handles fail too, because of the `<=`.
    if (unstored_seen || value <= last) return false;
    last = value;
  }
  return true;
}

}  // namespace

// All handles are settled first, because the polyline's own record refers to its vertices and
// SEQEND before any of them is written. That record must then be finished before the sequence
// starts: the writer holds one open record, and finish_record merges and resets it.
void write_polyline_2d_records(DwgObjectWriter& w, const Polyline2D& p) {
  std::vector<Handle> handles;
  handles.reserve(p.vertices.size());
  // The choice is made for the whole polyline: a single stored handle out of order makes every
  // vertex pass the null handle instead of its stored one.
  const bool keep_stored = stored_vertex_handles_rise(p.vertices);
  for (const Vertex2D& v : p.vertices)
    handles.push_back(w.inner_record_handle(&v, keep_stored ? v.handle.value_or(Handle{}) : Handle{}));
  const Handle seqend = seqend_handle_of(w, p.seqend_handle);
  w.write_common_entity_data(dwg::object_kind::kPolyline2d, p, p.common.owner_handle);
  BitWriter& d = w.record().data;
  d.write_bit_short(p.flags);
  d.write_bit_short(p.smooth_surface_type);
  d.write_bit_double(p.default_start_width);
  d.write_bit_double(p.default_end_width);
  d.write_thickness(p.thickness);
  d.write_bit_double(p.elevation);
  d.write_extrusion(p.normal);
  // The count of owned records, without the SEQEND, which write_sub_record_handles adds as a
  // separate reference.
  if (since(w.family(), R2004)) d.write_bit_long(static_cast<std::int32_t>(handles.size()));
  write_sub_record_handles(w, handles, seqend);
  w.finish_record(p.handle());
  write_sequence(w, p, handles, seqend, [&](std::size_t i) {
    const Vertex2D& v = p.vertices[i];
    // Seqend serves here only as a carrier of common entity data. The object kind passed on the
    // next line is what makes the record a vertex.
    const Seqend vertex = sub_record_of<Seqend>(p, handles[i]);
    w.write_common_entity_data(dwg::object_kind::kVertex2d, vertex, p.handle());
    BitWriter& vd = w.record().data;
    vd.write_byte(v.flags);
    vd.write_3bit_double(v.location);
    // Equal widths are folded into one negative number: 0.5 and 0.5 give the single value -0.5,
    // while 0.5 and 0.25 give two values. A zero start width cannot carry the sign, so 0 and 0 are
    // written as two values.
    if (v.start_width != 0.0 && v.end_width == v.start_width) {
      vd.write_bit_double(-v.start_width);
    } else {
      vd.write_bit_double(v.start_width);
      vd.write_bit_double(v.end_width);
    }
    vd.write_bit_double(v.bulge);
    // The field exists only from R2010 on. Writing it for an older family would shift the tangent
    // direction after it.
    if (since(w.family(), R2010)) vd.write_bit_long(v.id);
    vd.write_bit_double(v.tangent_direction);
    w.finish_record(handles[i]);
  });
}

void write_polyline_3d_records(DwgObjectWriter& w, const Polyline3D& p) {
  std::vector<Handle> handles;
  handles.reserve(p.vertices.size());
  for (const Vertex3D& v : p.vertices) handles.push_back(w.inner_record_handle(&v, v.handle.value_or(Handle{})));
  const Handle seqend = seqend_handle_of(w, p.seqend_handle);
  w.write_common_entity_data(dwg::object_kind::kPolyline3d, p, p.common.owner_handle);
  BitWriter& d = w.record().data;
  // A smooth surface type other than 0 wins over the curve_fit flag: type 6 is written as 6, type
  // 0 with curve_fit set as 1, and type 0 without it as 0.
  d.write_byte(p.smooth_surface_type != 0 ? p.smooth_surface_type : (p.curve_fit ? 1 : 0));
  d.write_byte(p.closed ? 1 : 0);
  if (since(w.family(), R2004)) d.write_bit_long(static_cast<std::int32_t>(handles.size()));
  write_sub_record_handles(w, handles, seqend);
  w.finish_record(p.handle());
  write_sequence(w, p, handles, seqend, [&](std::size_t i) {
    const Vertex3D& v = p.vertices[i];
    Seqend vertex = sub_record_of<Seqend>(p, handles[i]);
    // Unlike the 2-D vertices, these keep a layer of their own, which replaces the owner's. The
    // colour still comes from the polyline.
    vertex.common.layer = v.layer;
    w.write_common_entity_data(dwg::object_kind::kVertex3d, vertex, p.handle());
    w.record().data.write_byte(static_cast<std::uint8_t>(v.flags));
    w.record().data.write_3bit_double(v.location);
    w.finish_record(handles[i]);
  });
}

// Builds a temporary Polyline3D and lets the 3-D writer do the rest. The copied common data brings
// the handle and owner along, so the records stand for the original entity.
void write_point_polyline_records(DwgObjectWriter& w, const Polyline& p) {
  Polyline3D poly;
  poly.common = p.common;
  poly.closed = p.closed;
  for (const PolylineVertex& v : p.vertices) {
    Vertex3D vertex;
    // Needed because the 3-D writer takes the layer from the vertex and not from the polyline. The
    // vertex gets no stored handle.
    vertex.layer = p.common.layer;
    vertex.location = v.location;
    poly.vertices.push_back(vertex);
  }
  write_polyline_3d_records(w, poly);
}

void write_polyface_mesh_records(DwgObjectWriter& w, const PolyfaceMesh& m) {
  std::vector<Handle> handles;
  for (const PolyfaceMeshVertex& v : m.vertices) handles.push_back(w.inner_record_handle(&v, v.common.handle));
  // Faces follow the vertices in the one list, and the callback below relies on that order. A mesh
  // of 8 vertices and 6 faces has 14 handles: it writes the counts 8 and 6, and from AC1018 also
  // the total 14.
  for (const PolyfaceFace& f : m.faces) handles.push_back(w.inner_record_handle(&f, f.common.handle));
  const Handle seqend = seqend_handle_of(w, m.seqend_handle);
  w.write_common_entity_data(dwg::object_kind::kPolylinePface, m, m.common.owner_handle);
  BitWriter& d = w.record().data;
  d.write_bit_short(static_cast<std::int16_t>(m.vertices.size()));
  d.write_bit_short(static_cast<std::int16_t>(m.faces.size()));
  if (since(w.family(), R2004)) d.write_bit_long(static_cast<std::int32_t>(handles.size()));
  write_sub_record_handles(w, handles, seqend);
  w.finish_record(m.handle());
  write_sequence(w, m, handles, seqend, [&](std::size_t i) {
    Seqend record;
    if (i < m.vertices.size()) {
      const PolyfaceMeshVertex& v = m.vertices[i];
      record.common = v.common;
      // Set after the common data is copied, since the copy brings the stored handle, which may
      // differ from the one allotted above and named in the mesh's record.
      record.set_handle(handles[i]);
      w.write_common_entity_data(dwg::object_kind::kVertexPface, record, m.handle());
      w.record().data.write_byte(static_cast<std::uint8_t>(v.flags));
      w.record().data.write_3bit_double(v.location);
    } else {
      // Positions past the vertices are faces: with 8 vertices, i = 8 is face 0 and i = 13 is face
      // 5.
      const PolyfaceFace& f = m.faces[i - m.vertices.size()];
      record.common = f.common;
      // A colour set on the face itself takes precedence over the one in its common data.
      if (f.color) record.common.color = *f.color;
      record.set_handle(handles[i]);
      w.write_common_entity_data(dwg::object_kind::kVertexPfaceFace, record, m.handle());
      for (std::int16_t index : f.vertex_indices) w.record().data.write_bit_short(index);
    }
    w.finish_record(handles[i]);
  });
}

void write_polygon_mesh_records(DwgObjectWriter& w, const PolygonMesh& m) {
  std::vector<Handle> handles;
  for (const PolygonMeshVertex& v : m.vertices) handles.push_back(w.inner_record_handle(&v, v.common.handle));
  const Handle seqend = seqend_handle_of(w, m.seqend_handle);
  w.write_common_entity_data(dwg::object_kind::kPolylineMesh, m, m.common.owner_handle);
  BitWriter& d = w.record().data;
  d.write_bit_short(m.flags);
  d.write_bit_short(m.smooth_surface_type);
  d.write_bit_short(m.m_count);
  d.write_bit_short(m.n_count);
  d.write_bit_short(m.m_density);
  d.write_bit_short(m.n_density);
  if (since(w.family(), R2004)) d.write_bit_long(static_cast<std::int32_t>(handles.size()));
  write_sub_record_handles(w, handles, seqend);
  w.finish_record(m.handle());
  write_sequence(w, m, handles, seqend, [&](std::size_t i) {
    const PolygonMeshVertex& v = m.vertices[i];
    // Of the vertex's common data only the handle is used. Layer and colour come from the mesh,
    // unlike the polyface vertices, which keep theirs.
    const Seqend vertex = sub_record_of<Seqend>(m, handles[i]);
    w.write_common_entity_data(dwg::object_kind::kVertexMesh, vertex, m.handle());
    w.record().data.write_byte(static_cast<std::uint8_t>(v.flags));
    w.record().data.write_3bit_double(v.location);
    w.finish_record(handles[i]);
  });
}

void write_solid_body(DwgObjectWriter& w, const Solid& s) {
  BitWriter& d = w.record().data;
  d.write_thickness(s.thickness);
  // One elevation serves the whole solid, taken from the first corner. The corners after it carry
  // only x and y.
  d.write_bit_double(s.corners[0].z);
  for (const Vector3& c : s.corners) d.write_raw_point2(c.x, c.y);
  d.write_extrusion(s.normal);
}

void write_face3d_body(DwgObjectWriter& w, const Face3D& f) {
  BitWriter& d = w.record().data;
  if (w.family() == R13) {
    for (const Vector3& c : f.corners) d.write_3bit_double(c);
    d.write_bit_short(f.invisible_edges);
    return;
  }
  // Both bits are set when a value is absent, and the two conditional writes below must test the
  // same variables, or a reader would lose its place.
  const bool no_flags = f.invisible_edges == 0;
  const bool z_zero = f.corners[0].z == 0.0;
  d.write_bit(no_flags);
  d.write_bit(z_zero);
  d.write_raw_double(f.corners[0].x);
  d.write_raw_double(f.corners[0].y);
  if (!z_zero) d.write_raw_double(f.corners[0].z);
  for (std::size_t i = 1; i < 4; ++i) {
    // Each corner is coded against the one before it, so the order of corners matters. For
    // (0,0,0), (10,0,0), (10,5,0) the third corner's x and z equal their defaults and only y
    // differs.
    d.write_bit_double_with_default(f.corners[i].x, f.corners[i - 1].x);
    d.write_bit_double_with_default(f.corners[i].y, f.corners[i - 1].y);
    d.write_bit_double_with_default(f.corners[i].z, f.corners[i - 1].z);
  }
  if (!no_flags) d.write_bit_short(f.invisible_edges);
}

void write_shape_body(DwgObjectWriter& w, const Shape& s) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(s.insertion_point);
  d.write_bit_double(s.size);
  d.write_bit_double(s.rotation);
  d.write_bit_double(s.relative_x_scale);
  d.write_bit_double(s.oblique_angle);
  d.write_bit_double(s.thickness);
  d.write_bit_short(static_cast<std::int16_t>(s.shape_number.value_or(0)));
  d.write_3bit_double(s.normal);
  Handle style = s.style_handle.value_or(Handle{});
  if (style.value == 0)
    if (const TextStyle* t = w.document().text_styles.get(s.style)) style = t->handle;
  // Written even when neither the stored handle nor the style name led to a style. The reference
  // is then null, and the handle part keeps its place for it.
  w.record().handles.write_handle(5, style);
}

void write_tolerance_body(DwgObjectWriter& w, const Tolerance& t) {
  BitWriter& d = w.record().data;
  if (w.family() == R13) {
    d.write_bit_short(t.legacy_short);
    d.write_bit_double(t.text_height);
    d.write_bit_double(t.text_gap);
  }
  d.write_3bit_double(t.insertion_point);
  d.write_3bit_double(t.x_direction);
  d.write_3bit_double(t.normal);
  // The handle is passed so that a warning about a text cut for length names this tolerance.
  w.write_text(t.text, t.handle());
  // The stored style, else the style of the stored name.
  Handle style = t.reference_value.value_or(Handle{});
  if (style.is_null())
    if (const DimStyle* s = w.document().dim_styles.get(t.dimension_style)) style = s->handle;
  w.record().handles.write_handle(5, style);
}

void write_spline_record_body(DwgObjectWriter& w, const Spline& s) { dwg::write_spline_body(w.record().data, s, w.version()); }

void write_helix_body(DwgObjectWriter& w, const Helix& h) {
  BitWriter& d = w.record().data;
  // The helix record opens with the same body as a plain spline, and its own fields follow.
  dwg::write_spline_body(d, h.spline, w.version());
  d.write_bit_long(h.major_release);
  d.write_bit_long(h.maintenance_release);
  d.write_3bit_double(h.axis_base_point);
  d.write_3bit_double(h.start_point);
  d.write_3bit_double(h.axis_vector);
  d.write_bit_double(h.radius);
  d.write_bit_double(h.turns);
  d.write_bit_double(h.turn_height);
  // Any handedness other than 0 becomes a set bit, so the stored number itself is not kept.
  d.write_bit(h.handedness != 0);
  d.write_byte(h.constraint);
}

}  // namespace zaruziru
