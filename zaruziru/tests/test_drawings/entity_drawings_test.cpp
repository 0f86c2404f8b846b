// Entities of single test drawings: annotation kinds, surfaces, solids, lights and proxies, and
// drawings cut anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>

#include "drawing_reads.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru::drawing_tests {
namespace {

// A drawing that must read without recovery, with its entities at hand.
struct Drawing {
  // Not owned: it refers into the read that strict_drawing keeps for the rest of the run, so a
  // Drawing may be copied freely but must not be made from a temporary document.
  const Document& document;

  template <class T>
  const T* entity(std::uint64_t handle) const {
    // Adds a test failure of its own when the entity is missing or of another kind; the tests
    // still assert non-null before they use the pointer.
    return entity_at<T>(document, handle);
  }

  // Looks for the text anywhere in a message, with letter case counting.
  bool has_note_with(std::string_view text) const {
    return std::any_of(document.notifications.entries().begin(), document.notifications.entries().end(),
                       [&](const Notification& n) { return n.message.find(text) != std::string::npos; });
  }
};

// Expands to several statements, so it cannot be the body of an if without braces. ASSERT_NE
// returns from the enclosing function, which must therefore return void. The name of the variable
// goes into the helper pointer too, so one test can open two drawings. It does not skip when the
// drawings are absent: REQUIRE_TESTDATA has to come first.
#define READ_DRAWING(var, relative)                                 \
  const DxfReadOutput* var##_out = strict_drawing(relative);        \
  ASSERT_NE(var##_out, nullptr);                                    \
  Drawing var { var##_out->document }

// Includes the skip for absent drawings, and `var` is the document itself, without the helpers of
// Drawing. Both the skip and the assertion leave the test body.
#define READ_OR_SKIP(var, relative)                                 \
  REQUIRE_TESTDATA();                                               \
  const DxfReadOutput* var##_out = strict_drawing(relative);        \
  ASSERT_NE(var##_out, nullptr);                                    \
  const Document& var = var##_out->document

// The entity of the handle when it is of the kind; null otherwise.
template <class T>
const T* entity_by_handle(const Document& document, std::uint64_t handle) {
  // The first entity with the handle decides: if it is of another kind, the result is null and no
  // later entity is tried. No failure is recorded here, unlike with entity_at, so the caller has
  // to assert.
  for (const auto& entity : document.entities)
    if (entity->handle() == Handle{handle}) return entity->get_if<T>();
  return nullptr;
}

// Files cut anywhere (in a record, a value or a binary number) read without a crash, strict or in
// recovery mode, and never give more entities than the whole file.
TEST(TestDrawings, CutDrawingsReadWithoutCrashing) {
  REQUIRE_TESTDATA();
  const char* files[] = {"peer-a/2000/TS1.dxf", "peer-a/example_2018.dxf", "peer-b/bin_dxf_r2000.dxf",
                         "peer-b/bin_dxf_r12.dxf", "peer-b/text.dxf"};
  constexpr std::size_t kCuts = 16;
  for (const char* name : files) {
    auto bytes = FileBytes::open(testdata() / name);
    ASSERT_TRUE(bytes) << name;
    // An owned copy, because the cuts below are made from it again and again.
    const std::string whole((*bytes)->view());
    auto full = read_dxf_bytes(whole);
    ASSERT_TRUE(full) << name;
    // The uncut file sets the upper limit, which is why it must read without recovery first.
    const std::size_t all = entities_of(full->document).size();
    for (std::size_t i = 1; i <= kCuts; ++i) {
      // Cuts fall at about every seventeenth of the file, with i bytes added to vary where in a
      // record they land. For 1700 bytes, i = 1 keeps 101 bytes and i = 16 keeps 1616. substr
      // stops at the end of the string, so a tiny file cannot overrun.
      const std::string cut = whole.substr(0, whole.size() * i / (kCuts + 1) + i);
      for (bool recover : {false, true}) {
        auto out = read_dxf_bytes(cut, DxfReaderOptions{std::nullopt, recover});
        // A refused cut is a valid outcome. A read that succeeds is checked for surplus entities,
        // such as a record that recovery would deliver twice.
        if (out) {
          EXPECT_LE(entities_of(out->document).size(), all) << name << " cut " << i;
        }
      }
    }
  }
}

TEST(AnnotationDrawings, HatchesOfPolylinePathsWithGradients) {
  REQUIRE_TESTDATA();
  READ_DRAWING(d, "peer-b/hatches_1.dxf");
  const Hatch* h = d.entity<Hatch>(0x248);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->solid_fill);
  EXPECT_TRUE(h->associative);
  ASSERT_EQ(h->boundary_paths.size(), 2u);
  EXPECT_EQ(h->boundary_paths[0].flags, 7u);
  EXPECT_EQ(h->boundary_paths[1].flags, 22u);
  EXPECT_EQ(h->boundary_paths[0].source_handles, (std::vector<Handle>{Handle{0x228}}));
  // std::get throws if the edge is of another type, and at(0) if there is none; either way the
  // test fails and does not read a wrong object.
  const auto& outer = std::get<HatchPolylineEdge>(h->boundary_paths[0].edges.at(0));
  EXPECT_TRUE(outer.closed);
  ASSERT_EQ(outer.vertices.size(), 4u);
  // Exact comparison is meant: the decimal text in the file must become the same double as the
  // literal here. Values that are computed or converted are compared with a tolerance elsewhere in
  // these tests.
  EXPECT_EQ(outer.vertices[2], (HatchPolylineVertex{79.05067902444955, 26.45110240828263, 0.0}));
  EXPECT_EQ(h->style, 1);
  EXPECT_EQ(h->pixel_size, 0.0201691541254904);
  EXPECT_EQ(h->seed_points.size(), 2u);
  // The gradient switch is off, yet the colours and the name stored with it must still be kept.
  EXPECT_FALSE(h->gradient);
  EXPECT_EQ(h->gradient_colors,
            (std::vector<HatchGradientColor>{{0.0, Color::rgb(0, 0, 255)}, {1.0, Color::rgb(255, 255, 0)}}));
  EXPECT_EQ(h->gradient_name, "LINEAR");
  EXPECT_FALSE(h->common.extra().extended_data.empty());

  std::size_t hatches = 0;
  for (const auto& e : d.document.entities) hatches += e->is<Hatch>() ? 1 : 0;
  EXPECT_EQ(hatches, 10u);
  // A strict read can succeed and still leave notifications, so a clean result is checked
  // separately.
  EXPECT_FALSE(d.has_note_with("malformed"));
}

TEST(AnnotationDrawings, PatternHatchWithLineEdges) {
  REQUIRE_TESTDATA();
  READ_DRAWING(d, "peer-a/example_2018.dxf");
  const Hatch* h = d.entity<Hatch>(0x24F);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->common.layer.view(), "Tavolo 3");
  EXPECT_EQ(h->pattern_name, "ANGLE");
  EXPECT_FALSE(h->solid_fill);
  EXPECT_EQ(h->pattern_scale, 2.0);
  ASSERT_EQ(h->boundary_paths.size(), 1u);
  ASSERT_EQ(h->boundary_paths[0].edges.size(), 6u);
  EXPECT_EQ(std::get<HatchLineEdge>(h->boundary_paths[0].edges[0]),
            (HatchLineEdge{{1403.271282119223, 1189.00937966363}, {1394.543262823821, 1405.563510462793}}));
  EXPECT_EQ(h->boundary_paths[0].source_handles, (std::vector<Handle>{Handle{0x8E}}));
  ASSERT_EQ(h->pattern_lines.size(), 2u);
  // π/2 is 90 degrees turned into radians, hence the comparison that allows for rounding.
  EXPECT_DOUBLE_EQ(h->pattern_lines[1].angle, std::numbers::pi / 2);
  // The line runs at 90 degrees, so its offset to the next line points along negative x. In the
  // dash lengths a negative value is a gap: 10.16 drawn and 3.81 left open add up to 13.97, the
  // same size as the offset.
  EXPECT_EQ(h->pattern_lines[1].offset.x, -13.97);
  EXPECT_EQ(h->pattern_lines[1].dash_lengths, (std::vector<double>{10.16, -3.81}));
  EXPECT_EQ(h->seed_points, (std::vector<Vector2>{{0, 0}}));

  const Tolerance* t = d.entity<Tolerance>(0x4F1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->dimension_style.view(), "ISO-25");
  EXPECT_EQ(t->insertion_point, (Vector3{9682.61740949763, 2086.095339255015, 0}));
  // Just the start is compared. Formatting codes such as %%v must arrive as written, not resolved
  // into symbols.
  EXPECT_TRUE(t->text.starts_with("{\\Fgdt;r}%%v1%%v2"));

  const Wipeout* w = d.entity<Wipeout>(0x258);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->common.layer.view(), "Tavolo 3");
  EXPECT_EQ(w->insertion_point, (Vector3{2788.211922856368, -762.094446381714, 0}));
  EXPECT_EQ(w->u_vector, (Vector3{1757.893931278507, 0, 0}));
  EXPECT_EQ(w->clip_boundary_type, 2);
  ASSERT_EQ(w->clip_boundary.size(), 13u);
  EXPECT_EQ(w->clip_boundary[1], (Vector2{0.5, -0.0082551342292443}));
}

TEST(AnnotationDrawings, LeadersMultileadersAndImages) {
  REQUIRE_TESTDATA();
  READ_DRAWING(d, "peer-a/2018/Leader.dxf");

  const Leader* l = d.entity<Leader>(0x72E);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->common.layer.view(), "0 @ 1");
  EXPECT_EQ(l->common.line_weight, LineWeight::from_number(5));
  EXPECT_EQ(l->common.linetype_scale, 1.5);
  EXPECT_EQ(l->dimension_style.view(), "Annotative");
  EXPECT_FALSE(l->arrowhead_enabled);
  EXPECT_TRUE(l->spline_path);
  ASSERT_EQ(l->vertices.size(), 3u);
  EXPECT_EQ(l->vertices[1], (Vector3{12.43818642667787, 12.75399576363243, 0}));
  EXPECT_EQ(l->annotation_handle, Handle{0x731});
  EXPECT_EQ(l->annotation_offset, (Vector3{0, -0.09, 0}));
  EXPECT_EQ(l->common.extra().xdictionary_handle, Handle{0x780});

