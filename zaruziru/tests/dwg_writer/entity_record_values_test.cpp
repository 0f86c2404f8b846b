// Values of VIEWPORT, LEADER and DIMENSION records that have no DXF group, or that the DXF form
// keeps elsewhere: a real drawing read and saved as DWG keeps them, and a changed value is saved as
// changed.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/proxy_entity.hpp"
#include "zaruziru/objects/visual_style.hpp"
#include "entity_record_bits.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace entity_record_values_test {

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

template <class T>
std::map<std::uint64_t, const T*> entities_of(const Document& d) {
  std::map<std::uint64_t, const T*> out;
  for (const auto& e : d.entities)
    if (const T* t = e->template get_if<T>()) out.emplace(e->handle().value, t);
  return out;
}

// The first entity of the kind, for change in place.
template <class T>
T* first_mutable(Document& d) {
  for (const auto& e : d.entities)
    if (e->template get_if<T>()) return d.get_entity_mut(e->handle())->template get_if<T>();
  return nullptr;
}

// --- VIEWPORT ------------------------------------------------------------------------------------

// The real file's viewports hold the ambient colour as true colour 0x333333 (the grey of index
// 250), no sun and no shade plot; every value the record holds comes back in each version that
// holds it.
TEST(ViewportRecord, RealDrawingKeepsItsValues) {
  const Document source = read_source("peer-a/example_2018.dwg");
  const auto before = entities_of<Viewport>(source);
  ASSERT_FALSE(before.empty());
  for (const auto& [handle, v] : before) {
    EXPECT_EQ(v->ambient_color, Color::rgb(0x33, 0x33, 0x33));
    EXPECT_FALSE(v->sun.has_value());
    EXPECT_FALSE(v->shade_plot.has_value());
  }
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Document back = saved_as(source, version);
    const auto after = entities_of<Viewport>(back);
    for (const auto& [handle, v] : before) {
      ASSERT_TRUE(after.contains(handle));
      const Viewport& b = *after.at(handle);
      EXPECT_EQ(b.ucs_at_origin, v->ucs_at_origin);
      EXPECT_EQ(b.shade_plot_mode, v->shade_plot_mode);
      EXPECT_EQ(b.frozen_layers, v->frozen_layers);
      EXPECT_EQ(b.status_flags, v->status_flags);
      if (version < CadVersion::AC1021) continue;
      EXPECT_EQ(b.ambient_color, v->ambient_color);
      EXPECT_EQ(b.major_grid_lines, v->major_grid_lines);
      EXPECT_EQ(b.brightness, v->brightness);
      EXPECT_EQ(b.contrast, v->contrast);
      EXPECT_EQ(b.default_lighting_on, v->default_lighting_on);
      EXPECT_EQ(b.default_lighting_type, v->default_lighting_type);
      EXPECT_EQ(b.visual_style, v->visual_style);
      EXPECT_EQ(b.sun, v->sun);
      EXPECT_EQ(b.shade_plot, v->shade_plot);
    }
  }
}

// The record holds no scale of the viewport: the one a read viewport stores is the scale of its view,
// paper height per view height, in the real file and in a changed viewport saved in each version.
TEST(ViewportRecord, TheStoredScaleIsTheScaleOfTheViewRead) {
  Document source = read_source("peer-a/example_2018.dwg");
  for (const auto& [handle, v] : entities_of<Viewport>(source)) {
    ASSERT_GT(std::fabs(v->view_height), 1e-9);
    EXPECT_DOUBLE_EQ(v->further_scale, v->height / v->view_height) << handle;
  }
  Viewport* v = first_mutable<Viewport>(source);
  ASSERT_NE(v, nullptr);
  const Handle handle = v->handle();
  v->height = 30.0;
  v->view_height = 1500.0;
  v->further_scale = 1.0;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Document back = saved_as(source, version);
    const auto after = entities_of<Viewport>(back);
    ASSERT_TRUE(after.contains(handle.value));
    EXPECT_DOUBLE_EQ(after.at(handle.value)->further_scale, 0.02);
  }
}

