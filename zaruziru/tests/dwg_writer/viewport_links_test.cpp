// A paper viewport's clip entity and background handle written to DWG and read back in every
// version that carries them.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "entities/records.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "objects/render_viewrep_records.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"
#include "../support/dwg_drawing_sections.hpp"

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

// The reference codes with which the written viewport record names the given handles, in the
// order of its handle stream.
std::vector<std::uint8_t> reference_codes_of(const test_support::RoundTrip& r, Handle record,
                                             const std::vector<Handle>& named) {
  const auto s = test_support::drawing_sections_of_bytes(r.bytes, "frozen-layer-codes.dwg");
  if (!s) return {};
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  const auto offset = section.object_map.find(record);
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
    for (const char* name : {"FROZEN_B", "FROZEN_A", "FROZEN_C"}) {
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
    const std::uint8_t expected = version >= CadVersion::AC1018 ? 4 : 5;
    EXPECT_EQ(reference_codes_of(r, vh, frozen), std::vector<std::uint8_t>(frozen.size(), expected));
  }
}

}  // namespace
}  // namespace zaruziru
