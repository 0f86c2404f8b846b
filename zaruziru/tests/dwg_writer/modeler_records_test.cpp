// 3DSOLID, REGION and BODY records with their ACIS data, written in every version and read back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/modeler_records.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

constexpr CadVersion kModelerVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                           CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

struct SatCase {
  std::string_view text;
  std::vector<std::uint8_t> bytes;
};

TEST(ModelerRecords, SatTextAsRecordsStoreIt) {
  const SatCase kCases[] = {
      {"a b", {0x3E, 0x20, 0x3D, 0x0A}},
      // CR LF ends become LF; the end marker and what follows it are dropped.
      {"a\r\nb\r\nEnd-of-ACIS-data\r\nc\r\n", {0x3E, 0x0A, 0x3D, 0x0A}},
      {"!~", {0x7E, 0x21, 0x0A}},
  };
  for (const SatCase& c : kCases) EXPECT_EQ(record_sat_bytes(c.text), c.bytes) << c.text;
}

std::string small_solid_sat() {
  AcisModel m;
  m.set_version(700);
  m.records.push_back({"body", {AcisValue::pointer(-1), AcisValue::pointer(-1), AcisValue::pointer(1), AcisValue::pointer(-1)}, {}, {}, 0, -1, -1});
  m.records.push_back({"lump", {AcisValue::pointer(-1)}, {}, {}, 1, -1, -1});
  m.records.push_back({"End-of-ACIS-data", {}, {}, {}, 2, -1, -1});
  return write_sat(m);
}

TEST(ModelerRecords, SolidsComeBackInEveryVersion) {
  const std::string sat = small_solid_sat();
  for (CadVersion version : kModelerVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Solid3D solid;
    solid.modeler.acis.sat_text = sat;
    solid.modeler.isoline_count = 4;
    solid.modeler.wireframe_present = true;
    const Handle solid_handle = *d.add_entity(solid);
    Region region;
    region.modeler.acis.sat_text = sat;
    const Handle region_handle = *d.add_entity(region);
    Body empty_body;
    const Handle body_handle = *d.add_entity(empty_body);

    const auto r = test_support::write_and_read(d);
    for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (const auto& fault : test_support::verify_checksums(r.bytes)) ADD_FAILURE() << fault;
    const Solid3D* back = r.document.get_entity_as<Solid3D>(solid_handle);
    ASSERT_NE(back, nullptr);
    if (version >= CadVersion::AC1027) {
      // The data-storage section carries the data as SAB bytes.
      auto model = parse_sat(sat);
      ASSERT_TRUE(model);
      model->retain_supported_records();
      EXPECT_EQ(back->modeler.acis.sab_bytes, write_sab(*model));
    } else {
      EXPECT_EQ(back->modeler.acis.sat_text, normalize_sat_text(sat));
    }
    // The wireframe stays in the record in every version.
    EXPECT_TRUE(back->modeler.wireframe_present);
    EXPECT_EQ(back->modeler.isoline_count, 4u);
    const Region* region_back = r.document.get_entity_as<Region>(region_handle);
    ASSERT_NE(region_back, nullptr);
    EXPECT_TRUE(region_back->modeler.acis.model().has_value());
    EXPECT_NE(r.document.get_entity_as<Body>(body_handle), nullptr);
  }
}

TEST(ModelerRecords, SabDataInTheRecord) {
  auto model = parse_sat(small_solid_sat());
  ASSERT_TRUE(model);
  const std::vector<std::uint8_t> sab = write_sab(*model);
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Solid3D solid;
    solid.modeler.acis = AcisData{{}, sab, true, 2};
    const Handle h = *d.add_entity(solid);
    const auto r = test_support::write_and_read(d);
    for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
    const Solid3D* back = r.document.get_entity_as<Solid3D>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->modeler.acis.sab_bytes, sab);
  }
}

