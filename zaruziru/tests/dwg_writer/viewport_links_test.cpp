// A paper viewport's clip entity and background handle written to DWG and read back in every
// version that carries them.
#include <gtest/gtest.h>

#include "entities/records.hpp"
#include "objects/render_viewrep_records.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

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

// The layers a paper viewport freezes come back in every version, in their order.
TEST(ViewportLinkRecords, FrozenLayersComeBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<Handle> frozen;
    for (const char* name : {"FROZEN_B", "FROZEN_A"}) {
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
    const Handle vh = *d.add_entity_to_block(std::make_shared<Viewport>(vp), "*Paper_Space");
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Viewport* back = r.document.get_entity_as<Viewport>(vh);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frozen_layers, frozen);
  }
}

}  // namespace
}  // namespace zaruziru
