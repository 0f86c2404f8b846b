// Every record of the kinds decoded here, in every DWG test drawing: framed, its common data read,
// its body decoded, and the data stream must end exactly where the record's data ends. A record
// that does not is named with its drawing, handle and kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../support/dwg_drawing_sections.hpp"
#include "../support/dwg_sections.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/mesh_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/point_cloud_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/proxy_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/section_geo_light_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/surface_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {
namespace {

namespace kinds = dwg::object_kind;
using test_support::DwgSections;

// Gives the surface reader its variant, and no value for kinds that are not surfaces.
// is_walked_kind and decode_body both rely on that empty result, so a surface kind added here is
// picked up by both.
std::optional<std::uint8_t> surface_kind_of(dwg::ObjectKind kind) {
  switch (kind) {
    case kinds::kSurface: return surface_kind::kSurface;
    case kinds::kPlaneSurface: return surface_kind::kPlane;
    case kinds::kExtrudedSurface: return surface_kind::kExtruded;
    case kinds::kLoftedSurface: return surface_kind::kLofted;
    case kinds::kRevolvedSurface: return surface_kind::kRevolved;
    case kinds::kSweptSurface: return surface_kind::kSwept;
    case kinds::kNurbSurface: return surface_kind::kNurbs;
    default: return std::nullopt;
  }
}

// Must stay in step with decode_body: a kind admitted here without a case there would reach its
// default branch, read nothing, and be reported as a failure unless its body is empty.
bool is_walked_kind(dwg::ObjectKind kind) {
  switch (kind) {
    case kinds::kRegion: case kinds::k3dSolid: case kinds::kBody: case kinds::kProxyEntity:
    case kinds::kTableContent: case kinds::kMultiLeader: case kinds::kAcadTable: case kinds::kMesh:
    case kinds::kPointCloud: case kinds::kPointCloudEx: case kinds::kSectionObject: case kinds::kGeoPositionMarker:
    case kinds::kLight: case kinds::kCoordinationModel:
      return true;
    default: return surface_kind_of(kind).has_value();
  }
}

// Decodes the body of a record of a walked kind, the reader standing after its common data.
void decode_body(DwgObjectReader& r, dwg::ObjectKind kind, const DwgEntityCommon& common) {
  const std::uint8_t family = r.family();
  const CadVersion v = r.version;
  // Surfaces share one reader and return here, so the switch below needs no cases for them.
  if (auto surface = surface_kind_of(kind)) {
    read_surface(r, family, v, common.has_ds_data, *surface);
    return;
  }
  switch (kind) {
    case kinds::kRegion: case kinds::k3dSolid: case kinds::kBody:
      read_modeler_geometry(r, family, v, common.has_ds_data, false, false);
      break;
    case kinds::kProxyEntity:
      // A proxy without graphics is given an empty byte vector, since the reader is called with
      // bytes and not with an optional.
      read_proxy_entity(r, v, common.graphics.value_or(std::vector<std::uint8_t>{}), common.handle);
      break;
    case kinds::kTableContent: read_table_content(r, family); break;
    case kinds::kMultiLeader: read_multileader(r, family, v); break;
    case kinds::kAcadTable: read_table_entity(r, family, v); break;
    case kinds::kMesh: read_mesh(r); break;
    case kinds::kPointCloud: read_point_cloud(r, v); break;
    case kinds::kPointCloudEx: read_point_cloud_ex(r); break;
    case kinds::kSectionObject: read_section_object(r); break;
    case kinds::kGeoPositionMarker: read_geo_position_marker(r, v); break;
    case kinds::kLight: read_light(r); break;
    case kinds::kCoordinationModel: read_coordination_model(r); break;
    default: break;
  }
}

struct WalkResult {
  std::map<dwg::ObjectKind, int> decoded;
  std::vector<std::string> failures;  // "file handle kind: why"
};

// A record decodes exactly when its reader did not run over and its data stream stopped where the
// record's data ends.
bool decodes_exactly(const ObjectsSection& section, std::int64_t offset, dwg::ObjectKind kind) {
  // A record that cannot be framed counts as a failure, not as a skipped one: the false returned
  // here puts it on the caller's list.
  auto frame = DwgObjectReader::read_record_frame(section, offset);
  if (!frame) return false;
  DwgObjectReader& r = frame->reader;
  DwgEntityCommon common;
  // A table content is an object, not an entity, so its common data has another form and is read
  // by another method. common then keeps its defaults, which does no harm because the table
  // content branch of decode_body uses none of it.
  if (kind == kinds::kTableContent) r.read_common_object_data(section, kind);
  else common = r.read_common_entity_data(section, kind);
  decode_body(r, kind, common);
  // The two conditions catch different mistakes. ran_over reports reads beyond the available bits,
  // while the position test also finds a reader that stopped early or went past data_end within
  // the buffer.
  return !r.ran_over() && r.data.position() == r.data_end;
}

// Returns void because the ASSERT macros of GoogleTest leave the function with a plain return.
// Results go into the WalkResult that the caller shares between drawings.
void walk_records(const DwgSections& s, const std::string& name, WalkResult& result) {
  auto classes = read_classes_section(s.classes, s.version, s.maintenance_version, s.encoding());
  // A failure here ends the walk of this drawing only; the calling test goes on to the next one
  // and still counts this one.
  ASSERT_TRUE(classes.has_value()) << name;
  // Record types from 500 up take their meaning from the drawing's own class list, so the maps are
  // built anew for each drawing.
  const ClassMaps class_maps(*classes);
  ObjectsSection section{s.objects, read_object_map(s.handles), s.encoding(), s.version};
  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  // Sorted by handle so that failures come out in a stable order, independent of how the object
  // map iterates.
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first.value < b.first.value; });
  for (const auto& [handle, offset] : records) {
    auto type = peek_record_type(section, offset);
    // Records whose type cannot be read, and below those whose kind is unknown or not walked, are
    // passed over: they enter neither the counts nor the failures.
    if (!type) continue;
    auto kind = class_maps.record_kind(*type);
    if (!kind || !is_walked_kind(*kind)) continue;
    const bool exact = decodes_exactly(section, offset, *kind);
    // The map's operator[] starts a missing kind at 0, so no setup is needed before counting.
    if (exact) ++result.decoded[*kind];
    else result.failures.push_back(name + " " + handle.to_hex() + " kind " + std::to_string(*kind));
  }
}