// A changed viewport of the real drawing: its ambient colour, brightness, contrast, UCS-at-origin
// flag, shade plot and sun are saved as changed, where the version holds them.
TEST(ViewportRecord, ChangedValuesAreSaved) {
  Document source = read_source("peer-a/example_2018.dwg");
  Handle sun;
  Handle style;
  for (const auto& [handle, object] : source.objects) {
    if (object->dxf_name() == "SUN" && sun.is_null()) sun = handle;
    if (object->get_if<VisualStyle>() && style.is_null()) style = handle;
  }
  ASSERT_FALSE(sun.is_null());
  ASSERT_FALSE(style.is_null());
  Viewport* v = first_mutable<Viewport>(source);
  ASSERT_NE(v, nullptr);
  const Handle handle = v->handle();
  v->ambient_color = Color::rgb(10, 20, 30);
  v->brightness = 12.5;
  v->contrast = -3.25;
  v->ucs_at_origin = true;
  v->shade_plot_mode = 2;
  v->shade_plot = style;
  v->sun = sun;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Document back = saved_as(source, version);
    const auto after = entities_of<Viewport>(back);
    ASSERT_TRUE(after.contains(handle.value));
    const Viewport& b = *after.at(handle.value);
    EXPECT_TRUE(b.ucs_at_origin);
    EXPECT_EQ(b.shade_plot_mode, version >= CadVersion::AC1018 ? 2 : 0);
    if (version >= CadVersion::AC1021) {
      EXPECT_EQ(b.ambient_color, Color::rgb(10, 20, 30));
      EXPECT_EQ(b.brightness, 12.5);
      EXPECT_EQ(b.contrast, -3.25);
      EXPECT_EQ(b.shade_plot, std::optional<Handle>(style));
      EXPECT_EQ(b.sun, std::optional<Handle>(sun));
    } else {
      EXPECT_EQ(b.ambient_color, Color::index(250));
      EXPECT_FALSE(b.sun.has_value());
    }
  }
}

// The status words of real viewports set bits above the sixteen flags (0x80000 in PolyLine2D.dwg,
// 0x40000 and 0x80000 in material.dwg; their DXF twins' group 90 holds the same): a save in the
// file's own version keeps the whole word.
TEST(ViewportRecord, StatusBitsAboveTheFlagsComeBack) {
  const struct {
    const char* dwg;
    const char* dxf;
    CadVersion version;
  } drawings[] = {{"peer-a/2000/PolyLine2D.dwg", "peer-a/2000/PolyLine2D.dxf", CadVersion::AC1015},
                  {"peer-a/2004/material.dwg", "peer-a/2004/material.dxf", CadVersion::AC1018}};
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.dwg);
    const Document source = read_source(drawing.dwg);
    const Document twin = read_source(drawing.dxf);
    const auto before = entities_of<Viewport>(source);
    const auto from_dxf = entities_of<Viewport>(twin);
    ASSERT_FALSE(before.empty());
    const Document back = saved_as(source, drawing.version);
    const auto after = entities_of<Viewport>(back);
    for (const auto& [handle, v] : before) {
      SCOPED_TRACE(handle);
      EXPECT_NE(v->status_high_bits & 0x80000u, 0u);
      if (from_dxf.contains(handle)) EXPECT_EQ(from_dxf.at(handle)->status_high_bits, v->status_high_bits);
      ASSERT_TRUE(after.contains(handle));
      EXPECT_EQ(after.at(handle)->status_high_bits, v->status_high_bits);
      EXPECT_EQ(after.at(handle)->status_flags, v->status_flags);
    }
  }
}