  const MultiLeader* m = d.entity<MultiLeader>(0x732);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->leader_style, Handle{0xD8});
  EXPECT_EQ(m->property_override_flags, 279552);
  EXPECT_EQ(m->leader_line_weight, LineWeight::by_block());
  EXPECT_EQ(m->leader_line_color, Color::by_block());
  EXPECT_EQ(m->text_style, Handle{0x11});
  EXPECT_EQ(m->text_left_attachment, 1);
  EXPECT_EQ(m->text_attachment_point, 3);
  ASSERT_TRUE(m->common.extra().proxy_graphics.has_value());
  EXPECT_EQ(m->common.extra().proxy_graphics->size(), 564u);
  // The context nests leaders, their lines and the vertices of those. The size of a level is
  // asserted before its first element is used, because indexing an empty vector is undefined.
  const MLeaderContext& c = m->context;
  EXPECT_EQ(c.content_base_point, (Vector3{16.69055975846687, 14.54310949558873, 0}));
  // The text colour is by layer while the line colours are by block; the two special values must
  // stay apart and not turn into a fixed colour.
  EXPECT_EQ(c.text_color, Color::by_layer());
  EXPECT_EQ(c.text_style, Handle{0x11});
  EXPECT_EQ(c.flow_direction, 5);
  EXPECT_EQ(c.plane_origin, (Vector3{20.35815762854747, 13.73800829099032, 0}));
  ASSERT_EQ(c.leaders.size(), 1u);
  EXPECT_EQ(c.leaders[0].connection_point, (Vector3{18.21036876255964, 14.54310949558873, 0}));
  EXPECT_EQ(c.leaders[0].dogleg_vector, (Vector3{-1, 0, 0}));
  ASSERT_EQ(c.leaders[0].lines.size(), 1u);
  // The line stores a single vertex. The end at the text is not in this list; it comes from the
  // connection point of the leader.
  EXPECT_EQ(c.leaders[0].lines[0].vertices, (std::vector<Vector3>{{20.35815762854747, 13.73800829099032, 0}}));
  EXPECT_EQ(c.leaders[0].lines[0].color, Color::by_block());

  const RasterImage* i = d.entity<RasterImage>(0x81B);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->width_pixels, 300.0);
  EXPECT_EQ(i->height_pixels, 168.0);
  // This is the step of one pixel, not the width of the image: 300 pixels of 0.0276 give about
  // 8.29 drawing units.
  EXPECT_EQ(i->u_vector, (Vector3{0.0276177517580896, 0, 0}));
  EXPECT_EQ(i->image_def_handle, Handle{0x80F});
  EXPECT_EQ(i->image_def_reactor_handle, Handle{0x81A});
  EXPECT_EQ(i->display_flags, 7);
  EXPECT_EQ(i->clip_boundary_type, 2);
  ASSERT_EQ(i->clip_boundary.size(), 6u);
  // Clip vertices are in pixels, measured from the centre of the first one, so the right edge of a
  // 300 pixel image lies at 299.5.
  EXPECT_EQ(i->clip_boundary[3], (Vector2{299.5, 109.7211243834848}));
  EXPECT_EQ(i->common.extra().reactors, (std::vector<Handle>{Handle{0x829}}));
}

