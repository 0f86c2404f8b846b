// Table entries and layouts written as DWG and read back by our own reader: the view-mode bits, the
// stored flags and the zoom of the "*Active" viewport onto the drawing's content, application names,
// the jog angle of dimension styles and the plot view of a layout.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "file_records.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "round_trip_support.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace table_entry_records_test {

using test_support::write_and_read;

constexpr CadVersion kVersions[] = {CadVersion::AC1012, CadVersion::AC1015, CadVersion::AC1018,
                                    CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032};

// A drawing of one line from (0, 0) to (100, 10) in model space and the viewport given.
Document drawing_with(CadVersion version, const VPort& viewport) {
  Document d = Document::with_version(version);
  Line line;
  line.start = {0, 0, 0};
  line.end = {100, 10, 0};
  EXPECT_TRUE(d.add_entity(line).has_value());
  VPort v = viewport;
  if (const VPort* existing = d.vports.get(v.name)) v.handle = existing->handle;
  d.vports.insert(v);
  return d;
}

// Bit value 8 of the view mode is UCS follow and 16 front clip not at eye: each comes back alone.
TEST(ViewportEntry, ViewModeBitsComeBack) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    for (std::int16_t mode : {std::int16_t{1}, std::int16_t{2}, std::int16_t{4}, std::int16_t{8}, std::int16_t{16},
                              std::int16_t{1 | 16}, std::int16_t{8 | 16}}) {
      VPort v("*Active");
      v.center = {50, 5};
      v.height = 20;
      v.view_mode = mode;
      const auto r = write_and_read(drawing_with(version, v));
      const VPort* back = r.document.vports.get("*Active");
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->view_mode, mode);
    }
  }
}

// Fast zoom, the flag without a DXF group and the external-reference block of a viewport come back
// as the document holds them (the flag from AC1015, when the record has it).
TEST(ViewportEntry, StoredFlagsAndExternalBlockComeBack) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    for (const bool set : {false, true}) {
      VPort v("*Active");
      v.center = {50, 5};
      v.height = 20;
      v.fast_zoom = !set;
      v.unnamed_flag = set;
      Document d = drawing_with(version, v);
      const BlockRecord* model = d.block_records.get("*Model_Space");
      ASSERT_NE(model, nullptr);
      VPort& stored = *d.vports.get_mut("*Active");
      if (set) stored.xref_block_handle = model->handle;
      const auto r = write_and_read(d);
      const VPort* back = r.document.vports.get("*Active");
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->fast_zoom, !set);
      EXPECT_EQ(back->unnamed_flag, set && version >= CadVersion::AC1015);
      EXPECT_EQ(back->xref_block_handle, stored.xref_block_handle);
    }
  }
}

// A named view's camera-plottable flag (from AC1021) and external-reference block, and a UCS's
// external-reference block and second UCS (from AC1015), come back as the document holds them.
TEST(ViewEntry, CameraFlagAndEntryHandlesComeBack) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const BlockRecord* model = d.block_records.get("*Model_Space");
    ASSERT_NE(model, nullptr);
    Ucs base("BASE");
    base.handle = d.allocate_handle();
    d.ucss.insert(base);
    Ucs ucs("TILTED");
    ucs.handle = d.allocate_handle();
    ucs.origin = {1, 2, 3};
    ucs.xref_block_handle = model->handle;
    ucs.second_ucs_handle = base.handle;
    d.ucss.insert(ucs);
    View view("PLAN");
    view.handle = d.allocate_handle();
    view.camera_plottable = true;
    view.xref_block_handle = model->handle;
    d.views.insert(view);
    const auto r = write_and_read(d);
    const View* view_back = r.document.views.get("PLAN");
    const Ucs* ucs_back = r.document.ucss.get("TILTED");
    ASSERT_NE(view_back, nullptr);
    ASSERT_NE(ucs_back, nullptr);
    EXPECT_EQ(view_back->camera_plottable, version >= CadVersion::AC1021);
    EXPECT_EQ(view_back->xref_block_handle, model->handle);
    EXPECT_EQ(ucs_back->xref_block_handle, model->handle);
    EXPECT_EQ(ucs_back->second_ucs_handle, version >= CadVersion::AC1015 ? base.handle : Handle{});
  }
}

