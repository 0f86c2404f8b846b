// The entities that surfaces of a DWG file embed (the profiles and paths of extruded, revolved and
// swept surfaces, the cross sections a lofted surface was made through) travel through a DXF save:
// our reader finds them in the written file as they were, and ezdxf reads the surfaces' values as it
// reads them in the drawing's DXF twin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dwg/embedded_source_encoding.hpp"

namespace zaruziru {
namespace {

// The embedded entities of a surface in record order, each as the DWG form gives it: type, bit count
// and bytes.
std::vector<std::string> embedded_entities(const Surface& s, CadVersion version) {
  const std::uint8_t generation = dwg_version_generation(version).value_or(4);
  std::vector<std::string> out;
  const auto add = [&](const SurfaceSource& source) {
    if (auto encoded = encode_embedded_source(source, generation, version).encoded) {
      std::string text = fmt::format("type {} bits {} ", encoded->type_code, encoded->bit_count);
      for (std::uint8_t b : encoded->bytes) text += fmt::format("{:02X}", b);
      out.push_back(std::move(text));
    }
  };
  if (const auto* e = std::get_if<ExtrudedSurfaceData>(&s.kind_data)) add(e->extruded_entity);
  if (const auto* r = std::get_if<RevolvedSurfaceData>(&s.kind_data)) add(r->revolved_entity);
  if (const auto* w = std::get_if<SweptSurfaceData>(&s.kind_data)) {
    add(w->sweep_entity);
    add(w->path_entity);
  }
  if (const auto* l = std::get_if<LoftedSurfaceData>(&s.kind_data)) {
    for (const SurfaceSource& section : l->cross_sections) add(section);
    for (const SurfaceSource& guide : l->guides) add(guide);
    add(l->path_entity);
  }
  return out;
}

TEST(SurfaceEntitiesKept, EmbeddedEntitiesOfADwgSurfaceComeBackFromItsDxfSave) {
  const std::optional<Document> dwg = test_support::read_drawing(test_support::testdata() / "peer-a/2004/Surface.dwg");
  ASSERT_TRUE(dwg.has_value());
  const std::string bytes = writer_test::file_bytes(*dwg);
  auto back = read_dxf_bytes(bytes);
  ASSERT_TRUE(back.has_value()) << back.error().message();

  std::size_t surfaces = 0;
  std::size_t lofted_sections = 0;
  for (const EntityPtr& e : dwg->iter_entities()) {
    const auto* surface = e->get_if<Surface>();
    if (!surface) continue;
    SCOPED_TRACE(fmt::format("surface 0x{:X}", surface->common.handle.value));
    const auto* again = back->document.get_entity_as<Surface>(surface->common.handle);
    ASSERT_NE(again, nullptr);
    ++surfaces;
    EXPECT_EQ(again->surface_kind, surface->surface_kind);
    EXPECT_EQ(embedded_entities(*again, back->document.version), embedded_entities(*surface, dwg->version));
    if (const auto* lofted = std::get_if<LoftedSurfaceData>(&surface->kind_data)) {
      lofted_sections = lofted->cross_sections.size();
      const auto& lofted_again = std::get<LoftedSurfaceData>(again->kind_data);
      EXPECT_EQ(lofted_again.flags, lofted->flags);
      EXPECT_EQ(lofted_again.start_draft_angle, lofted->start_draft_angle);
      EXPECT_EQ(lofted_again.loft_entity_transform, lofted->loft_entity_transform);
      EXPECT_TRUE(lofted_again.first_handles.empty());
      EXPECT_TRUE(lofted_again.second_handles.empty());
    }
  }
  EXPECT_EQ(surfaces, 5u);
  EXPECT_EQ(lofted_sections, 2u);
}

// The drawing's own DXF twin: its lofted surface's two cross sections are read as such, not as handles.
TEST(SurfaceEntitiesKept, TheCrossSectionsOfALoftedSurfaceAreReadFromDxf) {
  auto read = read_dxf_file(test_support::testdata() / "peer-a/2004/Surface.dxf");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  const auto* lofted = read->document.get_entity_as<Surface>(Handle{0x34D});
  ASSERT_NE(lofted, nullptr);
  const auto& data = std::get<LoftedSurfaceData>(lofted->kind_data);
  ASSERT_EQ(data.cross_sections.size(), 2u);
  EXPECT_TRUE(data.first_handles.empty());
  EXPECT_FALSE(data.handle_350.has_value());
  EXPECT_EQ(data.lofting_type, 0);
  EXPECT_EQ(data.start_draft_angle, 1.570796326794896);
  for (const SurfaceSource& section : data.cross_sections) {
    ASSERT_NE(section.entity.get(), nullptr);
    EXPECT_EQ(section.entity.get()->kind(), EntityKind::LwPolyline);
  }

  // Written again, the cross sections stand where the file had them, between the matrix and 70.
  const writer_test::Pairs record = writer_test::written_record(read->document, "LOFTEDSURFACE");
  const auto marker = std::find(record.begin(), record.end(), std::pair<int, std::string>{100, "AcDbLoftedSurface"});
  ASSERT_NE(marker, record.end());
  const std::vector<int> codes = writer_test::codes_of(writer_test::Pairs(marker, record.end()));
  const auto loft = std::find(codes.begin(), codes.end(), 70);
  ASSERT_NE(loft, codes.end());
  EXPECT_EQ(std::count(codes.begin(), loft, 90), 4);
  EXPECT_GE(std::count(codes.begin(), loft, 310), 2);
  EXPECT_EQ(std::count(loft, codes.end(), 310), 0);
}

TEST(SurfaceEntitiesKept, EzdxfReadsTheSavedSurfacesAsTheDrawingsTwin) {
  const auto dir = std::filesystem::temp_directory_path() / ("zaruziru-surfaces-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::optional<Document> dwg = test_support::read_drawing(test_support::testdata() / "peer-a/2004/Surface.dwg");
  ASSERT_TRUE(dwg.has_value());
  const auto saved = dir / "saved.dxf";
  std::ofstream(saved, std::ios::binary) << writer_test::file_bytes(*dwg);
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  // ezdxf reads both files; each surface's own values are compared (numbers to 1e-9, as the twin
  // holds 16 digits where the DWG holds every bit). The 90 groups ezdxf names (the embedded
  // entities' sizes, which we write in whole bytes) are left out.
  const std::string script = R"(
import math, sys, ezdxf
common = {'handle', 'owner', 'layer', 'transparency', 'color', 'linetype', 'lineweight', 'ltscale',
          'invisible', 'paperspace', 'class_id', 'swept_entity_id', 'path_entity_id'}
def surfaces(path):
    out = {}
    for e in ezdxf.readfile(path).modelspace():
        if e.dxftype().endswith('SURFACE'):
            values = {k: v for k, v in e.dxfattribs().items() if k not in common}
            for name in (n for n in vars(e) if 'matrix' in n):
                values[name] = list(getattr(e, name))
            out[e.dxf.handle] = (e.dxftype(), values)
    return out
def same(a, b):
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)
    if hasattr(a, '__iter__') and hasattr(b, '__iter__') and not isinstance(a, str):
        a, b = list(a), list(b)
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b
twin, ours = surfaces(sys.argv[1]), surfaces(sys.argv[2])
print(len(twin), 'surfaces', sorted(kind for kind, _ in twin.values()))
for handle, (kind, values) in sorted(twin.items()):
    if handle not in ours:
        print(handle, kind, 'missing')
        continue
    found_kind, found = ours[handle]
    for key in sorted(set(values) | set(found)):
        if found_kind != kind or not same(values.get(key), found.get(key)):
            print(handle, kind, key, values.get(key), found_kind, found.get(key))
)";
  ASSERT_EQ(writer_test::run({*python, "-c", script, (test_support::testdata() / "peer-a/2004/Surface.dxf").string(),
                              saved.string()},
                             dir / "out.txt"),
            0)
      << writer_test::read_text(dir / "out.txt");
  const std::string said = writer_test::read_text(dir / "out.txt");
  std::filesystem::remove_all(dir);
  // The one value the DWG file holds otherwise than its twin: its swept surface's path-entity
  // transform is not marked computed there.
  EXPECT_EQ(said,
            "5 surfaces ['EXTRUDEDSURFACE', 'LOFTEDSURFACE', 'PLANESURFACE', 'REVOLVEDSURFACE', 'SWEPTSURFACE']\n"
            "411 SWEPTSURFACE path_entity_transform_computed 1 SWEPTSURFACE 0\n");
}

}  // namespace
}  // namespace zaruziru