// An associative body parameter keeps SAB data in its record as a solid before AC1027 does, with
// the handle that follows SAB data; from AC1027 too, the record then ending with the revision
// fields, which come back.
TEST(ModelerRecords, BodyParameterSabDataInTheRecord) {
  auto model = parse_sat(small_solid_sat());
  ASSERT_TRUE(model);
  AssocAsmbodyActionParam body;
  body.param = AssocActionParam{2, 0, "body"};
  body.single_int32 = 3;
  body.kind_int32 = 4;
  body.body = AcisData{{}, write_sab(*model), true, 1};
  body.revision = ModelerRevision{true, 7, 8, 9, {1, 2, 3, 4, 5, 6, 7, 8}, 11};
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle h = test_support::add_family_object<AssociativeObject>(d, "ACDBASSOCASMBODYACTIONPARAM", body);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const auto* back = r.document.get_object_as<AssociativeObject>(h);
    ASSERT_NE(back, nullptr);
    // Read from DWG, the parameter knows its wireframe is absent.
    AssocAsmbodyActionParam expected = body;
    expected.wireframe = ModelerWireframe{};
    if (version < CadVersion::AC1027) expected.revision = ModelerRevision{};
    EXPECT_TRUE(back->data == AssocData{expected});
  }
}

ModelerWireframe sample_wireframe(bool materials) {
  ModelerWire first;
  first.type = 1;
  first.selection_marker = 7;
  first.color = 3;
  first.acis_index = 2;
  first.points = {{1, 2, 3}, {4, 5, 6}};
  ModelerWire second;
  second.type = 4;
  second.selection_marker = -2;
  second.color = 256;
  second.points = {{0.5, 0, 0}};
  ModelerSilhouette silhouette;
  silhouette.viewport_id = 5;
  silhouette.view_target = {1, 1, 0};
  silhouette.view_direction = {0, 0, -1};
  silhouette.up_direction = {1, 0, 0};
  silhouette.wires = {second};
  ModelerWireframe w;
  w.present = true;
  w.point_present = true;
  w.point = {10, 20, 30};
  w.isoline_count = 4;
  w.isolines_present = true;
  w.wires = {first, second};
  w.silhouettes = {silhouette, ModelerSilhouette{}};
  if (materials) w.materials = {ModelerMaterial{3, {}}, ModelerMaterial{9, {}}};
  return w;
}

// The wireframe after a body parameter's ACIS data and the handle after SAB data come back as they
// were, with SAT data, SAB data and none, in every version; the materials go with SAB data from
// AC1021, and the handle with SAB data only.
TEST(ModelerRecords, BodyParameterKeepsItsWireframeAndHandle) {
  auto model = parse_sat(small_solid_sat());
  ASSERT_TRUE(model);
  enum class Form { Sat, Sab, None };
  for (CadVersion version : kModelerVersions) {
    for (Form form : {Form::Sat, Form::Sab, Form::None}) {
      if (version >= CadVersion::AC1027 && form != Form::None) continue;
      if (version < CadVersion::AC1015 && form == Form::Sab) continue;
      SCOPED_TRACE(fmt::format("{} form {}", code_text(version), static_cast<int>(form)));
      Document d = Document::with_version(version);
      const Handle line = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 0, 0}));
      const bool sab = form == Form::Sab;
      AssocAsmbodyActionParam body;
      body.param = AssocActionParam{2, version >= CadVersion::AC1027 ? 8 : 0, "body"};
      body.single_int32 = 3;
      if (form == Form::Sat) body.body.sat_text = normalize_sat_text(small_solid_sat());
      if (sab) body.body = AcisData{{}, write_sab(*model), true, 1};
      body.wireframe = sample_wireframe(sab && version >= CadVersion::AC1021);
      body.body_handle = line;
      const Handle h = test_support::add_family_object<AssociativeObject>(d, "ACDBASSOCASMBODYACTIONPARAM", body);
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
      const auto* back = r.document.get_object_as<AssociativeObject>(h);
      ASSERT_NE(back, nullptr);
      const auto* got = std::get_if<AssocAsmbodyActionParam>(&back->data);
      ASSERT_NE(got, nullptr);
      AssocAsmbodyActionParam expected = body;
      if (!sab) expected.body_handle = Handle{};
      ASSERT_TRUE(got->wireframe);
      EXPECT_EQ(got->wireframe->wires, expected.wireframe->wires);
      EXPECT_EQ(got->wireframe->silhouettes, expected.wireframe->silhouettes);
      EXPECT_EQ(got->wireframe->materials, expected.wireframe->materials);
      EXPECT_EQ(got->body_handle, expected.body_handle);
      EXPECT_TRUE(back->data == AssocData{expected});
      // The document read back writes what it wrote, once more written and read.
      const auto second = test_support::write_and_read(r.document);
      const auto third = write_dwg_bytes(second.document);
      ASSERT_TRUE(third.has_value());
      EXPECT_TRUE(second.bytes == *third);
    }
  }
}

