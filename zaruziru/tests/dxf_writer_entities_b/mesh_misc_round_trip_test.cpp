// Polyface and polygon meshes, TOLERANCE, WIPEOUT, SHAPE, the underlays, OLE2FRAME, LIGHT,
// SECTIONLINE, DRAWINGVIEW and unknown entities come back from a written file field by field, in
// every version and both forms; the groups that the reader does not keep are checked as written.
#include <map>
#include <numbers>

#include "../dxf_writer_entities_a/round_trip_support.hpp"

namespace zaruziru {
namespace {

using namespace entities_a_test;
using writer_test::any_note_contains;
using writer_test::ascii_pairs;
using writer_test::body_codes;
using writer_test::file_bytes;
using writer_test::notes_of;
using writer_test::Pairs;
using writer_test::record_pairs;
using writer_test::value_of;
using writer_test::values_of;
using writer_test::written_record;

// --- Meshes ----------------------------------------------------------------------------------------

PolyfaceMeshVertex polyface_vertex(const Vector3& at, Handle handle = {}) {
  PolyfaceMeshVertex v;
  v.location = at;
  // 192 is 64 + 128, the two bits the writer sets on every polyface vertex, so these flags compare
  // equal after a round trip. A vertex with other flags would come back changed.
  v.flags = 192;
  v.common.handle = handle;
  v.common.layer = "Mesh";
  return v;
}

// Indices count the mesh's vertices from 1. A negative one hides the edge that starts at that
// corner, and 0 in fourth place makes a triangle. Without a colour argument the face has no colour
// of its own.
PolyfaceFace face(std::array<std::int16_t, 4> indices, std::optional<Color> color = std::nullopt) {
  PolyfaceFace f;
  f.flags = 128;
  f.vertex_indices = indices;
  f.color = color;
  return f;
}

TEST(DxfWriterMeshRoundTrip, PolyfaceAndPolygonMeshes) {
  PolyfaceMesh cube;
  decorate(cube.common);
  cube.flags = 64;
  cube.elevation = 2.5;
  cube.vertices = {polyface_vertex({0, 0, 0}), polyface_vertex({1, 0, 0}), polyface_vertex({1, 1, 0}),
                   polyface_vertex({0, 1, 1})};
  // The three faces cover a quad with a hidden edge and an index colour, a triangle with a true
  // colour, and a triangle with no colour, which must come back as no colour and not as a default
  // one.
  cube.faces = {face({1, 2, 3, -4}, Color::index(3)), face({1, 3, 4, 0}, Color::rgb(10, 20, 30)),
                face({2, 3, 4, 0})};
  PolyfaceMesh empty;
  // A mesh with no vertices, no faces and no flags must still be written and read.
  empty.flags = 0;
  round_trip_cases<PolyfaceMesh>("POLYFACE", {&cube, &empty},
                                 [](const PolyfaceMesh& want, const PolyfaceMesh& got, const RoundTrip& r) {
                                   const std::string& where = r.where;
                                   // The reader gives back bit 64 even where it was not set: the
                                   // cube's 64 stays 64, and the empty mesh's 0 becomes 64.
                                   EXPECT_EQ(got.flags, want.flags | 64) << where;
                                   // EXPECT_SAME gets only the field, so the lambda's parameters
                                   // must keep the names want and got.
                                   EXPECT_SAME(elevation);
                                   // This has to be an ASSERT: with fewer vertices read than
                                   // written, the loop below would index past the end of
                                   // got.vertices.
                                   ASSERT_EQ(got.vertices.size(), want.vertices.size()) << where;
                                   for (std::size_t i = 0; i < want.vertices.size(); ++i) {
                                     EXPECT_SAME(vertices[i].location);
                                     EXPECT_SAME(vertices[i].flags);
                                   }
                                   ASSERT_EQ(got.faces.size(), want.faces.size()) << where;
                                   for (std::size_t i = 0; i < want.faces.size(); ++i) {
                                     EXPECT_SAME(faces[i].flags);
                                     EXPECT_SAME(faces[i].vertex_indices);
                                     EXPECT_SAME(faces[i].color);
                                   }
                                 });
  PolygonMesh grid;
  decorate(grid.common, Color::index(4));
  // 16 marks the polyline as a polygon mesh and 1 closes it in the M direction, so the stored
  // value is 17.
  grid.flags = 16 | 1;
  grid.m_count = 2;
  grid.n_count = 2;
  // The two densities differ, so a swap of the M and N groups would be seen.
  grid.m_density = 6;
  grid.n_density = 7;
  grid.smooth_surface_type = 6;
  grid.elevation = 1.25;
  grid.normal = {0, 0, -1};
  for (int i = 0; i < 4; ++i) {
    PolygonMeshVertex v;
    // i % 2 and i / 2 give the corners (0,0), (1,0), (0,1) and (1,1), at heights 0, 0.5, 1 and
    // 1.5. No two vertices are equal, so a change in their order fails the test.
    v.location = {static_cast<double>(i % 2), static_cast<double>(i / 2), 0.5 * i};
    // The first vertex has flags 0, for which the writer leaves out group 70; the reader must then
    // give 0 again.
    v.flags = i == 0 ? 0 : 64;
    grid.vertices.push_back(v);
  }
  round_trip_cases<PolygonMesh>("POLYGONMESH", {&grid}, [](const PolygonMesh& want, const PolygonMesh& got,
                                                          const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(flags);
    EXPECT_SAME(m_count);
    EXPECT_SAME(n_count);
    EXPECT_SAME(m_density);
    EXPECT_SAME(n_density);
    EXPECT_SAME(smooth_surface_type);
    EXPECT_SAME(elevation);
    EXPECT_SAME(normal);
    ASSERT_EQ(got.vertices.size(), want.vertices.size()) << where;
    for (std::size_t i = 0; i < want.vertices.size(); ++i) {
      EXPECT_SAME(vertices[i].location);
      EXPECT_SAME(vertices[i].flags);
    }
  });
}

TEST(DxfWriterMeshGroups, RecordsHandlesAndExtendedDataBeforeTheVertices) {
  Document d = Document::with_version(CadVersion::AC1018);
  PolyfaceMesh mesh;
  mesh.common.extra_mut().extended_data.records.push_back({"APP", {ExtendedDataValue::string("x")}});
  // Only the first vertex brings a handle, so the second one must be given a fresh one by the
  // writer.
  mesh.vertices = {polyface_vertex({0, 0, 0}, Handle{0x500}), polyface_vertex({1, 0, 0})};
  // Cleared on purpose, to show below that the writer adds 64 and 128 itself.
  mesh.vertices[1].flags = 0;
  mesh.faces = {face({1, 2, 2, 0}, Color::rgb(10, 20, 30))};
  // The mesh's own handle is kept, because its vertices must name it as their owner in group 330.
  const Handle h = *d.add_entity(mesh);
  PolygonMesh grid;
  grid.common.color = Color::index(5);
  grid.vertices.resize(2);
  d.add_entity(grid);
  const Pairs all = ascii_pairs(file_bytes(d));
  const Pairs head = record_pairs(all, "POLYLINE");
  // The extended data, 1001 and 1000, closes the POLYLINE record itself. After the first VERTEX it
  // would belong to that vertex instead. Groups 71 and 72 hold the numbers of vertices and faces.
  EXPECT_EQ(body_codes(head), (std::vector<int>{100, 66, 10, 20, 30, 70, 71, 72, 1001, 1000}));
  // The ASCII form pads these integers with blanks to six columns, so the blanks are part of the
  // expected text here and in the checks below.
  EXPECT_EQ(value_of(head, 70), "    64");
  // A stored vertex handle is kept; a vertex flag word always has 64 and 128.
  const Pairs first = record_pairs(all, "VERTEX", 0);
  EXPECT_EQ(value_of(first, 5), "500");
  EXPECT_EQ(value_of(first, 330), h.to_hex());
  EXPECT_EQ(values_of(record_pairs(all, "VERTEX", 1), 70), (std::vector<std::string>{"   192"}));
  // The face record: its true colour without 62, no 74 for a triangle.
  const Pairs f = record_pairs(all, "VERTEX", 2);
  // The true colour is packed as red, green, blue from the high byte down: 655360 + 5120 + 30 =
  // 660510.
  EXPECT_EQ(value_of(f, 420), std::to_string(10 * 65536 + 20 * 256 + 30));
  EXPECT_FALSE(value_of(f, 62).has_value());
  EXPECT_FALSE(value_of(f, 74).has_value());
  // A record has more than one group 100: value_of gives the first, and the last one tells a face
  // from a vertex, as both are VERTEX records.
  EXPECT_EQ(value_of(f, 100), "AcDbEntity");
  EXPECT_EQ(values_of(f, 100).back(), "AcDbFaceRecord");
  // Polygon mesh vertices carry the mesh's colour and no 70 for flags 0; the vertices and the two
  // SEQEND records take consecutive fresh handles after the stored ones.
  const Pairs g = record_pairs(all, "VERTEX", 3);
  EXPECT_EQ(value_of(g, 62), "     5");
  EXPECT_FALSE(value_of(g, 70).has_value());
  std::vector<std::uint64_t> fresh;
  // An empty result from record_pairs means there is no further record of that name, which ends
  // the inner loop.
  for (const char* name : {"VERTEX", "SEQEND"})
    for (std::size_t i = 0;; ++i) {
      const Pairs p = record_pairs(all, name, i);
      if (p.empty()) break;
      // The stored 500 is left out, as it is not a fresh handle. Handles are hexadecimal text,
      // hence base 16.
      if (value_of(p, 5) != "500") fresh.push_back(std::stoull(*value_of(p, 5), nullptr, 16));
    }
  // The records were gathered by name and not in file order, so the handles must be sorted before
  // they can be compared with their neighbours.
  std::sort(fresh.begin(), fresh.end());
  // One polyface vertex, one face, two polygon mesh vertices and two SEQEND records make six.
  ASSERT_EQ(fresh.size(), 6u);
  for (std::size_t i = 1; i < fresh.size(); ++i) EXPECT_EQ(fresh[i], fresh[0] + i);
}

// A polyface mesh's SEQEND goes out under the handle it was read with and reads back with it; a mesh
// without one, and a polygon mesh whatever it holds, take a fresh handle.
TEST(DxfWriterMeshGroups, PolyfaceSeqendKeepsItsStoredHandle) {
  Document d = Document::with_version(CadVersion::AC1018);
  PolyfaceMesh kept;
  kept.vertices = {polyface_vertex({0, 0, 0}), polyface_vertex({1, 0, 0}), polyface_vertex({1, 1, 0})};
  kept.faces = {face({1, 2, 3, 0})};
  kept.seqend_handle = Handle{0x5A0};
  const Handle kept_handle = *d.add_entity(kept);
  PolyfaceMesh bare;
  // This mesh has no vertices or faces, yet its SEQEND must be written, and under the stored
  // handle.
  bare.seqend_handle = Handle{0x5A1};
  const Handle bare_handle = *d.add_entity(bare);
  PolyfaceMesh fresh;
  fresh.vertices = {polyface_vertex({0, 0, 0})};
  const Handle fresh_handle = *d.add_entity(fresh);
  PolygonMesh grid;
  grid.vertices.resize(1);
  // The polygon mesh holds a stored handle as well, and the loop over the map below checks that it
  // is not used.
  grid.seqend_handle = Handle{0x5A2};
  d.add_entity(grid);
  const Pairs all = ascii_pairs(file_bytes(d));
  std::map<std::string, std::string> seqend_of_owner;
  for (std::size_t i = 0;; ++i) {
    const Pairs p = record_pairs(all, "SEQEND", i);
    if (p.empty()) break;
    // The key is the owner's handle, which ties a SEQEND to its mesh whatever the order in the
    // file. Records without an owner would share the key "" and so make the map too small.
    seqend_of_owner[value_of(p, 330).value_or("")] = value_of(p, 5).value_or("");
  }
  // The size is checked before the lookups, because operator[] on a missing key would add an entry
  // and hide the loss.
  ASSERT_EQ(seqend_of_owner.size(), 4u);
  EXPECT_EQ(seqend_of_owner[kept_handle.to_hex()], "5A0");
  EXPECT_EQ(seqend_of_owner[bare_handle.to_hex()], "5A1");
  EXPECT_NE(seqend_of_owner[fresh_handle.to_hex()], "");
  for (const auto& [owner, handle] : seqend_of_owner) EXPECT_NE(handle, "5A2") << owner;
  auto back = read_dxf_bytes(file_bytes(d));
  ASSERT_TRUE(back);
  const auto* read = back->document.get_entity_as<PolyfaceMesh>(kept_handle);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->seqend_handle, Handle{0x5A0});
}

// --- TOLERANCE, WIPEOUT, SHAPE, underlays, OLE2FRAME ------------------------------------------------

TEST(DxfWriterMiscRoundTrip, ToleranceWipeoutShapeUnderlayAndOleFrame) {
  Tolerance tolerance;
  decorate(tolerance.common);
  tolerance.text = "{\\Fgdt;j}%%v0.5";
  tolerance.dimension_style = "ISO-25";
  tolerance.insertion_point = {1, 2, 3};
  tolerance.x_direction = {0, 1, 0};
  // An empty style name has to stay empty and must not turn into a default name on the way.
  Tolerance no_style;
  no_style.dimension_style = "";
  round_trip_cases<Tolerance>("TOLERANCE", {&tolerance, &no_style},
                              [](const Tolerance& want, const Tolerance& got, const RoundTrip& r) {
                                const std::string& where = r.where;
                                EXPECT_SAME(text);
                                EXPECT_SAME(dimension_style);
                                EXPECT_SAME(insertion_point);
                                EXPECT_SAME(x_direction);
                              });

  Wipeout wipeout;
  decorate(wipeout.common);
  wipeout.insertion_point = {5, 5, 0};
  wipeout.u_vector = {2, 0, 0};
  wipeout.v_vector = {0, 3, 0};
  wipeout.clip_boundary_type = 2;
  // The polygon is closed by repeating its first point as the last, and the reader must keep all
  // four points.
  wipeout.clip_boundary = {{-0.5, -0.5}, {0.5, -0.5}, {0, 0.5}, {-0.5, -0.5}};
  round_trip_cases<Wipeout>("WIPEOUT", {&wipeout}, [](const Wipeout& want, const Wipeout& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(insertion_point);
    EXPECT_SAME(u_vector);
    EXPECT_SAME(v_vector);
    EXPECT_SAME(clip_boundary_type);
    EXPECT_SAME(clip_boundary);
  });

  Shape shape;
  decorate(shape.common);
  shape.name = "BOX";
  shape.insertion_point = {1, 1, 0};
  shape.size = 2.5;
  // The angle is held in radians, while DXF files hold degrees. The conversion there and back can
  // change the last digits, so angles have a comparison of their own.
  shape.rotation = std::numbers::pi / 2;
  shape.relative_x_scale = 0.75;
  shape.oblique_angle = 0.2;
  shape.normal = {0, 0, -1};
  shape.thickness = 0.5;
  // Values left at their defaults can be missing from the record, so this case checks that the
  // reader fills in the same defaults.
  Shape plain;
  plain.name = "DOT";
  round_trip_cases<Shape>("SHAPE", {&shape, &plain}, [](const Shape& want, const Shape& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(name);
    EXPECT_SAME(insertion_point);
    EXPECT_SAME(size);
    EXPECT_SAME_ANGLE(rotation);
    EXPECT_SAME(relative_x_scale);
    EXPECT_SAME_ANGLE(oblique_angle);
    EXPECT_SAME(normal);
    EXPECT_SAME(thickness);
  });

  std::vector<Underlay> underlays(3);
  for (std::uint8_t kind = 0; kind < 3; ++kind) {
    // The vector already has its full size, so this reference and the pointers passed to
    // round_trip_cases stay valid.
    Underlay& u = underlays[kind];
    decorate(u.common);
    u.underlay_type = kind;
    // No definition object with this handle is made here; the test asks only that the handle
    // itself survives.
    u.definition_handle = Handle{0x99};
    u.insertion_point = {1, 2, 3};
    u.x_scale = 2;
    u.y_scale = 3;
    u.z_scale = 4;
    u.rotation = 0.5;
    u.normal = {0, 1, 0};
    u.flags = 2 | 16;
    u.clip_inverted = true;
    u.contrast = 60;
    u.fade = 10;
    // The first kind has no clip boundary, to cover a point count of 0; the other two have three
    // points.
    u.clip_boundary = kind == 0 ? std::vector<Vector2>{} : std::vector<Vector2>{{0, 0}, {4, 0}, {4, 3}};
  }
  round_trip_cases<Underlay>("UNDERLAY", {&underlays[0], &underlays[1], &underlays[2]},
                             [](const Underlay& want, const Underlay& got, const RoundTrip& r) {
                               const std::string& where = r.where;
                               EXPECT_SAME(underlay_type);
                               EXPECT_SAME(definition_handle);
                               EXPECT_SAME(insertion_point);
                               EXPECT_SAME(x_scale);
                               EXPECT_SAME(y_scale);
                               EXPECT_SAME(z_scale);
                               EXPECT_SAME_ANGLE(rotation);
                               EXPECT_SAME(normal);
                               EXPECT_SAME(flags);
                               EXPECT_SAME(clip_inverted);
                               EXPECT_SAME(contrast);
                               EXPECT_SAME(fade);
                               EXPECT_SAME(clip_boundary);
                             });

  Ole2Frame frame;
  decorate(frame.common);
  frame.description = "Sheet";
  frame.upper_left = {0, 10, 0};
  frame.lower_right = {20, 0, 0};
  frame.object_type = 3;
  frame.version = 2;
  frame.tile_mode = 1;
  frame.flag = 4;
  std::vector<std::uint8_t> data(300);
  // The cast wraps at 256, so byte 37 is 259 - 256 = 3. Neighbouring bytes differ, and a lost or
  // misplaced piece changes the result.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  frame.ole_data = Ole2FrameData::from_binary_data(data);
  Ole2Frame bare;
  bare.description.clear();
  round_trip_cases<Ole2Frame>("OLE2FRAME", {&frame, &bare},
                              [](const Ole2Frame& want, const Ole2Frame& got, const RoundTrip& r) {
                                const std::string& where = r.where;
                                EXPECT_SAME(description);
                                EXPECT_SAME(upper_left);
                                EXPECT_SAME(lower_right);
                                EXPECT_SAME(object_type);
                                EXPECT_SAME(version);
                                EXPECT_SAME(tile_mode);
                                EXPECT_SAME(flag);
                                // The bytes are compared through binary_data(), so how ole_data
                                // holds them in pieces does not matter.
                                EXPECT_EQ(got.binary_data(), want.binary_data()) << where;
                              });
}

TEST(DxfWriterMiscGroups, DefaultsTolerancesAndDataPieces) {
  Document d = Document::with_version(CadVersion::AC1018);
  Shape shape;
  // Not exactly zero, but below the writer's limit of 1e-10, so the rotation group must still be
  // left out.
  shape.rotation = 1e-11;
  d.add_entity(shape);
  Underlay underlay;
  d.add_entity(underlay);
  Ole2Frame frame;
  frame.ole_data = Ole2FrameData::from_binary_data(std::vector<std::uint8_t>(300, 0x11));
  d.add_entity(frame);
  Ole2Frame empty;
  d.add_entity(empty);
  Wipeout wipeout;
  wipeout.class_version = 3;
  wipeout.brightness = 70;
  d.add_entity(wipeout);
  d.add_entity(Seqend{});
  Tolerance tolerance;
  tolerance.dimension_style = "";
  d.add_entity(tolerance);
  // A rotation within 1e-10 of 0, X scale 1 and the default extrusion leave out 50, 41 and 210.
  EXPECT_EQ(body_codes(written_record(d, "SHAPE")), (std::vector<int>{100, 10, 20, 30, 40, 2}));
  // An underlay always writes its rotation, and 91 = 0 without a clip boundary.
  const Pairs u = written_record(d, "PDFUNDERLAY");
  EXPECT_EQ(value_of(u, 50), "0.0");
  // Checking the last pair also shows that no boundary points follow the count.
  EXPECT_EQ(u.back(), (std::pair<int, std::string>{91, "     0"}));
  // OLE data: 90 with its length, 127-byte pieces, then 1 OLE; no 90 or 310 without data.
  const Pairs o = written_record(d, "OLE2FRAME");
  EXPECT_EQ(value_of(o, 90), "   300");
  std::vector<std::size_t> sizes;
  for (const auto& v : values_of(o, 310)) sizes.push_back(v.size());
  // 300 bytes split into 127 + 127 + 46, and each byte takes two hex digits: 254, 254 and 92
  // characters.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{254, 254, 92}));
  EXPECT_EQ(o.back(), (std::pair<int, std::string>{1, "OLE"}));
  EXPECT_FALSE(value_of(o, 3).has_value());
  // The index counts records of this name only, so 1 is the frame without data, although other
  // entities were added around it.
  const Pairs e = written_record(d, "OLE2FRAME", 1);
  EXPECT_FALSE(value_of(e, 90).has_value());
  EXPECT_FALSE(value_of(e, 310).has_value());
  EXPECT_EQ(e.back(), (std::pair<int, std::string>{1, "OLE"}));
  // WIPEOUT writes its class version and picture values, and no definition or reactor handle.
  const Pairs w = written_record(d, "WIPEOUT");
  EXPECT_EQ(value_of(w, 90), "     3");
  // Group 281 is written without the padding that group 90 has.
  EXPECT_EQ(value_of(w, 281), "70");
  EXPECT_FALSE(value_of(w, 340).has_value());
  // body_codes leaves out the common head, such as the handle, and a SEQEND has nothing after it.
  EXPECT_EQ(body_codes(written_record(d, "SEQEND")), std::vector<int>{});
  // A missing group would give an empty optional, which does not equal "". This therefore checks
  // that group 3 is written, with empty text.
  EXPECT_EQ(value_of(written_record(d, "TOLERANCE"), 3), "");
}

// --- LIGHT ---------------------------------------------------------------------------------------

TEST(DxfWriterLightRoundTrip, LightWithAndWithoutItsExtendedRecord) {
  Light spot;
  decorate(spot.common);
  spot.name = "Spot 1";
  spot.version = 2;
  spot.light_type = 3;
  spot.status = false;
  spot.color = Color::rgb(255, 128, 0);
  spot.plot_glyph = true;
  spot.intensity = 2.5;
  spot.position = {1, 2, 3};
  spot.target = {4, 5, 6};
  spot.attenuation_type = 2;
  spot.use_attenuation_limits = true;
  spot.attenuation_start = 0.5;
  spot.attenuation_end = 9.5;
  spot.hotspot_angle = 0.7;
  spot.falloff_angle = 0.9;
  spot.cast_shadows = true;
  spot.shadow_type = 1;
  spot.shadow_map_size = 256;
  spot.shadow_softness = 3;
  spot.has_extended_properties = true;
  LightExtendedProperties p;
  p.file_name = "web.ies";
  // The values within each of these lists differ, as groups with the same code could otherwise
  // change places unseen.
  p.values_40 = {1, 2, 3};
  p.vector = {0.5, 0.25, 2};
  p.values_46 = {4, 5, 6, 7};
  p.values_50 = {8, 9, 10, 11, 12};
  p.values_70 = {1, 2, 3, 4, 5, 6, 7, 8};
  p.flag = true;
  spot.extended_properties = p;
  Light plain;
  plain.color = Color::index(3);
  round_trip_cases<Light>("LIGHT", {&spot, &plain}, [](const Light& want, const Light& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(name);
    EXPECT_SAME(version);
    EXPECT_SAME(light_type);
    EXPECT_SAME(status);
    EXPECT_SAME(color);
    EXPECT_SAME(plot_glyph);
    EXPECT_SAME(intensity);
    EXPECT_SAME(position);
    EXPECT_SAME(target);
    EXPECT_SAME(attenuation_type);
    EXPECT_SAME(use_attenuation_limits);
    EXPECT_SAME(attenuation_start);
    EXPECT_SAME(attenuation_end);
    EXPECT_SAME(hotspot_angle);
    EXPECT_SAME(falloff_angle);
    EXPECT_SAME(cast_shadows);
    EXPECT_SAME(shadow_type);
    EXPECT_SAME(shadow_map_size);
    EXPECT_SAME(shadow_softness);
    EXPECT_SAME(has_extended_properties);
    // For the plain light this checks that no extended record appears out of nothing.
    EXPECT_SAME(extended_properties);
  });
  // The flag without the record ends the record with 295 = 0; an index colour writes no 421.
  Document d = Document::with_version(CadVersion::AC1021);
  Light flagged;
  // Only the flag is set and the record is left out, a state the round trip above does not cover.
  flagged.has_extended_properties = true;
  d.add_entity(flagged);
  d.add_entity(plain);
  const Pairs f = written_record(d, "LIGHT");
  EXPECT_EQ(f.back(), (std::pair<int, std::string>{295, "     0"}));
  const Pairs q = written_record(d, "LIGHT", 1);
  // With the flag off the record stops at 280, so not even a 295 = 0 is written.
  EXPECT_EQ(q.back().first, 280);
  EXPECT_FALSE(value_of(q, 421).has_value());
  EXPECT_EQ(value_of(written_record(d, "LIGHT"), 63), "     7");
}

// --- SECTIONLINE and DRAWINGVIEW (block definitions) -------------------------------------------------

template <class K, class Fields>
void round_trip_in_block(const std::string& name, const K& entity, Fields&& fields) {
  round_trip_everywhere(
      name,
      [&](Document& d) {
        // The block must exist before an entity can be added to it by name.
        d.block_records.insert(BlockRecord("DETAIL"));
        // The document gets a copy made from entity, which itself stays unchanged as the expected
        // value for the comparison below.
        return *d.add_entity_to_block(EntityPtr(std::make_shared<K>(entity)), "DETAIL");
      },
      [&](const RoundTrip& r) {
        const K* back = r.entity<K>();
        ASSERT_NE(back, nullptr) << r.where;
        // The reader of these kinds takes the pairs after their subclass marker for the kind, the
        // extended data included: it is left out of the comparison.
        CommonEntityData want = entity.common;
        // Both sides are cleared on copies, so the fields callback still gets the entities as they
        // were written and read.
        want.extra_mut().extended_data.records.clear();
        CommonEntityData got = back->common;
        got.extra_mut().extended_data.records.clear();
        expect_same_common(want, got, r.version, r.where);
        fields(entity, *back, r);
      });
}

TEST(DxfWriterSectionRoundTrip, SectionLineAndDrawingViewInABlock) {
  SectionLine line;
  decorate(line.common);
  line.view_flags = {3, 4};
  // The two handles differ from each other, and so do those of the drawing view below, so a mix-up
  // of the first and second is seen.
  line.view_handle_a = Handle{0x61};
  line.view_real = 2.5;
  line.view_handle_b = Handle{0x62};
  line.symbol_flags = 7;
  line.counts = {1, 2, 3};
  // The second point has an empty label, which must come back as an empty string without shifting
  // the values that follow it.
  line.vertices = {SectionLineVertex{"A", {0, 0, 0}, 0.5, {0, 1, 0}, 1},
                   SectionLineVertex{"", {10, 0, 0}, 1.5, {0, -1, 0}, 2}};
  round_trip_in_block("SECTIONLINE", line, [](const SectionLine& want, const SectionLine& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(view_flags);
    EXPECT_SAME(view_handle_a);
    EXPECT_SAME(view_real);
    EXPECT_SAME(view_handle_b);
    EXPECT_SAME(symbol_flags);
    EXPECT_SAME(counts);
    EXPECT_SAME(vertices);
  });
  DrawingView view;
  decorate(view.common);
  view.flags = 5;
  view.first_corner = {1, 2};
  view.second_corner = {30, 40};
  view.reals = {1.5, 2.5, 3.5, 4.5};
  view.handle_a = Handle{0x71};
  view.handle_b = Handle{0x72};
  round_trip_in_block("DRAWINGVIEW", view, [](const DrawingView& want, const DrawingView& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(flags);
    EXPECT_SAME(first_corner);
    EXPECT_SAME(second_corner);
    EXPECT_SAME(reals);
    EXPECT_SAME(handle_a);
    EXPECT_SAME(handle_b);
  });
  // A section line without points ends after its third 90.
  Document d = Document::with_version(CadVersion::AC1032);
  d.block_records.insert(BlockRecord("DETAIL"));
  d.add_entity_to_block(EntityPtr(std::make_shared<SectionLine>()), "DETAIL");
  // 70 and 90 each occur three times, so the reader can tell those values apart only by their
  // place. The order in this list is therefore part of the format.
  EXPECT_EQ(body_codes(written_record(d, "SECTIONLINE")),
            (std::vector<int>{100, 70, 340, 40, 330, 70, 100, 70, 90, 90, 90}));
}

// --- Unknown entities --------------------------------------------------------------------------------

std::string trimmed(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

TEST(DxfWriterUnknownRoundTrip, KeptGroupsComeBackOnceWithTheExtendedData) {
  UnknownEntity e("ACME_WIDGET");
  e.common.extra_mut().extended_data.records.push_back({"ACME", {ExtendedDataValue::int16(3)}});
  // The pairs up to the second 100 belong to the AcDbEntity part, which the writer puts out
  // through the common head; the rest is specific to the kind. Both parts must come back in this
  // order.
  e.raw_pairs = std::vector<std::pair<std::int32_t, std::string>>{
      {100, "AcDbEntity"}, {8, "Widgets"}, {62, "3"}, {370, "35"}, {100, "AcDbWidget"}, {10, "1.5"}, {1, "abc"}};
  round_trip_everywhere("ACME_WIDGET", [&](Document& d) { return *d.add_entity(e); }, [&](const RoundTrip& r) {
    const UnknownEntity* back = r.entity<UnknownEntity>();
    ASSERT_NE(back, nullptr) << r.where;
    EXPECT_EQ(back->dxf_name, "ACME_WIDGET") << r.where;
    ASSERT_TRUE(back->raw_pairs) << r.where;
    std::vector<std::pair<std::int32_t, std::string>> pairs;
    // The file pads integers, so a kept "35" is read back as "    35"; the blanks are removed
    // before the comparison.
    for (const auto& [code, text] : *back->raw_pairs) pairs.emplace_back(code, trimmed(text));
    // Equality of the whole list also shows that the extended data was not kept a second time
    // among the raw pairs.
    EXPECT_EQ(pairs, *e.raw_pairs) << r.where;
    EXPECT_EQ(back->common.extra().extended_data.records, e.common.extra().extended_data.records) << r.where;
  });
  // The groups of the AcDbEntity part stand once in the record, in the common head.
  Document d = Document::with_version(CadVersion::AC1015);
  d.add_entity(e);
  const Pairs record = written_record(d, "ACME_WIDGET");
  EXPECT_EQ(values_of(record, 8), (std::vector<std::string>{"Widgets"}));
  EXPECT_EQ(values_of(record, 100), (std::vector<std::string>{"AcDbEntity", "AcDbWidget"}));
  EXPECT_EQ(values_of(record, 370), (std::vector<std::string>{"    35"}));
  // The extended data must come last, after the kept groups of the kind.
  EXPECT_EQ(record.back(), (std::pair<int, std::string>{1070, "     3"}));
  // One without kept groups leaves no record and says so.
  Document none = Document::with_version(CadVersion::AC1015);
  none.add_entity(UnknownEntity("GHOST"));
  EXPECT_TRUE(written_record(none, "GHOST").empty());
  // The entity is dropped without failing the write, so the note is what tells the caller about
  // the loss.
  EXPECT_TRUE(any_note_contains(notes_of(none), "no groups of its GHOST record"));
}

}  // namespace
}  // namespace zaruziru
