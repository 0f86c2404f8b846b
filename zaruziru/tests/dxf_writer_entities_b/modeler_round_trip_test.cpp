// Solids, regions, bodies and surfaces come back from a written file: the modeler data as ACIS text
// up to AC1024 and as ACDSDATA from AC1027, text that does not parse as it was stored, and the
// data of every surface kind with the entities it embeds.
#include <map>
#include <optional>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "../dxf_writer_entities_a/round_trip_support.hpp"

namespace zaruziru {
namespace {

using namespace entities_a_test;
using writer_test::any_note_contains;
using writer_test::notes_of;
using writer_test::Pairs;
using writer_test::value_of;
using writer_test::values_of;
using writer_test::written_record;

constexpr std::string_view kSat =
    "700 0 1 0\n@4 vorn @4 test @3 now\n1 1e-06 1e-10\n"
    "asmheader $-1 -1 @12 7.0.4.0.0 #\n"
    "body $-1 -1 $-1 $-1 $-1 $-1 #\n"
    "point $-1 -1 $-1 1.5 0.5 2.25 #\n"
    "End-of-ACIS-data\n";
constexpr std::string_view kBrokenSat = "this is no ACIS text\nsecond line\n";

AcisData sat_data(std::string_view text, std::uint8_t format_version = 1) {
  AcisData d;
  d.sat_text = std::string(text);
  d.format_version = format_version;
  return d;
}

std::vector<std::string> record_types(const AcisModel& m) {
  std::vector<std::string> out;
  for (const auto& r : m.records) out.push_back(r.type_name);
  return out;
}

// The binary data that ACDSDATA must hold for the SAT text.
std::vector<std::uint8_t> expected_sab(std::string_view text) {
  auto model = AcisModel::from_sat(text);
  model->retain_supported_records();
  return write_sab(*model);
}

template <class K>
K modeler_entity(AcisData acis) {
  K e;
  e.modeler.acis = std::move(acis);
  decorate(e.common);
  return e;
}

// The modeler data of a parseable text: version 400 text without the asmheader record up to AC1024,
// the binary form of the supported records from AC1027.
template <class K>
void expect_parsed_data_back(const K& want, const K& got, const RoundTrip& r) {
  const AcisData& back = got.modeler.acis;
  if (r.version >= CadVersion::AC1027) {
    EXPECT_TRUE(back.binary) << r.where;
    EXPECT_EQ(back.sab_bytes, expected_sab(want.modeler.acis.sat_text)) << r.where;
    return;
  }
  auto model = AcisModel::from_sat(back.sat_text);
  ASSERT_TRUE(model) << r.where << ": " << back.sat_text;
  EXPECT_EQ(model->version(), 400u) << r.where;
  // Coded or plain, the text is written in the form it came in.
  EXPECT_EQ(back.format_version, want.modeler.acis.format_version) << r.where;
  EXPECT_EQ(record_types(*model), (std::vector<std::string>{"body", "point"})) << r.where;
}

TEST(DxfWriterModelerRoundTrip, SolidRegionAndBodyWithAcisText) {
  const Solid3D solid = modeler_entity<Solid3D>(sat_data(kSat));
  round_trip_cases<Solid3D>("3DSOLID", {&solid}, [](const Solid3D& want, const Solid3D& got, const RoundTrip& r) {
    expect_parsed_data_back(want, got, r);
  });
  const Region region = modeler_entity<Region>(sat_data(kSat));
  round_trip_cases<Region>("REGION", {&region}, [](const Region& want, const Region& got, const RoundTrip& r) {
    expect_parsed_data_back(want, got, r);
  });
  // Plain text (format version 2) is written plain and comes back the same.
  const Body body = modeler_entity<Body>(sat_data(kSat, 2));
  round_trip_cases<Body>("BODY", {&body}, [](const Body& want, const Body& got, const RoundTrip& r) {
    expect_parsed_data_back(want, got, r);
  });
}

// The modeler entities of the test drawings that hold ACIS text, each drawing saved as an AC1015 DXF
// file and read back: every text parses with as many bodies as before and keeps its form, coded as
// the drawings have it or plain when it is made plain.
TEST(DxfWriterModelerRoundTrip, AcisTextOfTheTestDrawingsKeepsItsLinesAndItsForm) {
  const auto acis_of = [](AnyEntity& e) -> AcisData* {
    if (auto* s = e.get_if<Solid3D>()) return &s->modeler.acis;
    if (auto* r = e.get_if<Region>()) return &r->modeler.acis;
    if (auto* b = e.get_if<Body>()) return &b->modeler.acis;
    if (auto* s = e.get_if<Surface>()) return &s->modeler.acis;
    return nullptr;
  };
  const auto bodies = [](const std::string& sat) {
    const auto model = AcisModel::from_sat(sat);
    return model ? static_cast<int>(std::ranges::count(record_types(*model), std::string("body"))) : -1;
  };
  // The texts of the modeler entities by handle.
  const auto texts_of = [&](Document& d) {
    std::map<Handle, AcisData> out;
    for (const EntityPtr& e : d.entities)
      if (const AcisData* acis = acis_of(*e); acis && !acis->sat_text.empty()) out.emplace(e->handle(), *acis);
    return out;
  };
  for (const char* name : {"example_2000.dwg", "example_2000.dxf", "example_r14.dwg", "example_r14.dxf",
                           "2000/Cone.dwg", "2000/TS1.dwg", "2000/TS1.dxf", "2004/Surface.dxf"}) {
    for (const std::uint8_t form : {std::uint8_t{1}, std::uint8_t{2}}) {
      SCOPED_TRACE(std::string(name) + (form == 1 ? " coded" : " plain"));
      std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / name);
      ASSERT_TRUE(source.has_value());
      source->version = CadVersion::AC1015;
      for (const EntityPtr& e : source->entities)
        if (AcisData* acis = acis_of(*e)) acis->format_version = form;
      const auto before = texts_of(*source);
      ASSERT_FALSE(before.empty());
      auto once = read_dxf_bytes(writer_test::file_bytes(*source));
      ASSERT_TRUE(once.has_value());
      const auto after = texts_of(once->document);
      ASSERT_EQ(after.size(), before.size());
      for (const auto& [h, acis] : before) {
        SCOPED_TRACE(h.to_hex());
        ASSERT_TRUE(after.contains(h));
        EXPECT_EQ(after.at(h).format_version, form);
        EXPECT_GE(bodies(acis.sat_text), 1);
        EXPECT_EQ(bodies(after.at(h).sat_text), bodies(acis.sat_text));
      }
    }
  }
}

// Text that does not parse keeps its text in every version (from AC1027 in the record itself, as it
// cannot become binary data) and is noted; it never turns into an empty body. A line longer than a
// group value comes back whole, coded or plain.
TEST(DxfWriterModelerRoundTrip, TextThatDoesNotParseKeepsItsText) {
  const std::string long_line = "long " + std::string(600, 'x') + " #\nlast line\n";
  for (const std::string_view text : {kBrokenSat, std::string_view(long_line)}) {
    for (const std::uint8_t format : {std::uint8_t{1}, std::uint8_t{2}}) {
      const Solid3D solid = modeler_entity<Solid3D>(sat_data(text, format));
      round_trip_cases<Solid3D>("3DSOLID", {&solid}, [&](const Solid3D&, const Solid3D& got, const RoundTrip& r) {
        EXPECT_EQ(got.modeler.acis.sat_text, text) << r.where;
        EXPECT_EQ(got.modeler.acis.format_version, format) << r.where;
        EXPECT_TRUE(got.modeler.acis.sab_bytes.empty()) << r.where;
      });
    }
  }
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    const Handle h = *d.add_entity(modeler_entity<Solid3D>(sat_data(kBrokenSat)));
    EXPECT_TRUE(any_note_contains(notes_of(d), "3DSOLID " + h.to_display() + ": its ACIS text does not parse"))
        << code_text(version);
  }
}