TEST(AnnotationDrawings, Tables) {
  REQUIRE_TESTDATA();
  READ_DRAWING(d, "peer-b/acad_table_simple.dxf");
  const TableEntity* t = d.entity<TableEntity>(0x9C);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->block_name, "*T1");
  EXPECT_EQ(t->insertion_point, (Vector3{105, 145, 0}));
  EXPECT_EQ(t->table_style_handle, Handle{0x6B});
  EXPECT_EQ(t->owner_block_handle, Handle{0x9D});
  EXPECT_EQ(t->table_value_flags, 22u);
  EXPECT_EQ(t->common.extra().xdictionary_handle, Handle{0xB2});
  // Asserted before the optional is dereferenced on the next line.
  ASSERT_TRUE(t->common.extra().proxy_graphics.has_value());
  EXPECT_EQ(t->common.extra().proxy_graphics->size(), 2360u);
  ASSERT_EQ(t->rows.size(), 3u);
  ASSERT_EQ(t->columns.size(), 3u);
  EXPECT_EQ(t->rows[0].height, 11.0);
  EXPECT_EQ(t->rows[1].height, 9.0);
  EXPECT_EQ(t->columns[2].width, 152.0);
  for (const auto& row : t->rows) EXPECT_EQ(row.cells.size(), 3u);
  const TableCell& title = t->rows[0].cells[0];
  EXPECT_EQ(title.border_width, 3);
  ASSERT_EQ(title.contents.size(), 1u);
  // The value flags of the title hold back the text of its code 1; the display string stays.
  EXPECT_EQ(title.contents[0].value.value_text, "Title");
  EXPECT_EQ(title.contents[0].value.data_kind, 4u);
  // Row 1 follows the title row. Its value must be available as display text as well, here "1".
  EXPECT_EQ(t->rows[1].cells[0].contents.at(0).value.value_text, "1");
}