// The bits of each REGION and 3DSOLID record after its common entity data, by handle.
std::map<Handle, std::vector<bool>> modeler_record_bits(const std::filesystem::path& path) {
  std::map<Handle, std::vector<bool>> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || (frame->type_code != 37 && frame->type_code != 38)) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_entity_data(section, frame->type_code);
    std::vector<bool>& bits = out[handle];
    while (r.data.position() < r.data_end && !r.ran_over()) bits.push_back(r.data.read_bit());
  }
  return out;
}

// From AC1027 the record of a solid or region holds its wireframe (reference point, isoline count)
// before the revision fields, as in other programs' drawings: an AC1032 drawing saved as AC1032
// gives each record the bits it had, the revision GUID and end marker included.
TEST(ModelerRecords, Ac1032RecordsHoldTheWireframeAsOtherProgramsFilesDo) {
  const auto real_path = test_support::testdata() / "peer-a" / "example_2018.dwg";
  auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  ASSERT_EQ(real->document.version, CadVersion::AC1032);
  const auto r = test_support::write_and_read(real->document);
  for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
  const std::filesystem::path written = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-solids.dwg");
  {
    std::ofstream out(written, std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  }
  const auto ours = modeler_record_bits(written);
  std::filesystem::remove(written);
  const auto theirs = modeler_record_bits(real_path);
  // The revision fields: a flag, BL, BS, BS, eight bytes and a BL end marker, at least this long.
  constexpr std::size_t kZeroRevisionBits = 1 + 2 + 2 + 2 + 64 + 2;
  std::size_t regions = 0;
  std::size_t solids = 0;
  std::size_t same = 0;
  for (const auto& [handle, bits] : theirs) {
    SCOPED_TRACE(fmt::format("0x{:X}", handle.value));
    const auto it = ours.find(handle);
    ASSERT_NE(it, ours.end());
    const Region* region = real->document.get_entity_as<Region>(handle);
    const Solid3D* solid = real->document.get_entity_as<Solid3D>(handle);
    ASSERT_TRUE(region || solid);
    const ModelerGeometry& m = region ? region->modeler : solid->modeler;
    EXPECT_TRUE(m.wireframe_present);
    EXPECT_EQ(m.isoline_count, 4u);
    ++(region ? regions : solids);
    // Up to the revision fields the record is bit for bit the same; a record without a GUID is the
    // same to its end.
    ASSERT_GT(it->second.size(), kZeroRevisionBits);
    const std::size_t head = it->second.size() - kZeroRevisionBits;
    ASSERT_LE(head, bits.size());
    EXPECT_TRUE(std::equal(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(head), bits.begin()));
    if (it->second == bits) ++same;
    // Our reader takes the same wireframe back.
    const Region* region_back = r.document.get_entity_as<Region>(handle);
    const Solid3D* solid_back = r.document.get_entity_as<Solid3D>(handle);
    ASSERT_TRUE(region_back || solid_back);
    const ModelerGeometry& back = region_back ? region_back->modeler : solid_back->modeler;
    EXPECT_EQ(back.wireframe_point, m.wireframe_point);
    EXPECT_EQ(back.isoline_count, m.isoline_count);
    EXPECT_EQ(back.acis.sab_bytes, m.acis.sab_bytes);
  }
  EXPECT_EQ(regions, 2u);
  EXPECT_EQ(solids, 1u);
  // The revision GUIDs and end markers are kept as read: every record is the same to its end.
  EXPECT_EQ(same, regions + solids);
}

// An ACIS text that does not parse cannot go to the data-storage section: the record goes without
// its data and says so, and nothing claims data that is not there.
TEST(ModelerRecords, UnparsableSatFromAc1027) {
  Document d = Document::with_version(CadVersion::AC1032);
  Solid3D solid;
  solid.modeler.acis.sat_text = "this is not ACIS";
  const Handle h = *d.add_entity(solid);
  const auto r = test_support::write_and_read(d);
  for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
  ASSERT_EQ(r.report.notes.entries().size(), 1u);
  EXPECT_NE(r.report.notes.entries()[0].message.find(fmt::format("0x{:X}", h.value)), std::string::npos);
  EXPECT_NE(r.document.get_entity_as<Solid3D>(h), nullptr);
}

}  // namespace
}  // namespace zaruziru