// Binary data goes to ACDSDATA byte for byte; up to AC1024 it becomes text.
TEST(DxfWriterModelerRoundTrip, BinaryDataGoesToAcdsDataOrBecomesText) {
  Region region;
  region.modeler.acis.sab_bytes = expected_sab(kSat);
  region.modeler.acis.binary = true;
  region.modeler.acis.format_version = 2;
  round_trip_cases<Region>("REGION", {&region}, [](const Region& want, const Region& got, const RoundTrip& r) {
    if (r.version >= CadVersion::AC1027) {
      EXPECT_EQ(got.modeler.acis.sab_bytes, want.modeler.acis.sab_bytes) << r.where;
    } else {
      auto model = AcisModel::from_sat(got.modeler.acis.sat_text);
      ASSERT_TRUE(model) << r.where;
      EXPECT_EQ(record_types(*model), (std::vector<std::string>{"body", "point"})) << r.where;
    }
  });
  // Binary data that does not parse cannot become text: the record says so.
  Document d = Document::with_version(CadVersion::AC1024);
  Region broken;
  broken.modeler.acis.sab_bytes = {1, 2, 3};
  broken.modeler.acis.binary = true;
  d.add_entity(broken);
  EXPECT_TRUE(any_note_contains(notes_of(d), "binary modeler data does not parse"));
}