// The camera-plottable flag of a view is DXF group 73 from AC1021: a DXF save and read keeps it.
TEST(ViewEntry, CameraFlagSurvivesDxf) {
  Document d = Document::with_version(CadVersion::AC1024);
  View view("PLAN");
  view.handle = d.allocate_handle();
  view.camera_plottable = true;
  d.views.insert(view);
  const auto path = std::filesystem::temp_directory_path() / ("camera-plottable-" + std::to_string(getpid()) + ".dxf");
  ASSERT_TRUE(write_dxf(DxfWriter{d}, path).has_value());
  auto back = read_dxf_file(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(back.has_value());
  const View* v = back->document.views.get("PLAN");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->camera_plottable);
}

// The viewport entity headers of a real AC1015 drawing are referenced entries (the 64-flag): read
// and saved in the versions that hold the table, they stay so, and an external-reference block set
// on one comes back.
TEST(ViewportEntityHeaderEntry, HeadFlagsOfARealDrawingComeBack) {
  auto source = test_support::read_drawing(test_support::testdata() / "peer-a/example_2000.dwg");
  ASSERT_TRUE(source);
  ASSERT_EQ(source->viewport_entity_headers.size(), 2u);
  for (const ViewportEntityHeader& h : source->viewport_entity_headers) {
    EXPECT_TRUE(h.referenced) << h.name;
    EXPECT_FALSE(h.xref_resolved) << h.name;
  }
  const BlockRecord* model = source->block_records.get("*Model_Space");
  ASSERT_NE(model, nullptr);
  ViewportEntityHeader changed = *source->viewport_entity_headers.begin();
  changed.xref_dependent = true;
  changed.xref_block_handle = model->handle;
  source->viewport_entity_headers.insert(changed);
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    ASSERT_EQ(r.document.viewport_entity_headers.size(), 2u);
    for (const ViewportEntityHeader& h : r.document.viewport_entity_headers) {
      const bool is_changed = h.handle == changed.handle;
      EXPECT_TRUE(h.referenced) << h.name;
      EXPECT_EQ(h.xref_dependent, is_changed) << h.name;
      EXPECT_EQ(h.xref_block_handle, is_changed ? model->handle : Handle{}) << h.name;
    }
  }
}

// Fast zoom off (DXF group 73) survives DXF to DWG and back to DXF.
TEST(ViewportEntry, FastZoomOffSurvivesDxfAndDwg) {
  const std::string text = test_support::drawing_with_section(
      "TABLES", test_support::dxf_text({{0, "TABLE"}, {2, "VPORT"}, {70, "1"}, {0, "VPORT"}, {5, "40"},
                                        {2, "*Active"}, {70, "0"}, {73, "0"}, {0, "ENDTAB"}}));
  auto read = read_dxf_bytes(text);
  ASSERT_TRUE(read.has_value()) << read.error().text;
  ASSERT_NE(read->document.vports.get("*Active"), nullptr);
  EXPECT_FALSE(read->document.vports.get("*Active")->fast_zoom);
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    read->document.version = version;
    const auto r = write_and_read(read->document);
    ASSERT_NE(r.document.vports.get("*Active"), nullptr);
    EXPECT_FALSE(r.document.vports.get("*Active")->fast_zoom);
    const auto path = std::filesystem::temp_directory_path() / ("fast-zoom-" + std::to_string(getpid()) + ".dxf");
    ASSERT_TRUE(write_dxf(DxfWriter{r.document}, path).has_value());
    auto again = read_dxf_file(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(again.has_value());
    ASSERT_NE(again->document.vports.get("*Active"), nullptr);
    EXPECT_FALSE(again->document.vports.get("*Active")->fast_zoom);
  }
}

// A drawing of another program, written again in its own version: each viewport record holds the
// fast zoom, the flag without a DXF group and the external-reference block of the original record.
TEST(ViewportEntry, RecordsOfOtherProgramsKeepTheirFlags) {
  const char* drawings[] = {"example_2000.dwg", "2004/Leader.dwg", "2010/Leader.dwg", "example_2018.dwg"};
  for (const char* name : drawings) {
    SCOPED_TRACE(name);
    const auto path = test_support::testdata() / "peer-a" / name;
    const auto original = test_support::file_records(path);
    ASSERT_TRUE(original.has_value());
    ASSERT_FALSE(original->vports.empty());
    auto read = read_dwg_file(path);
    ASSERT_TRUE(read.has_value());
    const auto r = write_and_read(read->document);
    const auto written = test_support::file_records(r.bytes, "vport-flags.dwg");
    EXPECT_EQ(written.version, original->version);
    for (const auto& [handle, entry] : original->vports) {
      SCOPED_TRACE(entry.name);
      const auto it = written.vports.find(handle);
      ASSERT_NE(it, written.vports.end());
      EXPECT_EQ(it->second.fast_zoom, entry.fast_zoom);
      EXPECT_EQ(it->second.unnamed_flag, entry.unnamed_flag);
      EXPECT_EQ(it->second.xref_block, entry.xref_block);
    }
  }
}

