// The modeler part of 3DSOLID, REGION, BODY and SURFACE records beyond the ACIS data: the further
// ACIS payload after the wireframe, the revision GUID and end marker, wire placements, silhouette
// flags and material entries come back from a DWG save as the drawing held them.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/objects/material.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace modeler_kept_values_test {

using test_support::write_and_read;

Document read_source(const char* relative) {
  auto source = test_support::read_drawing(test_support::testdata() / relative);
  EXPECT_TRUE(source) << relative;
  return source ? std::move(*source) : Document{};
}

Document saved_as(const Document& source, CadVersion version) {
  Document copy = source;
  copy.version = version;
  return write_and_read(copy).document;
}

const ModelerGeometry* modeler_of(const AnyEntity& e) {
  if (const auto* s = e.get_if<Solid3D>()) return &s->modeler;
  if (const auto* r = e.get_if<Region>()) return &r->modeler;
  if (const auto* b = e.get_if<Body>()) return &b->modeler;
  if (const auto* s = e.get_if<Surface>()) return &s->modeler;
  return nullptr;
}

ModelerGeometry* modeler_of(AnyEntity& e) {
  if (auto* s = e.get_if<Solid3D>()) return &s->modeler;
  if (auto* r = e.get_if<Region>()) return &r->modeler;
  if (auto* b = e.get_if<Body>()) return &b->modeler;
  if (auto* s = e.get_if<Surface>()) return &s->modeler;
  return nullptr;
}

std::map<std::uint64_t, const ModelerGeometry*> modelers_of(const Document& d) {
  std::map<std::uint64_t, const ModelerGeometry*> out;
  for (const auto& e : d.entities)
    if (const ModelerGeometry* m = modeler_of(*e)) out.emplace(e->handle().value, m);
  return out;
}

// Two of the AC1018 drawing's surfaces carry a further SAB payload after their wireframe: saved in
// their own version they keep it, byte for byte, and every surface keeps the bit before it.
TEST(ModelerKeptValues, SurfacesKeepTheirTrailingPayload) {
  const Document source = read_source("peer-a/2004/Surface.dwg");
  const auto before = modelers_of(source);
  int trailing = 0;
  for (const auto& [handle, m] : before) trailing += m->trailing_block.has_value();
  EXPECT_EQ(trailing, 2);
  const Document back = saved_as(source, CadVersion::AC1018);
  const auto after = modelers_of(back);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [handle, m] : before) {
    SCOPED_TRACE(handle);
    ASSERT_TRUE(after.contains(handle));
    const ModelerGeometry& b = *after.at(handle);
    EXPECT_EQ(b.trailing_empty, m->trailing_empty);
    ASSERT_EQ(b.trailing_block.has_value(), m->trailing_block.has_value());
    if (m->trailing_block) {
      EXPECT_TRUE(m->trailing_block->binary);
      EXPECT_FALSE(m->trailing_block->sab_bytes.empty());
      EXPECT_EQ(b.trailing_block->sab_bytes, m->trailing_block->sab_bytes);
    }
    EXPECT_EQ(b.acis.sab_bytes, m->acis.sab_bytes);
    EXPECT_EQ(b.wires, m->wires);
  }
}

// The AC1018 lofted surface embeds its two cross sections, and the drawing's surface wires are
// ByLayer (the record's bare code 3): a save in the same version keeps both.
TEST(ModelerKeptValues, LoftedCrossSectionsAndWireColoursComeBack) {
  const Document source = read_source("peer-a/2004/Surface.dwg");
  const Document back = saved_as(source, CadVersion::AC1018);
  int lofted = 0;
  int wires = 0;
  for (const auto& e : source.entities) {
    const auto* s = e->get_if<Surface>();
    if (!s) continue;
    SCOPED_TRACE(e->handle().value);
    const Surface* b = back.get_entity_as<Surface>(e->handle());
    ASSERT_NE(b, nullptr);
    for (const ModelerWire& wire : s->modeler.wires) {
      EXPECT_EQ(wire.color, 256);
      ++wires;
    }
    EXPECT_EQ(b->modeler.wires, s->modeler.wires);
    const auto* l = std::get_if<LoftedSurfaceData>(&s->kind_data);
    if (!l) continue;
    ++lofted;
    const auto* lb = std::get_if<LoftedSurfaceData>(&b->kind_data);
    ASSERT_NE(lb, nullptr);
    ASSERT_EQ(l->cross_sections.size(), 2u);
    ASSERT_EQ(lb->cross_sections.size(), l->cross_sections.size());
    for (std::size_t i = 0; i < l->cross_sections.size(); ++i) {
      const SurfaceSource& x = l->cross_sections[i];
      const SurfaceSource& y = lb->cross_sections[i];
      EXPECT_EQ(y.object_type, x.object_type);
      ASSERT_EQ(static_cast<bool>(y.entity), static_cast<bool>(x.entity));
      if (x.entity) EXPECT_EQ(y.entity.get()->kind(), x.entity.get()->kind());
      EXPECT_EQ(y.bytes, x.bytes);
    }
    EXPECT_EQ(lb->guides.size(), l->guides.size());
  }
  EXPECT_EQ(lofted, 1);
  EXPECT_GT(wires, 100);
}