TEST(AnnotationDrawings, UnderlaysAndOleFrames) {
  REQUIRE_TESTDATA();
  READ_DRAWING(underlays, "peer-a/2004/Underlay.dxf");
  const Underlay* u = underlays.entity<Underlay>(0x276);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->underlay_type, 0);
  EXPECT_EQ(u->definition_handle, Handle{0x275});
  EXPECT_EQ(u->insertion_point, (Vector3{1508.487568332031, 1954.811392707071, 0}));
  EXPECT_EQ(u->x_scale, 1.1);
  // Five degrees, held in radians as about 0.0873.
  EXPECT_DOUBLE_EQ(u->rotation, 5.0 * std::numbers::pi / 180.0);
  EXPECT_EQ(u->flags, 30);
  EXPECT_TRUE(u->clip_inverted);
  EXPECT_EQ(u->contrast, 67);
  EXPECT_EQ(u->fade, 12);
  ASSERT_EQ(u->clip_boundary.size(), 6u);
  EXPECT_EQ(u->clip_boundary[0], (Vector2{7.0, 3.000519187844929}));

  READ_DRAWING(ole, "peer-a/2000/TS1.dxf");
  const Ole2Frame* f = ole.entity<Ole2Frame>(0x255);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->description, "OLE");
  EXPECT_EQ(f->upper_left, (Vector3{30.13602472538446, -18.98882829402869, 0}));
  EXPECT_EQ(f->lower_right, (Vector3{35.27188116753285, -22.39344715050545, 0}));
  EXPECT_EQ(f->flag, 1);
  // The data starts with a presentation header and holds a compound file.
  EXPECT_TRUE(std::holds_alternative<OlePresentationHeader>(f->ole_data.prefix));
  // The header of a compound file takes 512 bytes and starts with 0xD0. Finding that byte at index
  // 0 shows that the presentation header was split off into the prefix and not left in front of
  // the data.
  EXPECT_GE(f->ole_data.compound_bytes.size(), 512u);
  EXPECT_EQ(f->ole_data.compound_bytes[0], 0xD0);
}