// From AC1021 a grid major below 1 is saved as 5; any other value as it is.
TEST(ViewportRecord, GridMajorBelowOneIsSavedAsFive) {
  Document source = read_source("peer-a/example_2018.dwg");
  Viewport* v = first_mutable<Viewport>(source);
  ASSERT_NE(v, nullptr);
  const Handle handle = v->handle();
  const struct {
    std::int16_t stored;
    std::int16_t saved;
  } cases[] = {{0, 5}, {-3, 5}, {1, 1}, {10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    v->major_grid_lines = c.stored;
    const Document back = saved_as(source, CadVersion::AC1032);
    const auto after = entities_of<Viewport>(back);
    ASSERT_TRUE(after.contains(handle.value));
    EXPECT_EQ(after.at(handle.value)->major_grid_lines, c.saved);
  }
}

// --- LEADER --------------------------------------------------------------------------------------

// The AC1014 leader holds the values of its dimension style in force (gap 0.09, arrowhead size
// 0.24), the hookline bit in its arrowhead type 8 and two 16-bit values 256: all come back.
TEST(LeaderRecord, EarlyRecordKeepsItsValues) {
  const Document source = read_source("peer-a/r14/Leader.dwg");
  const auto before = entities_of<Leader>(source);
  ASSERT_EQ(before.size(), 1u);
  const Leader& l = *before.begin()->second;
  EXPECT_EQ(l.dimension_gap, 0.09);
  EXPECT_EQ(l.arrowhead_size, 0.24);
  EXPECT_EQ(l.arrowhead_type, 8);
  EXPECT_TRUE(l.has_hookline);
  EXPECT_EQ(l.extra_value, 256);
  EXPECT_EQ(l.by_block_color, 256);
  ASSERT_FALSE(l.vertices.empty());
  EXPECT_EQ(l.plane_origin, l.vertices.front());
  const Document back = saved_as(source, CadVersion::AC1014);
  const auto after = entities_of<Leader>(back);
  ASSERT_TRUE(after.contains(before.begin()->first));
  const Leader& b = *after.at(before.begin()->first);
  EXPECT_EQ(b.first_flag, l.first_flag);
  EXPECT_EQ(b.dimension_gap, l.dimension_gap);
  EXPECT_EQ(b.arrowhead_size, l.arrowhead_size);
  EXPECT_EQ(b.arrowhead_type, l.arrowhead_type);
  EXPECT_EQ(b.has_hookline, l.has_hookline);
  EXPECT_EQ(b.extra_value, l.extra_value);
  EXPECT_EQ(b.by_block_color, l.by_block_color);
  EXPECT_EQ(b.r13_flags, l.r13_flags);
  EXPECT_EQ(b.trailing_flags, l.trailing_flags);
  EXPECT_EQ(b.plane_origin, l.plane_origin);
  EXPECT_EQ(b.annotation_offset, l.annotation_offset);
  EXPECT_EQ(b.text_width, l.text_width);
}

// The leaders of later versions keep the 16-bit value and the trailing flags their records hold,
// each in its own version.
TEST(LeaderRecord, LaterRecordsKeepTheirValues) {
  const struct {
    const char* file;
    CadVersion version;
  } drawings[] = {{"peer-a/2000/Leader.dwg", CadVersion::AC1015},
                  {"peer-a/2004/Leader.dwg", CadVersion::AC1018},
                  {"peer-a/2007/Leader.dwg", CadVersion::AC1021},
                  {"peer-a/2018/Leader.dwg", CadVersion::AC1032}};
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.file);
    const Document source = read_source(drawing.file);
    const auto before = entities_of<Leader>(source);
    ASSERT_FALSE(before.empty());
    const Document back = saved_as(source, drawing.version);
    const auto after = entities_of<Leader>(back);
    for (const auto& [handle, l] : before) {
      ASSERT_TRUE(after.contains(handle));
      const Leader& b = *after.at(handle);
      EXPECT_EQ(b.first_flag, l->first_flag);
      EXPECT_EQ(b.extra_value, l->extra_value);
      EXPECT_EQ(b.trailing_flags, l->trailing_flags);
      EXPECT_EQ(b.plane_origin, l->plane_origin);
      EXPECT_EQ(b.hookline_direction, l->hookline_direction);
    }
  }
  // The AC1015 record's 16-bit value after the flags is 8.
  const Document early = read_source("peer-a/2000/Leader.dwg");
  const auto leaders = entities_of<Leader>(early);
  ASSERT_FALSE(leaders.empty());
  EXPECT_EQ(leaders.begin()->second->extra_value, 8);
}

