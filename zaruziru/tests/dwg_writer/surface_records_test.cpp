// Procedural surfaces written as DWG and read back by our own reader, kind by kind.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace surface_records_test {

// The versions that name their curves lie in the middle of this list: AC1018 embeds them, AC1021
// and AC1024 do not, AC1027 embeds them again. A test therefore has to ask names_its_curves and
// cannot compare with a single version.
constexpr CadVersion kSurfaceVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                           CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

// The lofted, revolved and swept records of AC1021 and AC1024 name their curves by handle or by id
// and size; those of the other versions (other programs' AC1032 drawings among them) embed them.
bool names_its_curves(CadVersion version) { return version == CadVersion::AC1021 || version == CadVersion::AC1024; }

// An identity matrix with one entry changed. Giving each transform of a surface its own number
// makes an exchange of two of them visible: shifted(3.0) and shifted(4.0) differ in entry 3 alone.
Matrix16 shifted(double x) {
  Matrix16 m = kIdentityMatrix16;
  m[3] = x;
  return m;
}

// Each call makes its own circle, told from the others by its radius; the centre is fixed, and the
// extrusion test checks it too.
SurfaceSource circle_source(double radius) {
  SurfaceSource source;
  Circle c;
  c.center = {1.0, 2.0, 0.0};
  c.radius = radius;
  source.entity.reset(std::make_shared<Circle>(c));
  return source;
}

// Gives null both for a source without an entity and for an entity of another type. The circle
// belongs to the source, so the pointer must not be used after the source is gone.
const Circle* source_circle(const SurfaceSource& s) {
  return s.entity ? s.entity.get()->get_if<Circle>() : nullptr;
}

// Keeps the document together with the pointer into it. back is good only as long as the document
// in trip lives, and a copy of this struct would still point into the document of the first.
struct SurfaceTrip {
  test_support::RoundTrip trip;
  const Surface* back = nullptr;
};

// Holds the steps that most kinds share: add the surface to an empty drawing, write, read, check
// the report and find the surface by handle. It returns a value, so it cannot use ASSERT; a
// missing surface is recorded as a failure and back stays null, which callers must test before
// use.
SurfaceTrip write_surface(CadVersion version, const Surface& s) {
  Document d = Document::with_version(version);
  const Handle h = *d.add_entity(s);
  SurfaceTrip out;
  out.trip = test_support::write_and_read(d);
  test_support::expect_clean_read(out.trip, test_support::verify_checksums(out.trip.bytes));
  for (const auto& n : out.trip.report.notes.entries()) ADD_FAILURE() << n.display();
  out.back = out.trip.document.get_entity_as<Surface>(h);
  EXPECT_NE(out.back, nullptr);
  if (out.back) {
    EXPECT_EQ(out.back->surface_kind, s.surface_kind);
  }
  return out;
}

TEST(SurfaceRecords, ExtrudedWithItsProfile) {
  for (CadVersion version : kSurfaceVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    // The number picks the kind, and with it the type kind_data holds: 2 is extruded here, 3
    // lofted, 4 revolved, 5 swept, 6 NURBS and 1 the plane. std::get would throw if the two did
    // not agree.
    Surface s(2);
    s.u_isolines = 6;
    s.v_isolines = 7;
    auto& e = std::get<ExtrudedSurfaceData>(s.kind_data);
    e.draft_angle = 0.1;
    e.twist_angle = 0.2;
    e.scale_factor = 1.5;
    e.sweep_alignment = 2;
    e.option_71 = 1;
    e.flags.solid = true;
    e.flags.bank = true;
    e.sweep_vector = {0, 0, 5};
    e.reference_vector = {1, 0, 0};
    e.extruded_entity_transform = shifted(3.0);
    e.sweep_entity_transform = shifted(4.0);
    e.path_entity_transform = shifted(5.0);
    e.extruded_entity = circle_source(2.5);
    const auto r = write_surface(version, s);
    // write_surface has already recorded the failure, so the test only goes on to the next
    // version.
    if (!r.back) continue;
    EXPECT_EQ(r.back->u_isolines, 6);
    EXPECT_EQ(r.back->v_isolines, 7);
    const auto* b = std::get_if<ExtrudedSurfaceData>(&r.back->kind_data);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->draft_angle, e.draft_angle);
    EXPECT_EQ(b->twist_angle, e.twist_angle);
    EXPECT_EQ(b->scale_factor, e.scale_factor);
    EXPECT_EQ(b->sweep_alignment, e.sweep_alignment);
    EXPECT_EQ(b->option_71, e.option_71);
    EXPECT_EQ(b->flags, e.flags);
    EXPECT_EQ(b->sweep_vector, e.sweep_vector);
    EXPECT_EQ(b->reference_vector, e.reference_vector);
    EXPECT_EQ(b->extruded_entity_transform, e.extruded_entity_transform);
    EXPECT_EQ(b->sweep_entity_transform, e.sweep_entity_transform);
    EXPECT_EQ(b->path_entity_transform, e.path_entity_transform);
    // The profile is expected back as an entity in each of the six versions, AC1021 and AC1024
    // included, unlike that of a revolved surface.
    const Circle* profile = source_circle(b->extruded_entity);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->radius, 2.5);
    EXPECT_EQ(profile->center, (Vector3{1.0, 2.0, 0.0}));
  }
}