TEST(TestDrawings, SurfacesOf2004) {
  READ_OR_SKIP(document, "peer-a/2004/Surface.dxf");
  EXPECT_EQ(document.version, CadVersion::AC1018);
  EXPECT_EQ(count_kind(document, EntityKind::Surface), 5u);
  // Together with the count above this shows that surfaces were read as their own kind and did not
  // fall back to unknown entities.
  EXPECT_EQ(count_kind(document, EntityKind::UnknownEntity), 0u);

  const auto* extruded = entity_by_handle<Surface>(document, 0x2D8);
  ASSERT_NE(extruded, nullptr);
  EXPECT_EQ(extruded->surface_kind, 2);
  EXPECT_EQ(extruded->u_isolines, 6);
  EXPECT_EQ(extruded->v_isolines, 6);
  ASSERT_TRUE(extruded->common.extra().proxy_graphics);
  EXPECT_EQ(extruded->common.extra().proxy_graphics->size(), 1912u);
  EXPECT_FALSE(extruded->modeler.acis.sat_text.empty());
  // Text being present is not enough: it must also parse into a model.
  EXPECT_TRUE(surface_sat_model(extruded->modeler.acis).has_value());
  // kind_data is a variant. std::get throws when the surface was read as another sort, which fails
  // the test.
  const auto& e = std::get<ExtrudedSurfaceData>(extruded->kind_data);
  EXPECT_EQ(e.sweep_vector, (Vector3{0, 0, 200}));
  EXPECT_EQ(e.sweep_entity_transform[3], 1791.25022532106);
  EXPECT_TRUE(e.flags.align_start);
  EXPECT_TRUE(e.flags.sweep_entity_transform_computed);
  EXPECT_EQ(e.option_71, 2);
  // The profile is the ellipse the surface was extruded from (entity 2D7 of the drawing).
  ASSERT_TRUE(e.extruded_entity.entity);
  const auto* profile = e.extruded_entity.entity.get()->get_if<Ellipse>();
  ASSERT_NE(profile, nullptr);
  const auto* source = entity_by_handle<Ellipse>(document, 0x2D7);
  ASSERT_NE(source, nullptr);
  // The profile embedded in the surface and the ellipse with its own record are two stored copies
  // of one curve, so they are compared within 1e-9 and not bit by bit.
  EXPECT_NEAR(profile->center.x, source->center.x, 1e-9);
  EXPECT_NEAR(profile->center.y, source->center.y, 1e-9);
  EXPECT_NEAR(profile->major_axis.x, source->major_axis.x, 1e-9);
  EXPECT_NEAR(profile->major_axis.y, source->major_axis.y, 1e-9);
  EXPECT_NEAR(profile->end_parameter, source->end_parameter, 1e-9);

  const auto* revolved = entity_by_handle<Surface>(document, 0x366);
  ASSERT_NE(revolved, nullptr);
  const auto& r = std::get<RevolvedSurfaceData>(revolved->kind_data);
  EXPECT_NEAR(r.axis_point.x, 1230.691451061304, 1e-9);
  EXPECT_EQ(r.axis_vector, (Vector3{0, 1, 0}));
  ASSERT_TRUE(r.revolved_entity.entity);
  const auto* outline = r.revolved_entity.entity.get()->get_if<LwPolyline>();
  ASSERT_NE(outline, nullptr);
  // Two vertices are the least that make a segment.
  EXPECT_GE(outline->vertices.size(), 2u);

  const auto* swept = entity_by_handle<Surface>(document, 0x411);
  ASSERT_NE(swept, nullptr);
  const auto& s = std::get<SweptSurfaceData>(swept->kind_data);
  EXPECT_EQ(s.leading_value, 0);
  ASSERT_TRUE(s.sweep_entity.entity);
  EXPECT_TRUE(s.sweep_entity.entity.get()->is<LwPolyline>());
  ASSERT_TRUE(s.path_entity.entity);
  const auto* path = s.path_entity.entity.get()->get_if<Line>();
  ASSERT_NE(path, nullptr);
  // A path whose ends coincide would give the sweep no direction, and equal default points would
  // hide an unread line.
  EXPECT_NE(path->start, path->end);
  EXPECT_TRUE(s.flags.base_point_set);
  EXPECT_EQ(s.sweep_alignment, 1);

  const auto* lofted = entity_by_handle<Surface>(document, 0x34D);
  ASSERT_NE(lofted, nullptr);
  const auto& l = std::get<LoftedSurfaceData>(lofted->kind_data);
  // The literal is π/2 cut after 15 decimals.
  EXPECT_NEAR(l.start_draft_angle, 1.570796326794896, 1e-12);
  // Comparing all eight flags at once also catches two that were read in the wrong order.
  EXPECT_EQ(l.flags, (std::array<bool, 8>{false, true, true, true, false, false, false, true}));
  // The stored byte 0xA0 is an opacity, the field a transparency: 255 - 160 = 95.
  EXPECT_EQ(lofted->common.transparency, 255 - 0xA0);

  const auto* plane = entity_by_handle<Surface>(document, 0x50A);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->surface_kind, 1);
}