// Before AC1015 the hookline flag is bit 3 of the arrowhead type: it is set or cleared by the flag,
// whatever the stored type holds.
TEST(LeaderRecord, HooklineFlagIsBitThreeOfTheEarlyArrowheadType) {
  Document source = read_source("peer-a/r14/Leader.dwg");
  Leader* l = first_mutable<Leader>(source);
  ASSERT_NE(l, nullptr);
  const Handle handle = l->handle();
  const struct {
    std::int16_t type;
    bool hookline;
    std::int16_t saved;
  } cases[] = {{0, true, 8}, {9, false, 1}, {8, true, 8}, {3, false, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    l->arrowhead_type = c.type;
    l->has_hookline = c.hookline;
    const Document back = saved_as(source, CadVersion::AC1014);
    const auto after = entities_of<Leader>(back);
    ASSERT_TRUE(after.contains(handle.value));
    EXPECT_EQ(after.at(handle.value)->arrowhead_type, c.saved);
    EXPECT_EQ(after.at(handle.value)->has_hookline, c.hookline);
  }
}

// A leader without a plane origin of its own is saved with its first vertex there; one that has its
// own keeps it, also after a move.
TEST(LeaderRecord, PlaneOriginFallsBackOnTheFirstVertex) {
  Document source = read_source("peer-a/2018/Leader.dwg");
  Leader* l = first_mutable<Leader>(source);
  ASSERT_NE(l, nullptr);
  ASSERT_FALSE(l->vertices.empty());
  const Handle handle = l->handle();
  l->plane_origin = Vector3{};
  Document back = saved_as(source, CadVersion::AC1032);
  EXPECT_EQ(entities_of<Leader>(back).at(handle.value)->plane_origin, l->vertices.front());
  l->plane_origin = Vector3{1, 2, 3};
  back = saved_as(source, CadVersion::AC1032);
  EXPECT_EQ(entities_of<Leader>(back).at(handle.value)->plane_origin, (Vector3{1, 2, 3}));
}

// --- DIMENSION -----------------------------------------------------------------------------------

// Bit 0 of the record's flag byte is set for a text at its default position: the real drawing's
// dimensions whose DXF twin places the text at a user position (DXF 70 bit 128: handles 1EA and
// 1FC) hold 0x0A, the others 0x0B.
TEST(DimensionRecord, FlagBitZeroMarksTheDefaultTextPosition) {
  const Document dwg = read_source("peer-a/2000/TS1.dwg");
  const Document dxf = read_source("peer-a/2000/TS1.dxf");
  const auto from_dwg = entities_of<Dimension>(dwg);
  const auto from_dxf = entities_of<Dimension>(dxf);
  ASSERT_EQ(from_dwg.size(), 6u);
  int user_placed = 0;
  for (const auto& [handle, d] : from_dwg) {
    SCOPED_TRACE(handle);
    ASSERT_TRUE(from_dxf.contains(handle));
    const bool user = from_dxf.at(handle)->base().user_text_position;
    EXPECT_EQ(d->base().user_text_position, user);
    EXPECT_EQ(d->base().dwg_flags, user ? 0x0A : 0x0B);
    user_placed += user;
  }
  EXPECT_EQ(user_placed, 2);
}

// Every dimension of the real drawings keeps its flag byte, version byte and flags in a save in its
// own version; a text moved to a user position clears bit 0 and keeps the other bits.
TEST(DimensionRecord, FlagAndVersionBytesComeBack) {
  const struct {
    const char* file;
    CadVersion version;
  } drawings[] = {{"peer-a/2000/TS1.dwg", CadVersion::AC1015},
                  {"peer-a/example_2018.dwg", CadVersion::AC1032},
                  {"peer-a/2013/gh109_1.dwg", CadVersion::AC1027}};
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.file);
    Document source = read_source(drawing.file);
    const auto before = entities_of<Dimension>(source);
    ASSERT_FALSE(before.empty());
    const Document back = saved_as(source, drawing.version);
    const auto after = entities_of<Dimension>(back);
    for (const auto& [handle, d] : before) {
      ASSERT_TRUE(after.contains(handle));
      const DimensionBase& b = after.at(handle)->base();
      EXPECT_EQ(b.dwg_flags, d->base().dwg_flags);
      EXPECT_EQ(b.dwg_version, d->base().dwg_version);
      EXPECT_EQ(b.user_text_position, d->base().user_text_position);
      EXPECT_EQ(b.extra_flag, d->base().extra_flag);
      EXPECT_EQ(b.flip_arrow1, d->base().flip_arrow1);
      EXPECT_EQ(b.flip_arrow2, d->base().flip_arrow2);
    }
    Dimension* moved = first_mutable<Dimension>(source);
    ASSERT_NE(moved, nullptr);
    const Handle handle = moved->handle();
    const std::uint8_t stored = moved->base().dwg_flags;
    moved->base().user_text_position = true;
    const Document again = saved_as(source, drawing.version);
    EXPECT_EQ(entities_of<Dimension>(again).at(handle.value)->base().dwg_flags, stored & ~1u);
  }
}