TEST(DxfWriterModelerGroups, TextFormUpToAc1024AndThePlaceholderAfter) {
  Solid3D solid = modeler_entity<Solid3D>(sat_data(kSat));
  for (CadVersion version : {CadVersion::AC1024, CadVersion::AC1027}) {
    Document d = Document::with_version(version);
    const Handle h = *d.add_entity(solid);
    const Pairs all = writer_test::ascii_pairs(writer_test::file_bytes(d));
    const Pairs record = writer_test::record_pairs(all, "3DSOLID");
    const bool text_form = version == CadVersion::AC1024;
    EXPECT_EQ(value_of(record, 70).has_value(), text_form) << code_text(version);
    EXPECT_EQ(value_of(record, 290).has_value(), !text_form);
    EXPECT_EQ(value_of(record, 2), text_form ? std::nullopt
                                             : std::optional<std::string>("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(values_of(record, 1).empty(), !text_form);
    // A solid without history still writes its 350.
    EXPECT_EQ(value_of(record, 350), "0");
    // The ACDSDATA section holds the entry of the solid from AC1027 on.
    const Pairs acds = writer_test::record_pairs(all, "ACDSRECORD");
    EXPECT_EQ(value_of(acds, 320), text_form ? std::nullopt : std::optional<std::string>(h.to_hex()));
  }
  // A region without data writes the placeholder and no ACDSDATA entry.
  Document empty = Document::with_version(CadVersion::AC1032);
  empty.add_entity(Region{});
  const Pairs all = writer_test::ascii_pairs(writer_test::file_bytes(empty));
  EXPECT_TRUE(writer_test::record_pairs(all, "ACDSRECORD").empty());
  EXPECT_EQ(value_of(writer_test::record_pairs(all, "REGION"), 290), "     0");
}

// --- Surfaces --------------------------------------------------------------------------------------

Matrix16 matrix(double first) {
  Matrix16 m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = first + static_cast<double>(i);
  return m;
}

SweepOptions sweep_options() {
  SweepOptions o;
  o.draft_angle = 0.1;
  o.draft_start_distance = 0.2;
  o.draft_end_distance = 0.3;
  o.twist_angle = 0.4;
  o.scale_factor = 1.5;
  o.align_angle = 0.6;
  o.sweep_alignment = 2;
  o.option_71 = 3;
  o.flags = SweepFlags{true, false, true, false, true, true};
  return o;
}

Surface surface_of(std::uint8_t kind) {
  Surface s(kind);
  s.u_isolines = 4;
  s.v_isolines = 7;
  decorate(s.common);
  return s;
}

std::vector<Surface> surface_cases() {
  std::vector<Surface> out;
  out.push_back(surface_of(0));
  Surface plane = surface_of(1);
  std::get<PlaneSurfaceData>(plane.kind_data).value = 42;
  plane.modeler.acis = sat_data(kSat);
  out.push_back(plane);

  Surface extruded = surface_of(2);
  auto& e = std::get<ExtrudedSurfaceData>(extruded.kind_data);
  static_cast<SweepOptions&>(e) = sweep_options();
  e.sweep_vector = {0, 0, 5};
  e.reference_vector = {1, 0, 0};
  e.extruded_entity_transform = matrix(1);
  e.sweep_entity_transform = matrix(20);
  e.path_entity_transform = matrix(40);
  e.extruded_entity.entity.reset(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{3, 4, 0}));
  out.push_back(extruded);

  Surface lofted = surface_of(3);
  auto& l = std::get<LoftedSurfaceData>(lofted.kind_data);
  l.loft_entity_transform = matrix(2);
  l.start_draft_angle = 0.5;
  l.end_draft_angle = 0.25;
  l.start_draft_magnitude = 1.5;
  l.end_draft_magnitude = 2.5;
  l.lofting_type = 1;
  l.flags = {true, false, true, false, false, true, false, true};
  l.first_handles = {Handle{0x1A}, Handle{0x2B0}};
  l.handle_350 = Handle{0x77};
  l.second_handles = {Handle{0x5}};
  out.push_back(lofted);

  Surface revolved = surface_of(4);
  auto& rv = std::get<RevolvedSurfaceData>(revolved.kind_data);
  rv.axis_point = {1, 2, 3};
  rv.axis_vector = {0, 1, 0};
  rv.revolve_angle = 3.0;
  rv.start_angle = 0.5;
  rv.revolved_entity_transform = matrix(3);
  rv.draft_angle = 0.1;
  rv.start_draft_distance = 0.2;
  rv.end_draft_distance = 0.3;
  rv.twist_angle = 0.4;
  rv.solid = true;
  rv.close_to_axis = true;
  // A profile of a kind the embedding does not decode travels as its bytes.
  rv.revolved_entity.object_type = 500;
  rv.revolved_entity.bit_count = 24;
  rv.revolved_entity.bytes = {0xDE, 0xAD, 0xBE};
  out.push_back(revolved);
  Surface revolved_bare = surface_of(4);
  auto& bare = std::get<RevolvedSurfaceData>(revolved_bare.kind_data);
  bare.revolved_entity.object_type = 17;
  bare.revolved_entity.bit_count = 77;
  out.push_back(revolved_bare);

  Surface swept = surface_of(5);
  auto& sw = std::get<SweptSurfaceData>(swept.kind_data);
  static_cast<SweepOptions&>(sw) = sweep_options();
  sw.leading_value = 9;
  sw.reference_vector = {0, 1, 0};
  sw.sweep_entity_transform = matrix(5);
  sw.path_entity_transform = matrix(25);
  sw.second_sweep_entity_transform = matrix(45);
  sw.second_path_entity_transform = matrix(65);
  sw.sweep_entity.entity.reset(std::make_shared<Circle>(Vector3{1, 1, 0}, 0.5));
  sw.path_entity.entity.reset(std::make_shared<Arc>(Vector3{0, 0, 0}, 10.0, 0.0, 1.5));
  out.push_back(swept);

  Surface nurbs = surface_of(6);
  auto& n = std::get<NurbsSurfaceData>(nurbs.kind_data);
  n.points = {Vector3{1, 2, 3}, Vector3{4, 5, 6}, Vector3{7, 8, 9}, Vector3{10, 11, 12}};
  n.value_170 = 3;
  n.flag = true;
  out.push_back(nurbs);
  return out;
}

void expect_same_sweep_options(const SweepOptions& want, const SweepOptions& got, const std::string& where) {
  EXPECT_SAME(draft_angle);
  EXPECT_SAME(draft_start_distance);
  EXPECT_SAME(draft_end_distance);
  EXPECT_SAME(twist_angle);
  EXPECT_SAME(scale_factor);
  EXPECT_SAME(align_angle);
  EXPECT_SAME(sweep_alignment);
  EXPECT_SAME(option_71);
  EXPECT_SAME(flags);
}

void expect_same_kind(const std::monostate&, const std::monostate&, const RoundTrip&) {}

void expect_same_kind(const PlaneSurfaceData& want, const PlaneSurfaceData& got, const RoundTrip& r) {
  const std::string& where = r.where;
  EXPECT_SAME(value);
}

void expect_same_kind(const ExtrudedSurfaceData& want, const ExtrudedSurfaceData& got, const RoundTrip& r) {
  const std::string& where = r.where;
  expect_same_sweep_options(want, got, where);
  EXPECT_SAME(sweep_vector);
  EXPECT_SAME(reference_vector);
  EXPECT_SAME(extruded_entity_transform);
  EXPECT_SAME(sweep_entity_transform);
  EXPECT_SAME(path_entity_transform);
  const Line* line = got.extruded_entity.entity ? got.extruded_entity.entity.get()->get_if<Line>() : nullptr;
  ASSERT_NE(line, nullptr) << where;
  EXPECT_EQ(line->end, (Vector3{3, 4, 0})) << where;
}

void expect_same_kind(const LoftedSurfaceData& want, const LoftedSurfaceData& got, const RoundTrip& r) {
  const std::string& where = r.where;
  EXPECT_SAME(loft_entity_transform);
  EXPECT_SAME(start_draft_angle);
  EXPECT_SAME(end_draft_angle);
  EXPECT_SAME(start_draft_magnitude);
  EXPECT_SAME(end_draft_magnitude);
  EXPECT_SAME(lofting_type);
  EXPECT_SAME(flags);
  EXPECT_SAME(first_handles);
  EXPECT_SAME(handle_350);
  EXPECT_SAME(second_handles);
}

void expect_same_kind(const RevolvedSurfaceData& want, const RevolvedSurfaceData& got, const RoundTrip& r) {
  const std::string& where = r.where;
  EXPECT_SAME(axis_point);
  EXPECT_SAME(axis_vector);
  EXPECT_SAME(revolve_angle);
  EXPECT_SAME(start_angle);
  EXPECT_SAME(revolved_entity_transform);
  EXPECT_SAME(draft_angle);
  EXPECT_SAME(start_draft_distance);
  EXPECT_SAME(end_draft_distance);
  EXPECT_SAME(twist_angle);
  EXPECT_SAME(solid);
  EXPECT_SAME(close_to_axis);
  EXPECT_SAME(revolved_entity.object_type);
  EXPECT_SAME(revolved_entity.bytes);
  // The size goes out in whole bytes.
  EXPECT_EQ(got.revolved_entity.bit_count,
            want.revolved_entity.bytes.empty() ? want.revolved_entity.bit_count : 8 * want.revolved_entity.bytes.size())
      << where;
}

void expect_same_kind(const SweptSurfaceData& want, const SweptSurfaceData& got, const RoundTrip& r) {
  const std::string& where = r.where;
  expect_same_sweep_options(want, got, where);
  // The value that leads the subclass is written from AC1021 on (and for versions not known).
  const bool leading = r.version >= CadVersion::AC1021 || r.version == CadVersion::Unknown;
  EXPECT_EQ(got.leading_value, leading ? want.leading_value : 0) << where;
  EXPECT_SAME(reference_vector);
  EXPECT_SAME(sweep_entity_transform);
  EXPECT_SAME(path_entity_transform);
  EXPECT_SAME(second_sweep_entity_transform);
  EXPECT_SAME(second_path_entity_transform);
  const AnyEntity* profile = got.sweep_entity.entity.get();
  const AnyEntity* path = got.path_entity.entity.get();
  ASSERT_TRUE(profile && profile->get_if<Circle>()) << where;
  EXPECT_EQ(profile->get_if<Circle>()->radius, 0.5) << where;
  ASSERT_TRUE(path && path->get_if<Arc>()) << where;
  EXPECT_EQ(path->get_if<Arc>()->radius, 10.0) << where;
}

void expect_same_kind(const NurbsSurfaceData& want, const NurbsSurfaceData& got, const RoundTrip& r) {
  const std::string& where = r.where;
  EXPECT_SAME(points);
  EXPECT_SAME(value_170);
  EXPECT_SAME(flag);
}

TEST(DxfWriterModelerRoundTrip, EverySurfaceKind) {
  for (const Surface& c : surface_cases()) {
    round_trip_cases<Surface>(std::string(surface_kind_name(c.surface_kind)), {&c},
                              [](const Surface& want, const Surface& got, const RoundTrip& r) {
                                const std::string& where = r.where;
                                EXPECT_SAME(surface_kind);
                                EXPECT_SAME(u_isolines);
                                EXPECT_SAME(v_isolines);
                                ASSERT_EQ(got.kind_data.index(), want.kind_data.index()) << where;
                                std::visit(
                                    [&](const auto& w) {
                                      using T = std::decay_t<decltype(w)>;
                                      expect_same_kind(w, std::get<T>(got.kind_data), r);
                                    },
                                    want.kind_data);
                              });
  }
}

TEST(DxfWriterModelerGroups, SurfaceNamesEmbeddedBlocksAndTheLeadingValue) {
  // The record name follows the name choice; a generic kind stops after the isolines.
  Surface named(1);
  named.kind_data = std::monostate{};
  Document d = Document::with_version(CadVersion::AC1032);
  d.add_entity(named);
  const Pairs plane = written_record(d, "PLANESURFACE");
  ASSERT_FALSE(plane.empty());
  EXPECT_EQ(plane.back(), (std::pair<int, std::string>{72, "     0"}));

  // An extruded surface without a profile writes 90 = 0 twice and no 310.
  Document ex = Document::with_version(CadVersion::AC1018);
  ex.add_entity(Surface(2));
  const Pairs extruded = written_record(ex, "EXTRUDEDSURFACE");
  auto after_marker = std::find(extruded.begin(), extruded.end(), std::pair<int, std::string>{100, "AcDbExtrudedSurface"});
  ASSERT_NE(after_marker, extruded.end());
  EXPECT_EQ(*(after_marker + 1), (std::pair<int, std::string>{90, "     0"}));
  EXPECT_EQ(*(after_marker + 2), (std::pair<int, std::string>{90, "     0"}));
  EXPECT_TRUE(values_of(extruded, 310).empty());

  // A 300-byte embedded entity: its size in bits from whole bytes, three chunks of 127, 127, 46.
  Surface big(4);
  auto& rv = std::get<RevolvedSurfaceData>(big.kind_data);
  rv.revolved_entity.object_type = 500;
  rv.revolved_entity.bit_count = 2395;
  rv.revolved_entity.bytes.assign(300, 0x5A);
  Document rd = Document::with_version(CadVersion::AC1018);
  rd.add_entity(big);
  const Pairs revolved = written_record(rd, "REVOLVEDSURFACE");
  EXPECT_EQ(values_of(revolved, 90), (std::vector<std::string>{"   500", "  2400"}));
  std::vector<std::size_t> sizes;
  for (const auto& v : values_of(revolved, 310)) sizes.push_back(v.size() / 2);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{127, 127, 46}));

  // The swept surface's leading value from AC1021 on; lofted handles as even-length hex digits.
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021}) {
    Document sd = Document::with_version(version);
    sd.add_entity(Surface(5));
    const Pairs swept = written_record(sd, "SWEPTSURFACE");
    // The profile's type and size (the path's type goes under 91, its size under 90).
    EXPECT_EQ(values_of(swept, 90).size(), version == CadVersion::AC1021 ? 4u : 3u) << code_text(version);
  }
  Surface lofted(3);
  std::get<LoftedSurfaceData>(lofted.kind_data).first_handles = {Handle{0x2B0}, Handle{0}};
  Document ld = Document::with_version(CadVersion::AC1018);
  ld.add_entity(lofted);
  EXPECT_EQ(values_of(written_record(ld, "LOFTEDSURFACE"), 310), (std::vector<std::string>{"02B0", "00"}));
  EXPECT_FALSE(value_of(written_record(ld, "LOFTEDSURFACE"), 350).has_value());
}

}  // namespace
}  // namespace zaruziru