TEST(TestDrawings, SolidsAndRegionsOf2000) {
  READ_OR_SKIP(document, "peer-a/2000/TS1.dxf");
  // Both counts are asserted so that the loop below is known to reach each of its two branches
  // once; with no solid or region it would pass without checking anything.
  ASSERT_EQ(count_kind(document, EntityKind::Solid3D), 1u);
  ASSERT_EQ(count_kind(document, EntityKind::Region), 1u);
  for (const auto& entity : document.entities) {
    if (const auto* solid = entity->get_if<Solid3D>()) {
      // On failure the first 200 characters of the text are printed, enough to see what the parser
      // was given.
      EXPECT_TRUE(solid_sat_model(solid->modeler.acis).has_value()) << solid->modeler.acis.sat_text.substr(0, 200);
      // The end marker is not kept in the text, which must still finish with a complete line.
      EXPECT_EQ(solid->modeler.acis.sat_text.find("End-of-ACIS-data"), std::string::npos);
      EXPECT_EQ(solid->modeler.acis.sat_text.back(), '\n');
    }
    if (const auto* region = entity->get_if<Region>()) {
      EXPECT_TRUE(solid_sat_model(region->modeler.acis).has_value());
      // This drawing gives its region no GUID, so the field stays empty; the solid of the 2018
      // drawing below has one.
      EXPECT_TRUE(region->modeler.modeler_guid.empty());
    }
  }
}