// --- Tolerances ------------------------------------------------------------------------------------

// A tolerance names its dimension style by handle, which wins over the stored name; before AC1015
// its record keeps the value before the text height.
TEST(ToleranceRecord, DimensionStyleByHandleAndTheLegacyValueComeBack) {
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    DimStyle style("GDT");
    style.handle = d.allocate_handle();
    d.dim_styles.insert(style);
    Tolerance t;
    t.text = "{\\Fgdt;j}%%v0.5";
    t.reference_value = style.handle;
    t.legacy_short = 7;
    const Handle handle = *d.add_entity(std::move(t));
    const auto r = write_and_read(d);
    const Tolerance* back = r.document.get_entity_as<Tolerance>(handle);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->reference_value, style.handle);
    EXPECT_EQ(std::string_view(back->dimension_style), "GDT");
    EXPECT_EQ(back->legacy_short, version < CadVersion::AC1015 ? 7 : 0);
  }
}

// --- Multi-polygons -----------------------------------------------------------------------------

// An MPOLYGON record opens with its hatch style (a BS: code 01 and the byte for 1 and 2, code 10
// for 0), and reads back with it.
TEST(MPolygonRecord, OpensWithTheHatchStyle) {
  for (std::uint8_t style : {0, 1, 2}) {
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
      SCOPED_TRACE(fmt::format("style {} {}", style, code_text(version)));
      Document d = Document::with_version(version);
      Hatch h;
      h.is_mpolygon = true;
      h.style = style;
      HatchPolylineEdge square;
      square.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
      square.closed = true;
      h.boundary_paths = {HatchBoundaryPath{{square}, {}, 2}};
      const Handle handle = *d.add_entity(std::move(h));
      const auto r = write_and_read(d);
      const Hatch* back = r.document.get_entity_as<Hatch>(handle);
      ASSERT_NE(back, nullptr);
      EXPECT_TRUE(back->is_mpolygon);
      EXPECT_EQ(back->style, style);
      const auto bits = test_support::entity_record_bits_of(r.bytes, handle, "mpolygon.dwg");
      ASSERT_GE(bits.size(), 10u);
      std::vector<bool> expected = style == 0 ? std::vector<bool>{true, false} : std::vector<bool>{false, true};
      if (style != 0)
        for (int bit = 7; bit >= 0; --bit) expected.push_back(((style >> bit) & 1) != 0);
      EXPECT_EQ(std::vector<bool>(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    }
  }
}

// --- Entities of an unknown class ---------------------------------------------------------------

// The AC1027 drawing's 25 entities of an add-on's classes (walls, openings, columns) are kept as
// read: saved in their own version, each record is byte for byte the record of the real file.
TEST(UnknownClassEntity, RecordsOfARealDrawingAreWrittenAsRead) {
  const auto path = test_support::testdata() / "peer-a/2013/gh109_1.dwg";
  const Document source = read_source("peer-a/2013/gh109_1.dwg");
  ASSERT_EQ(source.version, CadVersion::AC1027);
  const auto unknown = entities_of<UnknownEntity>(source);
  ASSERT_EQ(unknown.size(), 25u);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto written = write_and_read(source);
  std::map<std::uint64_t, std::vector<std::uint8_t>> theirs;
  for (auto& [handle, bytes] : test_support::objects_section_records(original)) theirs[handle.value] = bytes;
  std::map<std::uint64_t, std::vector<std::uint8_t>> ours;
  for (auto& [handle, bytes] : test_support::objects_section_records(written.bytes)) ours[handle.value] = bytes;
  for (const auto& [handle, entity] : unknown) {
    SCOPED_TRACE(handle);
    ASSERT_TRUE(theirs.contains(handle));
    ASSERT_TRUE(ours.contains(handle));
    std::vector<std::uint8_t> a = theirs.at(handle);
    std::vector<std::uint8_t> b = ours.at(handle);
    a.resize(test_support::record_length(a, CadVersion::AC1027));
    b.resize(test_support::record_length(b, CadVersion::AC1027));
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
  }
}

// What a DWG file's record of an add-on's entity holds past its common data, with its class by name.
struct ClassRecord {
  std::string class_name;
  DwgClassParts parts;
};

std::map<std::uint64_t, ClassRecord> class_records(const std::filesystem::path& path, const Document& read_back) {
  std::map<std::uint64_t, ClassRecord> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || frame->type_code < 500) continue;
    std::string name;
    for (const DxfClass& c : read_back.classes)
      if (c.class_number == frame->type_code && c.is_an_entity) name = c.dxf_name;
    if (name.empty()) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_entity_data(section, frame->type_code);
    out[handle.value] = ClassRecord{name, read_class_parts(r, handle)};
  }
  return out;
}

