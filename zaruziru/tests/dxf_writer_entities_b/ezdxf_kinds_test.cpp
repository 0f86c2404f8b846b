// Other programs must read every kind these writers write, not only the kinds the test drawings
// happen to hold: ezdxf's strict reader opens a drawing with one entity of each, its audit finds
// no error, and its model space holds every one of them. Skipped when ezdxf is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "zaruziru/entities/records.hpp"
#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

// With python -c, sys.argv[0] is "-c", so the entity count is argv[1] and the drawings start at
// argv[2]. A fault only sets bad, so one run reports on all drawings; an uncaught exception from
// readfile ends the script with a nonzero status too. A kind that the reader drops without an
// audit error still shows up as a wrong count.
constexpr std::string_view kCheck = R"(
import sys
import ezdxf
expected = int(sys.argv[1])
bad = 0
for path in sys.argv[2:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print(path, "audit error", error.code, error.message)
        bad = 1
    found = len(doc.modelspace())
    if found != expected:
        print(path, "model space holds", found, "entities, written", expected)
        bad = 1
sys.exit(bad)
)";

// The size of this list is the count that the script expects in each model space, so an entry must
// end up as exactly one model space entity.
std::vector<EntityPtr> one_of_each_kind() {
  std::vector<EntityPtr> out;
  // The parameter is taken by value, so decltype(entity) is the plain class that make_shared
  // needs, and a local passed by name is copied.
  auto add = [&](auto entity) { out.push_back(std::make_shared<decltype(entity)>(std::move(entity))); };
  Solid3D solid;
  solid.modeler.acis.sat_text = "700 0 1 0\n@4 vorn @4 test @3 now\n1 1e-06 1e-10\nbody $-1 -1 $-1 $-1 $-1 $-1 #\n";
  add(solid);
  add(Region{});
  add(Body{});
  // Kinds 0 to 6 add seven surfaces, and each of them counts towards the total.
  for (std::uint8_t kind = 0; kind < 7; ++kind) add(Surface(kind));
  TableEntity table({0, 0, 0}, 2, 2);
  table.rows[0].cells[0].contents.push_back(CellContent{});
  table.rows[0].cells[0].contents[0].kind = 1;
  table.rows[0].cells[0].contents[0].value.text = "Title";
  table.rows[0].cells[0].contents[0].value.data_kind = table.rows[0].cells[0].contents[0].value.data_type = 4;
  add(table);
  Tolerance tolerance;
  tolerance.text = "{\\Fgdt;j}%%v0.5";
  add(tolerance);
  PolyfaceMesh polyface;
  // The corners are (0,0), (1,1) and (2,0): i % 2 lifts the middle one, so the face is not a line.
  for (int i = 0; i < 3; ++i) {
    PolyfaceMeshVertex v;
    v.location = {static_cast<double>(i), static_cast<double>(i % 2), 0};
    polyface.vertices.push_back(v);
  }
  PolyfaceFace face;
  // Corner numbers start at 1; the 0 in fourth place means no fourth corner, so this is a
  // triangle.
  face.vertex_indices = {1, 2, 3, 0};
  face.color = Color::rgb(10, 20, 30);
  polyface.faces.push_back(face);
  add(polyface);
  PolygonMesh grid;
  grid.m_count = 2;
  grid.n_count = 2;
  // Four vertices match m_count * n_count = 2 * 2.
  grid.vertices.resize(4);
  add(grid);
  add(Wipeout{});
  Shape shape;
  shape.name = "BOX";
  add(shape);
  for (std::uint8_t kind = 0; kind < 3; ++kind) {
    Underlay u;
    u.underlay_type = kind;
    u.clip_boundary = {{0, 0}, {1, 0}, {1, 1}};
    add(u);
  }
  Ole2Frame ole;
  // 300 bytes do not fit in one data group, so the reader has to join several.
  ole.ole_data = Ole2FrameData::from_binary_data(std::vector<std::uint8_t>(300, 7));
  add(ole);
  Light light;
  light.has_extended_properties = true;
  // The flag alone would write no extended groups; the record must exist as well.
  light.extended_properties.emplace();
  add(light);
  UnknownEntity unknown("ACME_WIDGET");
  // An unknown entity without kept groups is not written at all, which would leave the model space
  // one short.
  unknown.raw_pairs = std::vector<std::pair<std::int32_t, std::string>>{{100, "AcDbEntity"}, {8, "0"},
                                                                        {100, "AcDbWidget"}, {10, "1.5"}, {20, "2.5"}};
  add(unknown);
  add(ExtendedEntity{CameraData{}});
  SectionObjectData section;
  section.vertices = {{0, 0, 0}, {1, 0, 0}};
  add(ExtendedEntity{section});
  add(ExtendedEntity{ArcAlignedTextData{}});
  add(ExtendedEntity{RTextData{}});
  add(ExtendedEntity{PositionMarkerData{}});
  add(ExtendedEntity{CoordinationModelData{}});
  PointCloudData cloud;
  cloud.source_files = {"a.rcs"};
  add(ExtendedEntity{cloud});
  PointCloudExData cloud_ex;
  cloud_ex.cropping_boundaries.resize(1);
  cloud_ex.cropping_boundaries[0].vertices = {{0, 0, 0}, {1, 1, 0}};
  add(ExtendedEntity{cloud_ex});
  ProxyEntityData proxy;
  proxy.entity_data = split_binary_chunks(std::vector<std::uint8_t>(200, 1), 1600, 1);
  add(ExtendedEntity{proxy});
  OleFrameData ole_frame;
  ole_frame.ole_data.bytes.assign(140, 2);
  add(ExtendedEntity{ole_frame});
  add(ExtendedEntity{LayoutPrintConfigData{}});
  add(ExtendedEntity{FormatData{}});
  add(ExtendedEntity{SequenceStep{EndRepeatStep{}}});
  DynamicBlockEntityData angular;
  angular.kind = DynamicBlockKind::AngularConstraintParameter;
  add(ExtendedEntity{angular});
  RegisteredClassData registered;
  registered.payload.first_name = "ACME_GADGET";
  registered.payload.entries = {{"AcDbGadget", 40, 2.5}};
  add(ExtendedEntity{registered});
  return out;
}

