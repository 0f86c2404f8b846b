// A paper viewport's clip entity and background handle written to DWG and read back in every
// version that carries them.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "checksum_verifier.hpp"
#include "libredwg_runner.hpp"
#include "round_trip_support.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "../dxf_writer/writer_test_support.hpp"

namespace zaruziru {
namespace {

// A drawing of the version with a paper viewport that freezes the layers of the names, in their
// order; the layers' handles in `frozen`, the viewport's handle returned.
Handle viewport_freezing(Document& d, std::initializer_list<const char*> names, std::vector<Handle>& frozen) {
  for (const char* name : names) {
    Layer layer(name);
    layer.handle = d.allocate_handle();
    d.layers.insert(layer);
    frozen.push_back(layer.handle);
  }
  Viewport vp;
  vp.center = {20, 15, 0};
  vp.width = 40;
  vp.height = 30;
  vp.frozen_layers = frozen;
  return *d.add_entity_to_block(std::make_shared<Viewport>(vp), "*Paper_Space");
}

TEST(ViewportLinkRecords, ClipEntityAndBackgroundComeBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    LwPolyline boundary;
    boundary.closed = true;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {20.0, 30.0}}) boundary.add_vertex(x, y);
    const Handle clip = *d.add_entity_to_block(std::make_shared<LwPolyline>(boundary), "*Paper_Space");
    MiscObjectRecord background;
    background.handle = d.allocate_handle();
    background.value.kind = MiscObjectKind::SolidBackground;
    background.value.data = RenderViewRepDataBox(RenderViewRepData{SolidBackground{1, 0x00336699}});
    d.insert_object(std::make_shared<MiscObjectRecord>(background));
    Viewport vp;
    vp.center = {20, 15, 0};
    vp.width = 40;
    vp.height = 30;
    vp.clip_entity = clip;
    vp.background = background.handle;
    const Handle vh = *d.add_entity_to_block(std::make_shared<Viewport>(vp), "*Paper_Space");

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Viewport* back = r.document.get_entity_as<Viewport>(vh);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->clip_entity, clip);
    // The background handle is a field of the record from AC1021 on.
    if (version >= CadVersion::AC1021) {
      EXPECT_EQ(back->background, background.handle);
    } else {
      EXPECT_FALSE(back->background);
    }
  }
}

// The layers a paper viewport freezes come back in every version, in their order (AC1012 and AC1014
// name them in the viewport's extended data).
TEST(ViewportLinkRecords, FrozenLayersComeBack) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<Handle> frozen;
    const Handle vh = viewport_freezing(d, {"FROZEN_B", "FROZEN_A"}, frozen);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Viewport* back = r.document.get_entity_as<Viewport>(vh);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frozen_layers, frozen);
  }
}

// The view of a paper viewport, as the fields of its record hold it.
struct ViewportView {
  Vector3 target;
  Vector3 direction;
  double twist = 0.0;
  double height = 0.0;
  Vector2 center;
  double lens = 0.0;
  double front_clip = 0.0;
  double back_clip = 0.0;
  std::int16_t circle_zoom = 0;
  double snap_angle = 0.0;
  Vector2 snap_base;
  Vector2 snap_spacing;
  Vector2 grid_spacing;
  std::array<bool, 16> flags{};

  bool operator==(const ViewportView&) const = default;
};

ViewportView view_of(const Viewport& v) {
  return {v.view_target, v.view_direction, v.twist_angle, v.view_height, v.view_center, v.lens_length,
          v.front_clip, v.back_clip, v.circle_zoom_percent, v.snap_angle, v.snap_base, v.snap_spacing,
          v.grid_spacing, v.status_flags};
}

void change_view(Viewport& v) {
  v.view_target = {1, 2, 3};
  v.view_direction = {0, -1, 1};
  v.twist_angle = 0.25;
  v.view_height = 75.5;
  v.view_center = {40.5, -12.25};
  v.lens_length = 35;
  v.front_clip = 2;
  v.back_clip = -3;
  v.circle_zoom_percent = 500;
  v.snap_angle = 0.5;
  v.snap_base = {1, 1};
  v.snap_spacing = {2.5, 5};
  v.grid_spacing = {20, 40};
  v.status_flags[1] = true;   // perspective
  v.status_flags[6] = true;   // UCS icon shown
  v.status_flags[9] = true;   // snap
  v.status_flags[10] = true;  // grid
  v.status_flags[14] = true;  // right isometric plane
}