// An "*Active" view far from the content is saved zoomed onto the model-space extents; one that
// shows part of them, and a viewport of another name, are saved as they are.
TEST(ViewportEntry, ActiveViewAwayFromTheContentIsZoomedOntoIt) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    VPort away("*Active");
    away.center = {5000, 5000};
    away.height = 10;
    away.aspect_ratio = 2.0;
    away.target = {1, 2, 0};
    const Document d = drawing_with(version, away);
    const auto r = write_and_read(d);
    const VPort* back = r.document.vports.get("*Active");
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->height, 50 * 1.1);
    EXPECT_DOUBLE_EQ(back->aspect_ratio, 2.0);
    EXPECT_EQ(back->center, (Vector2{50, 5}));
    EXPECT_EQ(back->target, Vector3{});
    // The document keeps its own view.
    EXPECT_EQ(d.vports.get("*Active")->center, (Vector2{5000, 5000}));

    VPort part("*Active");
    part.center = {95, 0};
    part.height = 4;
    const auto kept = write_and_read(drawing_with(version, part));
    ASSERT_NE(kept.document.vports.get("*Active"), nullptr);
    EXPECT_EQ(kept.document.vports.get("*Active")->center, (Vector2{95, 0}));
    EXPECT_DOUBLE_EQ(kept.document.vports.get("*Active")->height, 4.0);

    VPort other("*ACTIVE2");
    other.center = {5000, 5000};
    const auto named = write_and_read(drawing_with(version, other));
    ASSERT_NE(named.document.vports.get("*ACTIVE2"), nullptr);
    EXPECT_EQ(named.document.vports.get("*ACTIVE2")->center, (Vector2{5000, 5000}));
  }
}

// An application name loses the characters a DWG application name cannot hold and keeps the others.
TEST(AppIdEntry, NameKeepsOnlyTheCharactersItMayHold) {
  struct Case {
    std::string stored, written;
  };
  const Case cases[] = {
      {"ACAD", "ACAD"},
      {"A:B|C", "ABC"},
      {"Tab\tLine\nEnd", "TabLineEnd"},
      {"Caf\xC3\xA9 \xC2\x85x", "Caf\xC3\xA9 x"},  // e-acute stays, U+0085 goes
      {"q\"*,/:;<=>?\\`|z", "qz"},
  };
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    for (const Case& c : cases) {
      AppId a;
      a.name = c.stored;
      a.handle = d.allocate_handle();
      d.app_ids.insert(a);
    }
    const auto r = write_and_read(d);
    for (const Case& c : cases) {
      const AppId* stored = d.app_ids.get(c.stored);
      ASSERT_NE(stored, nullptr);
      bool found = false;
      for (const AppId& back : r.document.app_ids)
        if (back.handle == stored->handle) {
          EXPECT_EQ(back.name, c.written);
          found = true;
        }
      EXPECT_TRUE(found) << c.stored;
    }
  }
}

// A dimension style's jog angle is written within 5 to 90 degrees (from AC1021); the stored value stays.
TEST(DimStyleEntry, JogAngleIsHeldToItsRange) {
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    for (const auto& [stored, written] : {std::pair{0.0, 0.0872665}, std::pair{3.0, 1.5708}, std::pair{0.5, 0.5}}) {
      Document d = Document::with_version(version);
      DimStyle s("JOG");
      s.handle = d.allocate_handle();
      s.dimjogang = stored;
      d.dim_styles.insert(s);
      const auto r = write_and_read(d);
      const DimStyle* back = r.document.dim_styles.get("JOG");
      ASSERT_NE(back, nullptr);
      EXPECT_DOUBLE_EQ(back->dimjogang, written);
      EXPECT_EQ(d.dim_styles.get("JOG")->dimjogang, stored);
    }
  }
}