// The AC1015 drawing's SAT records set the bit between the empty flag and the format, the AC1018
// surfaces' SAB records clear it: each keeps its own in a save in its version.
TEST(ModelerKeptValues, BitBeforeTheFormatComesBack) {
  const struct {
    const char* file;
    CadVersion version;
    bool bit;
  } drawings[] = {{"peer-a/example_2000.dwg", CadVersion::AC1015, true},
                  {"peer-a/2004/Surface.dwg", CadVersion::AC1018, false}};
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.file);
    const Document source = read_source(drawing.file);
    const auto before = modelers_of(source);
    ASSERT_FALSE(before.empty());
    const Document back = saved_as(source, drawing.version);
    const auto after = modelers_of(back);
    for (const auto& [handle, m] : before) {
      SCOPED_TRACE(handle);
      EXPECT_EQ(m->acis_flag, drawing.bit);
      ASSERT_TRUE(after.contains(handle));
      EXPECT_EQ(after.at(handle)->acis_flag, drawing.bit);
    }
  }
}

// The AC1032 drawing's solid and one region carry a revision GUID: saved as AC1032 each modeler
// record keeps its GUID and end marker.
TEST(ModelerKeptValues, RevisionGuidComesBack) {
  const Document source = read_source("peer-a/example_2018.dwg");
  const auto before = modelers_of(source);
  int with_guid = 0;
  for (const auto& [handle, m] : before) with_guid += m->revision.guid_present;
  EXPECT_EQ(with_guid, 2);
  const Document back = saved_as(source, CadVersion::AC1032);
  const auto after = modelers_of(back);
  for (const auto& [handle, m] : before) {
    SCOPED_TRACE(handle);
    ASSERT_TRUE(after.contains(handle));
    EXPECT_EQ(after.at(handle)->revision, m->revision);
  }
}

// A wire with a placement, a perspective silhouette, a silhouette that says it has wires and lists
// none, and SAB material entries with their second value and material handle: all come back from
// AC1021 and AC1024 (the SAB form with materials), and the wire and silhouette values also from
// AC1018.
TEST(ModelerKeptValues, WirePlacementsSilhouettesAndMaterialsComeBack) {
  Document source = read_source("peer-a/example_2018.dwg");
  Handle material;
  for (const auto& [handle, object] : source.objects)
    if (object->get_if<Material>() && material.is_null()) material = handle;
  ASSERT_FALSE(material.is_null());
  Handle solid;
  for (const auto& e : source.entities)
    if (e->get_if<Solid3D>()) solid = e->handle();
  ASSERT_FALSE(solid.is_null());
  ModelerGeometry& m = *modeler_of(*source.get_entity_mut(solid));
  ASSERT_TRUE(m.acis.binary);
  ModelerWire wire;
  wire.type = 2;
  wire.selection_marker = 7;
  wire.color = 3;
  wire.points = {{1, 2, 3}, {4, 5, 6}};
  wire.transform = ModelerWireTransform{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30}, {2, 2, 2}, true, false, true};
  m.wires = {wire};
  ModelerSilhouette seen;
  seen.viewport_id = 4;
  seen.perspective = true;
  seen.wires = {wire};
  ModelerSilhouette listed_empty;
  listed_empty.empty_wire_list = true;
  m.silhouettes = {seen, listed_empty};
  ModelerMaterial first{1, {}, 12, material};
  ModelerMaterial second{2, {}, -5, std::nullopt};
  m.materials = {first, second};
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Document back = saved_as(source, version);
    const AnyEntity* e = back.get_entity(solid);
    ASSERT_NE(e, nullptr);
    const ModelerGeometry& b = *modeler_of(*e);
    EXPECT_EQ(b.wires, m.wires);
    EXPECT_EQ(b.silhouettes, m.silhouettes);
    if (version >= CadVersion::AC1021) {
      EXPECT_EQ(b.materials, m.materials);
    } else {
      EXPECT_TRUE(b.materials.empty());
    }
  }
}

}  // namespace modeler_kept_values_test
}  // namespace zaruziru
