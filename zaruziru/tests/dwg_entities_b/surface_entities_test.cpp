/*
 * Builds surface records of several kinds and versions and checks the block that read_surface
 * returns for each. A test writes put_head, which covers the modeler data and the isolines, and
 * then the fields of its kind in stream order, with helpers for matrices, sweep options and
 * embedded entities. decode_surface hands the reader the same kind, and the result's block is a
 * variant holding the matching surface type. Several kinds change their field order between
 * versions, so the version checks in the helpers and tests are part of what is tested. A single
 * bit too many or too few shows up in ends_exactly.
 */
#include <gtest/gtest.h>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/surface_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;
using testing_support::decode_entity;
using testing_support::EntityBody;

// Modeler data without ACIS data, wireframe or further payload.
void put_empty_modeler(EntityBody& b) {
  if (b.version <= CadVersion::AC1024) b.data.bit(true);
  b.data.bit(false);
  // End flag 1: no further payload. From AC1027 no end flag follows an absent wireframe; the payload
  // tried then finds none and leaves the bits after it unread.
  if (b.version <= CadVersion::AC1024) b.data.bit(true);
  if (b.version >= CadVersion::AC1021) b.data.bl(0);
  // These fields exist from AC1027 on and stand between the modeler data and the isolines. The
  // reader has to pass them at their exact widths, or the isoline counts come out wrong.
  if (b.version >= CadVersion::AC1027) b.data.bit(false).bl(0).bs(0).bs(0).bytes_of({0, 0, 0, 0, 0, 0, 0, 0}).bl(0);
}

void put_head(EntityBody& b, std::uint8_t kind) {
  put_empty_modeler(b);
  // Lofted, revolved and swept records alone carry a format version here, and only from AC1021.
  // Elsewhere the field is not written and the reader reports 1, as the first test below expects.
  const bool format_version = kind == surface_kind::kLofted || kind == surface_kind::kRevolved ||
                              kind == surface_kind::kSwept;
  if (b.version >= CadVersion::AC1021 && format_version) b.data.bs(3);
  // The u isolines come first, 4, then the v isolines, 5. Different numbers reveal a swap.
  b.data.bs(4).bs(5);
}

void put_matrix(BitPacker& data, double first) {
  data.bd(first);
  // Indexes 5, 10 and 15 are the rest of the diagonal, so this is the identity matrix apart from
  // its first value. A caller passes something other than 1.0, such as 3.0, to recognize its
  // matrix in the result.
  for (int i = 1; i < 16; ++i) data.bd(i % 5 == 0 ? 1.0 : 0.0);
}

// An embedded entity item: BL type code, BL bit count, the bits.
void put_item(BitPacker& data, const dwg::EmbeddedEntity& entity, std::uint8_t family, CadVersion version) {
  const auto encoded = dwg::write_embedded_entity(entity, family, version);
  data.bl(static_cast<std::int32_t>(encoded.type_code)).bl(static_cast<std::int32_t>(encoded.bit_count));
  // The bit count need not be a multiple of 8, so the bits are copied one by one, highest first.
  // Whole bytes would add padding and shift the item that follows.
  for (std::uint64_t i = 0; i < encoded.bit_count; ++i) data.bit(((encoded.bytes[i / 8] >> (7 - i % 8)) & 1) != 0);
}

void put_line_item(EntityBody& b, const Vector3& start, const Vector3& end) {
  put_item(b.data, dwg::EmbeddedEntity(Line(start, end)), b.family(), b.version);
}

void put_sweep_options(BitPacker& data, double draft_angle) {
  // The first double is the draft angle and the fifth, 2.0, the scale factor. The three bits set
  // in this block are solid, align_start and sweep_entity_transform_computed; the others are 0 so
  // that a shifted read is noticed.
  data.bd(draft_angle).bd(0).bd(0).bd(0).bd(2.0).bd(0).bit(true).bs(1).bs(2);
  data.bit(true).bit(false).bit(false).bit(true).bit(false).p3({0, 0, 1});
  put_matrix(data, 1.0);
  put_matrix(data, 1.0);
}

