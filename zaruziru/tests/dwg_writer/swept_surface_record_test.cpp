// Another program's swept surface saved in its own version: its path line (start, end and normal,
// the unused end of the last byte as that program left it) and the twist reference whose z holds
// the 2-bit code 3 come back bit for bit; a path that was changed is written anew.
#include <memory>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "entity_record_bits.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace swept_surface_record_test {

constexpr Handle kSweptSurface{0x411};

const SweptSurfaceData* swept_data(const Document& d) {
  const Surface* s = d.get_entity_as<Surface>(kSweptSurface);
  return s ? std::get_if<SweptSurfaceData>(&s->kind_data) : nullptr;
}

const Line* path_line(const SweptSurfaceData& w) {
  return w.path_entity.entity ? w.path_entity.entity.get()->get_if<Line>() : nullptr;
}

std::filesystem::path surface_drawing() { return test_support::testdata() / "peer-a" / "2004" / "Surface.dwg"; }

TEST(SweptSurfaceRecord, OtherProgramsRecordComesBack) {
  const auto real = read_dwg_file(surface_drawing());
  ASSERT_TRUE(real.has_value());
  ASSERT_EQ(real->document.version, CadVersion::AC1018);
  const SweptSurfaceData* w = swept_data(real->document);
  ASSERT_NE(w, nullptr);
  const Line* line = path_line(*w);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->start, (Vector3{1230.6914510613042, 1855.462933074763, 0}));
  EXPECT_EQ(line->end, (Vector3{1230.6914510613042, 1855.462933074763, 175.24257544177271}));
  EXPECT_EQ(line->normal, (Vector3{0, 0, 1}));
  EXPECT_TRUE(w->twist_reference_z_code_3);
  EXPECT_EQ(w->reference_vector, (Vector3{0, 0, 0}));
  ASSERT_TRUE(w->sweep_entity.entity);
  EXPECT_EQ(w->sweep_entity.entity.get()->kind(), EntityKind::LwPolyline);

  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const auto theirs = test_support::entity_record_bits_of(surface_drawing(), kSweptSurface);
  const auto ours = test_support::entity_record_bits_of(r.bytes, kSweptSurface, "swept-surface.dwg");
  ASSERT_GT(theirs.size(), 70000u);
  EXPECT_EQ(ours, theirs);
  const SweptSurfaceData* back = swept_data(r.document);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->twist_reference_z_code_3);
  ASSERT_NE(path_line(*back), nullptr);
  EXPECT_EQ(path_line(*back)->normal, (Vector3{0, 0, 1}));
}

// The bits as read go back only while the entity encodes to them: a path line moved after the read
// is written as it now is, and a twist reference given a z writes that z.
TEST(SweptSurfaceRecord, ChangedValuesAreWrittenAnew) {
  auto real = read_dwg_file(surface_drawing());
  ASSERT_TRUE(real.has_value());
  AnyEntity* entity = real->document.get_entity_mut(kSweptSurface);
  ASSERT_NE(entity, nullptr);
  Surface* surface = entity->get_if<Surface>();
  ASSERT_NE(surface, nullptr);
  auto& w = std::get<SweptSurfaceData>(surface->kind_data);
  ASSERT_FALSE(w.path_entity.bytes_as_read.empty());
  Line moved = *path_line(w);
  moved.end.z = 200.0;
  w.path_entity.entity.reset(std::make_shared<Line>(moved));
  w.reference_vector = {0, 0, 2};
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const SweptSurfaceData* back = swept_data(r.document);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(path_line(*back), nullptr);
  EXPECT_EQ(path_line(*back)->end, (Vector3{1230.6914510613042, 1855.462933074763, 200.0}));
  EXPECT_EQ(path_line(*back)->normal, (Vector3{0, 0, 1}));
  EXPECT_EQ(back->reference_vector, (Vector3{0, 0, 2}));
  EXPECT_FALSE(back->twist_reference_z_code_3);
}

// The surfaces of another program's drawing whose profiles or paths are arcs: each arc holds its
// centre, radius, normal and angles, and no thickness. Saved in its own version, every record comes
// back bit for bit, and the arcs keep the normals of the planes they lie in.
TEST(SweptSurfaceRecord, ArcProfilesOfAnotherProgramComeBack) {
  const auto path = test_support::testdata() / "wild" / "librecad-dynblock-r2018.dwg";
  auto real = read_dwg_file(path);
  ASSERT_TRUE(real.has_value());
  real->document.version = *real->document.source_version;
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  std::size_t arcs = 0;
  for (const Handle handle : {Handle{0xD4}, Handle{0xD8}, Handle{0xDA}, Handle{0xDC}}) {
    SCOPED_TRACE(handle.value);
    const Surface* surface = real->document.get_entity_as<Surface>(handle);
    ASSERT_NE(surface, nullptr);
    const auto theirs = test_support::entity_record_bits_of(path, handle);
    const auto ours = test_support::entity_record_bits_of(r.bytes, handle, "arc-profiles.dwg");
    ASSERT_GT(theirs.size(), 3000u);
    EXPECT_EQ(ours, theirs);
    const auto count_arc = [&](const SurfaceSource& source) {
      const Arc* arc = source.entity ? source.entity.get()->get_if<Arc>() : nullptr;
      if (!arc) return;
      ++arcs;
      EXPECT_NEAR(arc->normal.length(), 1.0, 1e-12);
      EXPECT_EQ(arc->thickness, 0.0);
    };
    if (const auto* e = std::get_if<ExtrudedSurfaceData>(&surface->kind_data)) count_arc(e->extruded_entity);
    if (const auto* v = std::get_if<RevolvedSurfaceData>(&surface->kind_data)) count_arc(v->revolved_entity);
    if (const auto* w = std::get_if<SweptSurfaceData>(&surface->kind_data)) {
      count_arc(w->sweep_entity);
      count_arc(w->path_entity);
    }
    if (const auto* l = std::get_if<LoftedSurfaceData>(&surface->kind_data)) {
      for (const SurfaceSource& section : l->cross_sections) count_arc(section);
      for (const SurfaceSource& guide : l->guides) count_arc(guide);
      count_arc(l->path_entity);
    }
  }
  EXPECT_EQ(arcs, 5u);
}

}  // namespace swept_surface_record_test
}  // namespace zaruziru