// The sub-unit factors and suffixes of a dimension style come back from AC1024, where the record
// has them; earlier versions have no place for them.
TEST(DimStyleEntry, SubUnitsComeBackFromAc1024) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    DimStyle s("SUBUNITS");
    s.handle = d.allocate_handle();
    s.dimmzf = 10.0;
    s.dimmzs = "cm";
    s.dimaltmzf = 12.0;
    s.dimaltmzs = "\u2033in";
    d.dim_styles.insert(s);
    const auto r = write_and_read(d);
    const DimStyle* back = r.document.dim_styles.get("SUBUNITS");
    ASSERT_NE(back, nullptr);
    const bool kept = version >= CadVersion::AC1024;
    EXPECT_EQ(back->dimmzf, kept ? 10.0 : 100.0);
    EXPECT_EQ(back->dimmzs, kept ? "cm" : "");
    EXPECT_EQ(back->dimaltmzf, kept ? 12.0 : 100.0);
    EXPECT_EQ(back->dimaltmzs, kept ? "\u2033in" : "");
  }
}

// A real AC1032 drawing's dimension style keeps the sub-unit factors its file holds (100) through
// a read and a save, and a changed one is saved as changed.
TEST(DimStyleEntry, SubUnitsOfARealDrawingComeBack) {
  auto source = test_support::read_drawing(test_support::testdata() / "peer-a/2018/Arc.dwg");
  ASSERT_TRUE(source);
  const DimStyle* standard = source->dim_styles.get("Standard");
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->dimmzf, 100.0);
  EXPECT_EQ(standard->dimaltmzf, 100.0);
  DimStyle changed = *standard;
  changed.dimmzf = 25.4;
  changed.dimmzs = "mm";
  source->dim_styles.insert(changed);
  const auto r = write_and_read(*source);
  const DimStyle* back = r.document.dim_styles.get("Standard");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dimmzf, 25.4);
  EXPECT_EQ(back->dimmzs, "mm");
  EXPECT_EQ(back->dimaltmzf, 100.0);
}

// A layout that names its plot view without its handle is written with the handle of the VIEW entry
// of that name, whatever the letter case (from AC1018).
TEST(LayoutRecord, PlotViewFoundByName) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    View front("FRONT");
    front.handle = d.allocate_handle();
    d.views.insert(front);
    Handle layout;
    for (auto& [handle, object] : d.objects)
      if (object->get_if<Layout>()) layout = handle;
    ASSERT_FALSE(layout.is_null());
    Layout* l = d.get_object_as_mut<Layout>(layout);
    l->plot.plot_view = Handle{};
    l->plot.plot_view_name = "front";
    const auto r = write_and_read(d);
    const Layout* back = r.document.get_object_as<Layout>(layout);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->plot.plot_view, front.handle);
  }
}

// The reference code of the plot view handle of every LAYOUT record of a file, by handle.
std::map<Handle, std::uint8_t> plot_view_codes(const std::filesystem::path& path, const Document& read) {
  std::map<Handle, std::uint8_t> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    if (!read.get_object_as<Layout>(handle)) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    EXPECT_TRUE(frame.has_value());
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_object_data(section, frame->type_code);
    // The plot view is the first reference after those of the common data.
    out[handle] = r.read_handle_reference().code;
  }
  return out;
}

// From AC1018 a layout's plot view is a hard pointer (code 5), null or not, as in the files other
// programs saved of the same drawings.
TEST(LayoutRecord, PlotViewIsAHardPointer) {
  for (const char* twin : {"peer-a/2004/Surface", "peer-a/2010/Leader", "peer-a/2018/Leader"}) {
    SCOPED_TRACE(twin);
    const auto real_path = test_support::testdata() / (std::string(twin) + ".dwg");
    const auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    auto source = read_dxf_file(test_support::testdata() / (std::string(twin) + ".dxf"));
    ASSERT_TRUE(source.has_value());
    source->document.version = real->document.version;
    const auto r = write_and_read(source->document);
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-plot-view.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    const auto ours = plot_view_codes(written, r.document);
    std::filesystem::remove(written);
    const auto theirs = plot_view_codes(real_path, real->document);
    EXPECT_GE(theirs.size(), 2u);
    for (const auto& [handle, code] : theirs) {
      EXPECT_EQ(code, 5) << std::hex << handle.value;
      const auto mine = ours.find(handle);
      ASSERT_NE(mine, ours.end()) << std::hex << handle.value;
      EXPECT_EQ(mine->second, code) << std::hex << handle.value;
    }
  }
}

}  // namespace table_entry_records_test
}  // namespace zaruziru