TEST(TestDrawings, LightSolidAndRegionsOf2018) {
  READ_OR_SKIP(document, "peer-a/example_2018.dxf");
  const auto* light = entity_by_handle<Light>(document, 0x75E);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->common.layer, "*ADSK_SYSTEM_LIGHTS");
  EXPECT_EQ(light->common.extra().xdictionary_handle, Handle{0x75F});
  EXPECT_EQ(light->light_type, 3);
  EXPECT_EQ(light->color, Color::index(5));
  EXPECT_EQ(light->intensity, 5.4);
  EXPECT_NEAR(light->position.x, 1861.377715175666, 1e-9);
  EXPECT_NEAR(light->target.y, 2128.348974268964, 1e-9);
  EXPECT_EQ(light->attenuation_end, 10.0);
  // These two angles stay in degrees, unlike the hatch line angle and the underlay rotation above.
  EXPECT_EQ(light->hotspot_angle, 45.0);
  EXPECT_EQ(light->falloff_angle, 50.0);
  EXPECT_TRUE(light->cast_shadows);
  EXPECT_EQ(light->shadow_map_size, 256);
  EXPECT_EQ(light->shadow_softness, 1);
  // The optional is compared directly with a vector. An empty optional is unequal to any vector,
  // so this checks presence and content together.
  EXPECT_EQ(light->common.extra().proxy_graphics, (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));

  const auto* solid = entity_by_handle<Solid3D>(document, 0x2E1);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->modeler.modeler_guid, "{7cf5f000-46fc-4a48-beef-14b47a01fb47}");
  EXPECT_EQ(solid->common.layer, "Tavolo 3");
  EXPECT_EQ(count_kind(document, EntityKind::Region), 2u);
}

TEST(TestDrawings, ProxyEntityOfR14Leader) {
  READ_OR_SKIP(document, "peer-a/r14/Leader.dxf");
  // The same handle is a MultiLeader in the 2018 version of this drawing; here it must come back
  // as a proxy with its data intact.
  const auto* proxy = entity_by_handle<ExtendedEntity>(document, 0x732);
  ASSERT_NE(proxy, nullptr);
  // Asserted first, because std::get on the next line throws for any other alternative.
  ASSERT_TRUE(std::holds_alternative<ProxyEntityData>(proxy->data));
  const auto& data = std::get<ProxyEntityData>(proxy->data);
  EXPECT_EQ(data.class_id, 498u);
  EXPECT_EQ(data.application_class_id, 520u);
  EXPECT_EQ(data.graphics.total_bit_count, 600u * 8);
  // Sizes are kept in bits because the data need not fill its last byte: 1521 bits are 190 bytes
  // and one bit. The graphics above happen to be whole bytes, 600 × 8 = 4800 bits.
  EXPECT_EQ(data.entity_data.total_bit_count, 1521u);
  EXPECT_EQ(data.object_ids.size(), 6u);
  EXPECT_EQ(data.object_ids[0], (ObjectIdReference{Handle{0x11}, 2}));
  EXPECT_EQ(proxy->common.owner_handle, Handle{0x1F});
  // The extended data of the proxy must survive too, found by its application name; find gives
  // null when there is none.
  ASSERT_NE(proxy->common.extra().extended_data.find("ACAD_MLEADERVER"), nullptr);
}

}  // namespace
}  // namespace zaruziru::drawing_tests