TEST(DxfWriterEzdxfKinds, EzdxfReadsEveryKindWritten) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vorn_dxf_writer_kinds_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) {
    // GTEST_SKIP returns from the test, so the directory has to go first.
    fs::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed (scripts/setup installs python3-ezdxf)";
  }
  const std::vector<EntityPtr> entities = one_of_each_kind();
  std::vector<std::string> args{*python, "-c", std::string(kCheck), std::to_string(entities.size())};
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    // Each document gets its own clone rather than a pointer to the shared list's object. A
    // refused entity stops the test here, before it could look like a reader fault.
    for (const EntityPtr& e : entities) ASSERT_TRUE(d.add_entity(e->clone()));
    for (const bool binary_form : {false, true}) {
      const fs::path path = dir / (std::string(code_text(version)) + (binary_form ? "_bin.dxf" : "_asc.dxf"));
      ASSERT_TRUE(write_dxf(DxfWriter{d, binary_form}, path)) << path;
      args.push_back(path.string());
    }
  }
  // One Python run checks all eight files, four versions in two forms, and its output is caught in
  // a file for the failure message.
  const int status = writer_test::run(args, dir / "ezdxf.txt");
  EXPECT_EQ(status, 0) << writer_test::read_text(dir / "ezdxf.txt") << "\n(written files kept in " << dir << ")";
  // After a failure the directory stays, so the drawings can be opened by hand.
  if (status == 0) fs::remove_all(dir);
}

}  // namespace
}  // namespace zaruziru