TEST(SurfaceRecords, LoftedByHandleInAc1021AndAc1024) {
  for (CadVersion version : kSurfaceVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    // Builds its own document instead of calling write_surface, because the two circles must be in
    // the same drawing for the loft to name them by handle.
    Document d = Document::with_version(version);
    const Handle a = *d.add_entity(Circle({0, 0, 0}, 1.0));
    const Handle b = *d.add_entity(Circle({0, 0, 5}, 2.0));
    Surface s(3);
    auto& l = std::get<LoftedSurfaceData>(s.kind_data);
    l.loft_entity_transform = shifted(1.0);
    l.start_draft_angle = 0.5;
    l.end_draft_magnitude = 2.0;
    l.lofting_type = 3;
    // A mixed row of true and false, so that flags read in another order would differ.
    l.flags = {true, false, true, false, false, true, false, true};
    l.first_handles = {a, b};
    const Handle h = *d.add_entity(s);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Surface* back = r.document.get_entity_as<Surface>(h);
    ASSERT_NE(back, nullptr);
    const auto* out = std::get_if<LoftedSurfaceData>(&back->kind_data);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->loft_entity_transform, l.loft_entity_transform);
    EXPECT_EQ(out->start_draft_angle, l.start_draft_angle);
    EXPECT_EQ(out->end_draft_magnitude, l.end_draft_magnitude);
    EXPECT_EQ(out->lofting_type, l.lofting_type);
    EXPECT_EQ(out->flags, l.flags);
    // Only the records of AC1021 and AC1024 name their sections; the others embed them.
    if (names_its_curves(version)) EXPECT_EQ(out->first_handles, l.first_handles);
    else EXPECT_TRUE(out->first_handles.empty());
    // No value was given to handle_350, so none may appear after reading.
    EXPECT_FALSE(out->handle_350.has_value());
  }
}

TEST(SurfaceRecords, RevolvedEmbedsItsEntityUnlessAc1021OrAc1024) {
  for (CadVersion version : kSurfaceVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Surface s(4);
    auto& v = std::get<RevolvedSurfaceData>(s.kind_data);
    // These fields are expected back in each version; only the entity at the end depends on how
    // the version holds its curves.
    v.axis_point = {1, 1, 0};
    v.axis_vector = {0, 1, 0};
    v.revolve_angle = 3.0;
    v.start_angle = 0.25;
    v.revolved_entity_transform = shifted(2.0);
    v.draft_angle = 0.1;
    v.end_draft_distance = 0.3;
    v.twist_angle = 0.4;
    v.solid = true;
    v.close_to_axis = true;
    v.revolved_entity = circle_source(0.75);
    const auto r = write_surface(version, s);
    if (!r.back) continue;
    const auto* b = std::get_if<RevolvedSurfaceData>(&r.back->kind_data);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->axis_point, v.axis_point);
    EXPECT_EQ(b->axis_vector, v.axis_vector);
    EXPECT_EQ(b->revolve_angle, v.revolve_angle);
    EXPECT_EQ(b->start_angle, v.start_angle);
    EXPECT_EQ(b->revolved_entity_transform, v.revolved_entity_transform);
    EXPECT_EQ(b->draft_angle, v.draft_angle);
    EXPECT_EQ(b->end_draft_distance, v.end_draft_distance);
    EXPECT_EQ(b->twist_angle, v.twist_angle);
    EXPECT_EQ(b->solid, v.solid);
    EXPECT_EQ(b->close_to_axis, v.close_to_axis);
    const Circle* c = source_circle(b->revolved_entity);
    // For AC1021 and AC1024 the circle set above is expected to be gone, since the record has room
    // for an id and a size only; in the other versions its radius must be 0.75.
    if (!names_its_curves(version)) {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->radius, 0.75);
    } else {
      EXPECT_EQ(c, nullptr);
    }
  }
}

