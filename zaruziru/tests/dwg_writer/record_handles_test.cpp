// Handles of the written records: the set that keeps them, a record whose handle another one has,
// and the x axis of MTEXT.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace record_handles_test {

// The written-handle set against a reference set: dense handles, handles far above them (each in
// the set's table), the largest handle, repeats and the null handle.
TEST(WrittenHandleSet, AgreesWithAnOrderedSet) {
  HandleSet set;
  std::set<std::uint64_t> expected;
  std::vector<std::uint64_t> values;
  for (std::uint64_t v = 1; v < 5000; v += 3) values.push_back(v);
  for (std::uint64_t v : {std::uint64_t{1} << 40, (std::uint64_t{1} << 40) + 1, std::uint64_t{1} << 21,
                          ~std::uint64_t{0}, std::uint64_t{0x7FFFFFFF}})
    values.push_back(v);
  for (std::uint64_t v = 0; v < 200; ++v) values.push_back((v * 0x9E3779B97F4A7C15ull) | 1);
  for (std::uint64_t v = 1; v < 5000; v += 7) values.push_back(v);  // repeats of the first run, and new ones
  for (std::uint64_t v : values) {
    const bool is_new = expected.insert(v).second;
    EXPECT_EQ(set.insert(Handle{v}), is_new) << v;
  }
  EXPECT_FALSE(set.insert(Handle{0}));
  EXPECT_FALSE(set.contains(Handle{0}));
  EXPECT_EQ(set.size(), expected.size());
  for (std::uint64_t v : expected) EXPECT_TRUE(set.contains(Handle{v})) << v;
  for (std::uint64_t v : {std::uint64_t{2}, std::uint64_t{4999}, (std::uint64_t{1} << 40) + 2, ~std::uint64_t{0} - 1})
    EXPECT_EQ(set.contains(Handle{v}), expected.contains(v)) << v;
  std::set<std::uint64_t> visited;
  set.for_each([&](Handle h) { EXPECT_TRUE(visited.insert(h.value).second) << h.value; });
  EXPECT_EQ(visited, expected);
}

// An object with the handle of layer "0" is still written, with a fresh handle, and a note tells.
TEST(ReusedHandles, SecondRecordTakesAFreshHandle) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle layer = d.layers.get("0")->handle;
    DictionaryVar var;
    var.handle = layer;
    var.value = "kept";
    d.insert_object(std::make_shared<DictionaryVar>(var));
    const std::uint64_t seed = d.header.handseed.value;

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    std::string notes;
    for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
    EXPECT_NE(notes.find(fmt::format("0x{:X}: another record has this handle", layer.value)), std::string::npos) << notes;
    ASSERT_NE(r.document.layers.get("0"), nullptr);
    EXPECT_EQ(r.document.layers.get("0")->handle, layer);
    const DictionaryVar* moved = nullptr;
    for (const auto& [h, o] : r.document.objects)
      if (const auto* v = o->get_if<DictionaryVar>(); v && v->value == "kept") moved = v;
    ASSERT_NE(moved, nullptr);
    EXPECT_GE(moved->handle.value, seed);
  }
}

// A dimension style with the handle of the model space's block record, and a layer with another
// layer's: the entries take fresh handles, with a note each, the block record and the first layer
// keep theirs, every record reads back, and the drawing read back saves the same bytes again.
TEST(ReusedHandles, TableEntryWithTheHandleOfAnotherRecord) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle model = d.block_records.get("*Model_Space")->handle;
    DimStyle style;
    style.name = "SHARED";
    style.handle = model;
    (void)d.dim_styles.add(style);
    const Handle first_layer = d.allocate_handle();
    Layer walls;
    walls.name = "walls";
    walls.handle = first_layer;
    (void)d.layers.add(walls);
    Layer doors;
    doors.name = "doors";
    doors.handle = first_layer;
    (void)d.layers.add(doors);
    const Handle line = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 0, 0}));
    const std::uint64_t seed = d.next_handle_seed().value;

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    std::string notes;
    for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
    EXPECT_NE(notes.find(fmt::format("0x{:X}: the dimension style \"SHARED\" shares its handle with a record written "
                                     "before: it is written with the fresh handle",
                                     model.value)),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find(fmt::format("0x{:X}: the layer \"doors\" shares its handle", first_layer.value)),
              std::string::npos)
        << notes;
    EXPECT_EQ(r.report.notes.size(), 2u) << notes;
    ASSERT_NE(r.document.block_records.get("*Model_Space"), nullptr);
    EXPECT_EQ(r.document.block_records.get("*Model_Space")->handle, model);
    ASSERT_NE(r.document.dim_styles.get("SHARED"), nullptr);
    EXPECT_GE(r.document.dim_styles.get("SHARED")->handle.value, seed);
    ASSERT_NE(r.document.layers.get("walls"), nullptr);
    EXPECT_EQ(r.document.layers.get("walls")->handle, first_layer);
    ASSERT_NE(r.document.layers.get("doors"), nullptr);
    EXPECT_GE(r.document.layers.get("doors")->handle.value, seed);
    ASSERT_NE(r.document.get_entity(line), nullptr);
    EXPECT_EQ(r.document.get_entity(line)->common.owner_handle, model);
    const auto second = test_support::write_and_read(r.document);
    EXPECT_TRUE(second.report.notes.empty());
    EXPECT_EQ(*write_dwg_bytes(second.document), second.bytes);
  }
}