TEST(TestDrawings, EveryRecordOfTheseKindsDecodesExactly) {
  WalkResult result;
  int drawings = 0;
  for (const auto& path : test_support::all_dwg_files()) {
    auto sections = test_support::drawing_sections(path);
    // A drawing whose sections cannot be had is left out of the count, and is noticed only if the
    // total falls below the minimum checked after the loop.
    if (!sections) continue;
    walk_records(*sections, path.string(), result);
    ++drawings;
  }
  // Guards against a walk that passes because it found few or no drawings: with nothing read, the
  // list of failures would be empty too.
  EXPECT_GE(drawings, 110);
  // ADD_FAILURE does not stop the test, so one run names all the records that went wrong.
  for (const auto& failure : result.failures) ADD_FAILURE() << failure;
  // The kinds the test drawings hold (none holds a proxy, point cloud, section object, position
  // marker, coordination model, generic or NURBS surface).
  for (dwg::ObjectKind kind : {kinds::kRegion, kinds::k3dSolid, kinds::kTableContent, kinds::kLight, kinds::kAcadTable,
                               kinds::kExtrudedSurface, kinds::kLoftedSurface, kinds::kRevolvedSurface,
                               kinds::kSweptSurface, kinds::kPlaneSurface, kinds::kMultiLeader, kinds::kMesh})
    EXPECT_GT(result.decoded[kind], 0) << "kind " << kind;
}

}  // namespace
}  // namespace zaruziru