// An AC1021 or AC1024 record holds the revolve entity's id and size in place of the entity: the values
// the document keeps (a read of such a file) come back, a surface without them writes 0 and 0.
TEST(SurfaceRecords, RevolvedEntityIdAndSizeComeBackFromAc1021) {
  struct Case {
    std::uint32_t id;
    std::uint32_t size;
  };
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024}) {
    // The pairs cover zero, small numbers, a size above the 16-bit limit (70000 against 65535) and
    // the largest 32-bit id, so a value cut to fewer bits would not compare equal.
    for (const Case c : {Case{0, 0}, Case{17, 1234}, Case{77, 70000}, Case{0xFFFFFFFFu, 1}}) {
      SCOPED_TRACE(fmt::format("{} id {} size {}", code_text(version), c.id, c.size));
      Surface s(4);
      auto& v = std::get<RevolvedSurfaceData>(s.kind_data);
      v.revolve_angle = 1.5;
      // The source gets no entity here: object_type carries the id and bit_count the size.
      v.revolved_entity.object_type = c.id;
      v.revolved_entity.bit_count = c.size;
      const auto r = write_surface(version, s);
      if (!r.back) continue;
      const auto* b = std::get_if<RevolvedSurfaceData>(&r.back->kind_data);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->revolved_entity.object_type, c.id);
      EXPECT_EQ(b->revolved_entity.bit_count, c.size);
      // Shows that another field of the record still reads correctly whatever the id and size are.
      EXPECT_EQ(b->revolve_angle, 1.5);
    }
  }
}

TEST(SurfaceRecords, SweptWithBothEntities) {
  for (CadVersion version : kSurfaceVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Surface s(5);
    auto& w = std::get<SweptSurfaceData>(s.kind_data);
    w.draft_angle = 0.05;
    w.align_angle = 0.6;
    w.flags.align_start = true;
    w.reference_vector = {0, 1, 0};
    w.sweep_entity_transform = shifted(1.0);
    w.path_entity_transform = shifted(2.0);
    w.second_sweep_entity_transform = shifted(3.0);
    w.second_path_entity_transform = shifted(4.0);
    w.sweep_entity = circle_source(0.5);
    SurfaceSource path;
    // The path is a line and the profile a circle, so if the two were exchanged the casts below
    // would give null.
    path.entity.reset(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{0, 0, 10}));
    w.path_entity = path;
    // Only the AC1021 and AC1024 records are given a leading value. For the others it keeps its
    // default, and the comparison below expects that same default back.
    if (names_its_curves(version)) w.leading_value = 9;
    const auto r = write_surface(version, s);
    if (!r.back) continue;
    const auto* b = std::get_if<SweptSurfaceData>(&r.back->kind_data);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->draft_angle, w.draft_angle);
    EXPECT_EQ(b->align_angle, w.align_angle);
    EXPECT_EQ(b->flags, w.flags);
    EXPECT_EQ(b->reference_vector, w.reference_vector);
    EXPECT_EQ(b->second_sweep_entity_transform, w.second_sweep_entity_transform);
    EXPECT_EQ(b->second_path_entity_transform, w.second_path_entity_transform);
    EXPECT_EQ(b->leading_value, w.leading_value);
    // The first pair of transforms is compared only where the curves are embedded, while the
    // second pair is compared in each version.
    if (!names_its_curves(version)) {
      EXPECT_EQ(b->sweep_entity_transform, w.sweep_entity_transform);
      EXPECT_EQ(b->path_entity_transform, w.path_entity_transform);
    }
    // Both entities must come back in each of the six versions, so no branch on the version is
    // needed here.
    const Circle* c = source_circle(b->sweep_entity);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->radius, 0.5);
    ASSERT_TRUE(b->path_entity.entity);
    const Line* line = b->path_entity.entity.get()->get_if<Line>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->end, (Vector3{0, 0, 10}));
  }
}

TEST(SurfaceRecords, NurbsFieldsFromAc1027AndPlaneHead) {
  for (CadVersion version : kSurfaceVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Surface s(6);
    auto& n = std::get<NurbsSurfaceData>(s.kind_data);
    n.value_170 = 4;
    n.flag = true;
    n.points = {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, 1, 1}};
    const auto r = write_surface(version, s);
    // Uses a condition and not a continue, because the plane below must be tried even when the
    // NURBS surface did not come back.
    if (r.back) {
      const auto* b = std::get_if<NurbsSurfaceData>(&r.back->kind_data);
      ASSERT_NE(b, nullptr);
      // The three fields are expected only from AC1027 on. In AC1024, for example, the 4 set above
      // reads back as 0.
      if (version >= CadVersion::AC1027) {
        EXPECT_EQ(b->value_170, 4);
        EXPECT_TRUE(b->flag);
        EXPECT_EQ(b->points, n.points);
      } else {
        EXPECT_EQ(b->value_170, 0);
      }
    }
    // A plane has no fields of its own set here, so the check is of its kind, in write_surface,
    // and of u_isolines.
    Surface plane(1);
    plane.u_isolines = 2;
    const auto p = write_surface(version, plane);
    if (p.back) {
      EXPECT_EQ(p.back->u_isolines, 2);
    }
  }
}

}  // namespace surface_records_test
}  // namespace zaruziru