// The DXF twin of that drawing gives the same entities as proxies that name their class (DXF 91).
// Saved as DWG, each is a record of its own class again, and what follows the common data (the
// data bits, the texts and the references) is that of the real file's record.
TEST(UnknownClassEntity, ProxiesOfADxfFileBecomeTheRecordsOfTheirClass) {
  const Document twin = read_source("peer-a/2013/gh109_1.dwg");
  const Document source = read_source("peer-a/2013/gh109_1.dxf");
  ASSERT_EQ(source.version, CadVersion::AC1027);
  const auto written = write_and_read(source);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("proxy_class_records_" + std::to_string(::getpid()) + ".dwg");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.bytes.data()),
                                              static_cast<std::streamsize>(written.bytes.size()));
  const auto ours = class_records(path, written.document);
  std::filesystem::remove(path);
  const auto theirs = class_records(test_support::testdata() / "peer-a/2013/gh109_1.dwg", twin);
  ASSERT_EQ(theirs.size(), 25u);
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [handle, record] : theirs) {
    SCOPED_TRACE(handle);
    ASSERT_TRUE(ours.contains(handle));
    const ClassRecord& mine = ours.at(handle);
    EXPECT_EQ(mine.class_name, record.class_name);
    EXPECT_GT(record.parts.data_bits.total_bit_count, 0u);
    EXPECT_EQ(mine.parts.data_bits, record.parts.data_bits);
    EXPECT_EQ(mine.parts.string_bits, record.parts.string_bits);
    EXPECT_EQ(mine.parts.handle_references, record.parts.handle_references);
  }
}

}  // namespace entity_record_values_test
}  // namespace zaruziru