// The kind must be the one given to put_head: it decides whether a format version is expected and
// which block is read after the isolines.
auto decode_surface(const EntityBody& b, std::uint8_t kind) {
  return decode_entity(b, 0xFFFB, [&](DwgObjectReader& r) { return read_surface(r, b.family(), b.version, false, kind); });
}

// The two impossible start points keep failures apart: (-1, -1, -1) means that no entity was read,
// (-2, -2, -2) that the entity is not a line.
Vector3 line_start(const DwgEmbeddedItem& item) {
  const std::optional<dwg::EmbeddedEntity>& e = item.entity;
  if (!e) return {-1, -1, -1};
  const Line* line = std::get_if<Line>(&*e);
  return line ? line->start : Vector3{-2, -2, -2};
}

TEST(Surfaces, KindsWithoutABlockEndAfterTheIsolines) {
  struct Case {
    CadVersion version;
    std::uint8_t kind;
  };
  // NURBS appears with AC1018 because its block starts with AC1027, as the next test shows. Before
  // that the record ends after the isolines like a plain surface.
  for (const Case& c : {Case{CadVersion::AC1018, surface_kind::kSurface}, Case{CadVersion::AC1024, surface_kind::kPlane},
                        Case{CadVersion::AC1018, surface_kind::kNurbs}, Case{CadVersion::AC1032, surface_kind::kPlane}}) {
    EntityBody b(c.version);
    put_head(b, c.kind);
    auto got = decode_surface(b, c.kind);
    EXPECT_EQ(got.value.u_isolines, 4);
    EXPECT_EQ(got.value.v_isolines, 5);
    EXPECT_EQ(got.value.modeler_format_version, 1);
    EXPECT_TRUE(got.ends_exactly) << display_text(c.version);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(Surfaces, NurbsFromAc1027) {
  EntityBody b(CadVersion::AC1027);
  put_head(b, surface_kind::kNurbs);
  b.data.bs(170).bit(true).p3({1, 0, 0}).p3({0, 1, 0}).p3({0, 0, 1}).p3({2, 2, 2});
  auto got = decode_surface(b, surface_kind::kNurbs);
  const auto& n = std::get<DwgNurbsSurface>(got.value.block);
  EXPECT_EQ(n.value, 170);
  EXPECT_TRUE(n.cv_hull_display);
  EXPECT_EQ(n.vectors[3], (Vector3{2, 2, 2}));
  EXPECT_TRUE(got.ends_exactly);
}

// The order is sweep options, sweep vector, transform and profile. The profile comes last, so its
// start point is right only if the blocks before it were consumed exactly.
TEST(Surfaces, ExtrudedWithItsProfile) {
  EntityBody b(CadVersion::AC1018);
  put_head(b, surface_kind::kExtruded);
  put_sweep_options(b.data, 0.25);
  b.data.p3({0, 0, 7});
  put_matrix(b.data, 3.0);
  put_line_item(b, {1, 2, 3}, {4, 5, 6});
  auto got = decode_surface(b, surface_kind::kExtruded);
  const auto& e = std::get<DwgExtrudedSurface>(got.value.block);
  EXPECT_EQ(e.sweep.draft_angle, 0.25);
  EXPECT_EQ(e.sweep.scale_factor, 2.0);
  EXPECT_TRUE(e.sweep.solid && e.sweep.align_start && e.sweep.sweep_entity_transform_computed);
  EXPECT_EQ(e.sweep.second_option, 2);
  EXPECT_EQ(e.sweep_vector, (Vector3{0, 0, 7}));
  EXPECT_EQ(e.transform[0], 3.0);
  EXPECT_EQ(line_start(e.profile), (Vector3{1, 2, 3}));
  EXPECT_TRUE(got.ends_exactly);
}

TEST(Surfaces, LoftedCurvesOrHandles) {
  {
    EntityBody b(CadVersion::AC1018);
    put_head(b, surface_kind::kLofted);
    put_matrix(b.data, 1.0);
    // The counts announce two cross sections and one guide. The item list below is divided by
    // them: two items for the cross sections, one for the guide, and the last for the path.
    b.data.bs(2).bs(1).bit(true).bd(0.1).bd(0.2).bd(0.3).bd(0.4);
    for (int i = 0; i < 8; ++i) b.data.bit(i % 2 == 0);
    b.data.bl(2);
    put_line_item(b, {1, 0, 0}, {0, 0, 0});
    // The empty item still uses up one of the two counted places. If it did not, the line starting
    // at x = 3 would become a cross section and the guide would be missing.
    b.data.bl(0).bl(0);  // an item without an entity is left out
    put_line_item(b, {3, 0, 0}, {0, 0, 0});
    put_line_item(b, {4, 0, 0}, {0, 0, 0});
    auto got = decode_surface(b, surface_kind::kLofted);
    const auto& l = std::get<DwgLoftedSurface>(got.value.block);
    EXPECT_EQ(l.cross_sections.size(), 1u);
    EXPECT_EQ(l.guides.size(), 1u);
    EXPECT_EQ(line_start(l.path), (Vector3{4, 0, 0}));
    EXPECT_EQ(l.lofting_type, 2);
    EXPECT_EQ(l.end_draft_magnitude, 0.4);
    EXPECT_TRUE(l.flags[0] && !l.flags[1]);
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    // Three cross-section handles whose second is 0 leave two.
    EntityBody b(CadVersion::AC1021);
    put_head(b, surface_kind::kLofted);
    put_matrix(b.data, 1.0);
    // From AC1021 the lofting type and draft values stand before the counts, and the curves are
    // handles instead of embedded items.
    b.data.bl(1).bd(0).bd(0).bd(0).bd(0);
    for (int i = 0; i < 8; ++i) b.data.bit(false);
    b.data.bs(3).bs(1);
    // Counts of 3 and 1 divide the handles into 0x31, 0 and 0x33 for the cross sections, 0x41 for
    // the guide and 0x51 for the path. The 0 is dropped after it is counted.
    b.handle(0x31).handle(0).handle(0x33).handle(0x41).handle(0x51);
    auto got = decode_surface(b, surface_kind::kLofted);
    const auto& l = std::get<DwgLoftedSurface>(got.value.block);
    EXPECT_EQ(got.value.modeler_format_version, 3);
    EXPECT_EQ(l.cross_section_handles, (std::vector<Handle>{Handle{0x31}, Handle{0x33}}));
    EXPECT_EQ(l.guide_handles, std::vector<Handle>{Handle{0x41}});
    EXPECT_EQ(l.path_handle, Handle{0x51});
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(Surfaces, RevolvedDraftValuesMoveAcrossVersions) {
  DwgRevolvedSurface results[2];
  int i = 0;
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1024}) {
    EntityBody b(v);
    put_head(b, surface_kind::kRevolved);
    // The same draft values go before the axis in AC1018 and after the matrix in AC1024. Sharing
    // the lambda guarantees equal input, so one loop can check both results.
    const auto draft = [&] { b.data.bd(0.5).bd(1.5).bd(2.5).bd(3.5).bit(true).bit(false); };
    if (v <= CadVersion::AC1018) draft();
    else b.data.bl(8).bl(9);
    b.data.p3({1, 1, 0}).p3({0, 0, 1}).bd(3.0).bd(0.5);
    put_matrix(b.data, 1.0);
    // The AC1024 record has no embedded profile here, which is why the profile is checked for
    // results[0] alone.
    if (v <= CadVersion::AC1018) put_line_item(b, {7, 0, 0}, {8, 0, 0});
    else draft();
    auto got = decode_surface(b, surface_kind::kRevolved);
    EXPECT_TRUE(got.ends_exactly) << display_text(v);
    results[i++] = std::get<DwgRevolvedSurface>(got.value.block);
  }
  for (const auto& r : results) {
    EXPECT_EQ(r.draft_angle, 0.5);
    EXPECT_EQ(r.twist_angle, 3.5);
    EXPECT_TRUE(r.solid);
    EXPECT_FALSE(r.close_to_axis);
    EXPECT_EQ(r.axis_point, (Vector3{1, 1, 0}));
    EXPECT_EQ(r.revolve_angle, 3.0);
  }
  EXPECT_EQ(line_start(results[0].profile), (Vector3{7, 0, 0}));
  EXPECT_EQ(results[1].first_value, 8);
  EXPECT_EQ(results[1].second_value, 9);
}

TEST(Surfaces, SweptSurfaceOptionsAfterTheEntitiesFromAc1021) {
  EntityBody b(CadVersion::AC1024);
  put_head(b, surface_kind::kSwept);
  // No entity matrices are written in this version, so both must come back as the identity. The
  // AC1018 record in the next test has the options first, then two matrices, then the entities.
  b.data.bl(42);
  put_line_item(b, {1, 0, 0}, {2, 0, 0});
  put_line_item(b, {3, 0, 0}, {4, 0, 0});
  put_sweep_options(b.data, 0.75);
  auto got = decode_surface(b, surface_kind::kSwept);
  const auto& s = std::get<DwgSweptSurface>(got.value.block);
  EXPECT_EQ(s.leading_value, 42);
  EXPECT_EQ(s.sweep_entity_matrix, record_lists::kIdentity16);
  EXPECT_EQ(s.path_entity_matrix, record_lists::kIdentity16);
  EXPECT_EQ(line_start(s.sweep_entity), (Vector3{1, 0, 0}));
  EXPECT_EQ(line_start(s.path_entity), (Vector3{3, 0, 0}));
  EXPECT_EQ(s.sweep.draft_angle, 0.75);
  EXPECT_TRUE(got.ends_exactly);
}

TEST(Surfaces, EmbeddedEntityBitCounts) {
  // A bit count of -1 reads no bits; an entity of 200,000 bits is taken whole and the next item is
  // read after it.
  EntityBody b(CadVersion::AC1018);
  put_head(b, surface_kind::kSwept);
  put_sweep_options(b.data, 0.0);
  put_matrix(b.data, 1.0);
  put_matrix(b.data, 1.0);
  // 200,000 bits are 25,000 bytes. The content is no readable entity and has to be kept as a
  // RawEmbeddedEntity, with its bit count intact so that the path entity is found after it.
  b.data.bl(1).bl(200'000);
  for (int i = 0; i < 200'000 / 8; ++i) b.data.byte(0xA5);
  put_line_item(b, {6, 0, 0}, {0, 0, 0});
  auto got = decode_surface(b, surface_kind::kSwept);
  const auto& s = std::get<DwgSweptSurface>(got.value.block);
  ASSERT_TRUE(s.sweep_entity.entity.has_value());
  const auto* raw = std::get_if<dwg::RawEmbeddedEntity>(&*s.sweep_entity.entity);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->bit_count, 200'000u);
  EXPECT_EQ(raw->bytes.size(), 25'000u);
  EXPECT_EQ(line_start(s.path_entity), (Vector3{6, 0, 0}));
  EXPECT_TRUE(got.ends_exactly);

  EntityBody negative(CadVersion::AC1018);
  put_head(negative, surface_kind::kExtruded);
  put_sweep_options(negative.data, 0.0);
  negative.data.p3({0, 0, 1});
  put_matrix(negative.data, 1.0);
  // The record ends right after the count. Taken as a length, -1 would send the reader far past
  // the end; instead the profile stays empty.
  negative.data.bl(19).bl(-1);
  auto none = decode_surface(negative, surface_kind::kExtruded);
  EXPECT_FALSE(std::get<DwgExtrudedSurface>(none.value.block).profile.entity.has_value());
  EXPECT_TRUE(none.ends_exactly);
}

}  // namespace
}  // namespace zaruziru