// Every record is written once, and objects no record refers to follow in ascending handle order.
TEST(WrittenRecords, EachOnceAndUnreferencedObjectsByHandle) {
  Document d = Document::with_version(CadVersion::AC1018);
  const Handle first = d.allocate_handle();
  const Handle second = d.allocate_handle();
  const Handle third = d.allocate_handle();
  for (Handle h : {third, first, second}) {
    DictionaryVar var;
    var.handle = h;
    var.value = fmt::format("v{}", h.value);
    d.insert_object(std::make_shared<DictionaryVar>(var));
  }
  auto writer = DwgObjectWriter::create(d);
  ASSERT_TRUE(writer.has_value());
  const ObjectsSectionOutput out = std::move(*writer).write_objects();
  std::vector<std::uint64_t> all;
  std::vector<std::uint64_t> loose;
  for (const HandleOffset& o : out.offsets) {
    all.push_back(o.handle.value);
    if (o.handle == first || o.handle == second || o.handle == third) loose.push_back(o.handle.value);
  }
  EXPECT_EQ(loose, (std::vector<std::uint64_t>{first.value, second.value, third.value}));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

struct XAxisCase {
  double rotation;
  std::optional<Vector3> stored;
  Vector3 written;
};

// The stored x axis is written only when the rotation is its angle exactly; otherwise the rotation's.
TEST(MTextXAxis, StoredDirectionOnlyWhenTheRotationMatches) {
  const XAxisCase kCases[] = {
      {0.5, std::nullopt, {std::cos(0.5), std::sin(0.5), 0.0}},
      {std::numbers::pi / 2, Vector3{0.0, 1.0, 0.0}, {0.0, 1.0, 0.0}},
      {0.0, Vector3{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}},
  };
  for (const XAxisCase& c : kCases) {
    Document d = Document::with_version(CadVersion::AC1018);
    MText m = MText::from_text("axis", {1, 2, 0});
    m.rotation = c.rotation;
    m.x_direction = c.stored;
    const Handle h = *d.add_entity(m);
    const auto r = test_support::write_and_read(d);
    const MText* back = r.document.get_entity_as<MText>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->x_direction.has_value());
    EXPECT_EQ(*back->x_direction, c.written) << c.rotation;
  }
}

// The vertices and SEQEND of a 2-D polyline keep the handles they have when every one is their own;
// when one is another record's, repeated inside the sequence or missing, the whole sequence takes
// consecutive fresh handles (readers of the older files walk it from its first handle to its last)
// and the other record keeps its handle.
TEST(ReusedHandles, PolylineSequenceKeepsItsHandlesOrMovesWhole) {
  // HandlesFall: the vertices keep handles in falling order (a DXF file may give them so), which a
  // reader, taking vertex records in handle order, would turn around.
  enum class Clash { None, VertexHasTheLinesHandle, SeqendRepeatsAVertex, VertexWithoutHandle, HandlesFall };
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032})
    for (Clash clash : {Clash::None, Clash::VertexHasTheLinesHandle, Clash::SeqendRepeatsAVertex,
                        Clash::VertexWithoutHandle, Clash::HandlesFall}) {
      SCOPED_TRACE(fmt::format("{} case {}", code_text(version), static_cast<int>(clash)));
      Document d = Document::with_version(version);
      const Handle line = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 0, 0}));
      std::vector<std::optional<Handle>> vertex_handles{d.allocate_handle(), d.allocate_handle(), d.allocate_handle()};
      std::optional<Handle> seqend = d.allocate_handle();
      if (clash == Clash::VertexHasTheLinesHandle) vertex_handles[0] = line;
      if (clash == Clash::SeqendRepeatsAVertex) seqend = vertex_handles[1];
      if (clash == Clash::VertexWithoutHandle) vertex_handles[1].reset();
      if (clash == Clash::HandlesFall) std::reverse(vertex_handles.begin(), vertex_handles.end());
      Polyline2D p;
      for (std::size_t i = 0; i < vertex_handles.size(); ++i) {
        Vertex2D v;
        v.location = Vector3{static_cast<double>(i), 1, 0};
        v.handle = vertex_handles[i];
        p.vertices.push_back(v);
      }
      p.seqend_handle = seqend;
      const Handle polyline = *d.add_entity(p);
      const std::uint64_t seed = d.next_handle_seed().value;

      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      ASSERT_NE(r.document.get_entity(line), nullptr);
      EXPECT_TRUE(r.document.get_entity(line)->is<Line>());
      const AnyEntity* read = r.document.get_entity(polyline);
      ASSERT_TRUE(read && read->is<Polyline2D>());
      const Polyline2D& back = *read->get_if<Polyline2D>();
      ASSERT_EQ(back.vertices.size(), 3u);
      for (std::size_t i = 0; i < back.vertices.size(); ++i)
        EXPECT_EQ(back.vertices[i].location, (Vector3{static_cast<double>(i), 1, 0})) << i;
      std::vector<Handle> written;
      for (const Vertex2D& v : back.vertices) written.push_back(v.handle.value_or(Handle{}));
      written.push_back(back.seqend_handle.value_or(Handle{}));
      if (clash == Clash::None) {
        EXPECT_EQ(written, (std::vector<Handle>{*vertex_handles[0], *vertex_handles[1], *vertex_handles[2], *seqend}));
        continue;
      }
      // The vertices take fresh handles in their order; the SEQEND keeps its own.
      if (clash == Clash::HandlesFall) {
        EXPECT_EQ(written.back(), *seqend);
        written.pop_back();
      }
      EXPECT_GE(written[0].value, seed);
      for (std::size_t i = 1; i < written.size(); ++i) EXPECT_EQ(written[i].value, written[0].value + i) << i;
    }
}

}  // namespace record_handles_test
}  // namespace zaruziru