// AC1012 and AC1014 keep a paper viewport's view in its ACAD extended data: example_r14.dwg's
// viewport 88 reads to the view that its DXF twin's VIEWPORT holds (centre (133.35, 101.6), height
// 228.42), and a save in those versions writes an edited view, so that it reads back.
TEST(ViewportLinkRecords, AnAc1014ViewportKeepsItsViewInItsExtendedData) {
  auto dwg = test_support::read_drawing(test_support::testdata() / "peer-a/example_r14.dwg");
  auto dxf = test_support::read_drawing(test_support::testdata() / "peer-a/example_r14.dxf");
  ASSERT_TRUE(dwg && dxf);
  const Viewport* read = dwg->get_entity_as<Viewport>(Handle{0x88});
  const Viewport* twin = dxf->get_entity_as<Viewport>(Handle{0x88});
  ASSERT_TRUE(read && twin);
  // The DXF twin writes 16 digits, which may miss the last bit of the DWG's values.
  constexpr double kDigits = 1e-12;
  EXPECT_NEAR(read->view_center.x, 133.3499908447266, kDigits);
  EXPECT_NEAR(read->view_center.y, 101.5999970436096, kDigits);
  EXPECT_NEAR(read->view_height, 228.4221935424805, kDigits);
  EXPECT_NEAR(read->view_center.x, twin->view_center.x, kDigits);
  EXPECT_NEAR(read->view_center.y, twin->view_center.y, kDigits);
  EXPECT_NEAR(read->view_height, twin->view_height, kDigits);
  ViewportView read_view = view_of(*read);
  read_view.center = twin->view_center;
  read_view.height = twin->view_height;
  EXPECT_EQ(read_view, view_of(*twin));
  const Viewport* other = dwg->get_entity_as<Viewport>(Handle{0x84});
  ASSERT_NE(other, nullptr);
  const ViewportView other_view = view_of(*other);

  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1012, CadVersion::AC1015}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = *dwg;
    d.version = version;
    const ViewportView unchanged = view_of(*read);
    auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Viewport* back = r.document.get_entity_as<Viewport>(Handle{0x88});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(view_of(*back), unchanged);

    Viewport* edited = d.get_entity_mut(Handle{0x88})->get_if<Viewport>();
    change_view(*edited);
    const ViewportView wanted = view_of(*edited);
    r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    back = r.document.get_entity_as<Viewport>(Handle{0x88});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(view_of(*back), wanted);
    const Viewport* back_other = r.document.get_entity_as<Viewport>(Handle{0x84});
    ASSERT_NE(back_other, nullptr);
    EXPECT_EQ(view_of(*back_other), other_view);
  }
}

// A viewport made without extended data gets its view written into new ACAD extended data when
// saved as AC1012 or AC1014.
TEST(ViewportLinkRecords, ANewViewportSavedBeforeAc1015KeepsItsView) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Viewport vp;
    vp.center = {20, 15, 0};
    vp.width = 40;
    vp.height = 30;
    change_view(vp);
    const Handle vh = *d.add_entity_to_block(std::make_shared<Viewport>(vp), "*Paper_Space");
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Viewport* back = r.document.get_entity_as<Viewport>(vh);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(view_of(*back), view_of(vp));
  }
}

// The reference codes with which the written viewport record names the given handles, in the
// order of its handle stream.
std::vector<std::uint8_t> reference_codes_of(const test_support::RoundTrip& r, Handle record,
                                             const std::vector<Handle>& named) {
  const auto s = test_support::drawing_sections_of_bytes(r.bytes, "frozen-layer-codes.dwg");
  if (!s) return {};
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  const auto offset = test_support::find_entry(section.object_map, record);
  if (offset == section.object_map.end()) return {};
  auto frame = DwgObjectReader::read_record_frame(section, offset->second);
  if (!frame || !frame->reader.handles) return {};
  BitReader handles = *frame->reader.handles;
  std::vector<std::uint8_t> codes;
  while (handles.bits_left() >= 8) {
    const HandleReference reference = handles.read_handle_reference(record);
    if (handles.ran_over()) break;
    if (std::find(named.begin(), named.end(), reference.handle) != named.end()) codes.push_back(reference.code);
  }
  return codes;
}

// From AC1018 a viewport names the layers it freezes by soft pointers (code 4), before that by hard
// pointers (code 5), as the files of those versions hold them.
TEST(ViewportLinkRecords, FrozenLayersAreSoftPointersFromAc1018) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<Handle> frozen;
    const Handle vh = viewport_freezing(d, {"FROZEN_B", "FROZEN_A", "FROZEN_C"}, frozen);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::uint8_t expected = version >= CadVersion::AC1018 ? 4 : 5;
    EXPECT_EQ(reference_codes_of(r, vh, frozen), std::vector<std::uint8_t>(frozen.size(), expected));
  }
}

// The layers a paper viewport freezes, which an AC1014 file names by layer items of the viewport's
// extended data: LibreDWG reads each item as the handle of its layer (the handle least significant
// byte first).
TEST(ViewportLinkRecords, FrozenLayersOfAc1014ReadByLibreDwg) {
  const test_support::LibreDwg libredwg;
  if (!libredwg.found) GTEST_SKIP() << "LibreDWG's dwg2dxf is not on the path";
  Document d = Document::with_version(CadVersion::AC1014);
  std::vector<Handle> frozen;
  viewport_freezing(d, {"FROZEN_B", "FROZEN_A"}, frozen);
  const auto bytes = write_dwg_bytes(d);
  ASSERT_TRUE(bytes.has_value());
  const std::string dxf = libredwg.as_dxf(*bytes);
  ASSERT_FALSE(dxf.empty());
  // LibreDWG writes the items of group 1003 as the layers' handles, in decimal, or as their names.
  std::vector<std::string> layers;
  for (const auto& [code, value] : writer_test::ascii_pairs(dxf))
    if (code == 1003) layers.push_back(value.substr(std::min(value.size(), value.find_first_not_of(' '))));
  std::vector<std::string> expected;
  for (const Handle h : frozen) expected.push_back(std::to_string(h.value));
  if (!layers.empty() && layers[0] == "FROZEN_B") expected = {"FROZEN_B", "FROZEN_A"};
  EXPECT_EQ(layers, expected);
}

}  // namespace
}  // namespace zaruziru
