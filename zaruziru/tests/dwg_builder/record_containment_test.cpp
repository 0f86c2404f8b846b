// One bad record never costs the others: it becomes exactly one note, the build goes on, and the
// summary counts it. Progress of the parallel decoding is reported after each window.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document_fingerprint.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_document.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "synthetic_drawing.hpp"
#include "../support/object_map_entries.hpp"

namespace zaruziru {
namespace {

using builder_test::Drawing;

constexpr std::uint64_t kFirstHandle = 0x100;

Drawing lines(std::size_t n) {
  Drawing d;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t h = kFirstHandle + i;
    d.add(h, builder_test::line_record(h, Vector3{double(i), 0, 0}, Vector3{double(i), 1, 0}));
  }
  return d;
}

struct Build {
  Document document;
  DwgBuildResult result;
  std::vector<std::uint16_t> progress;
};

// Gives the record a size of 2^30 - 1 bytes, far beyond the objects data.
void damage_size(std::vector<std::uint8_t>& record) {
  record.erase(record.begin(), record.begin() + 2);
  record.insert(record.begin(), {0xFF, 0xFF, 0xFF, 0x7F});
}

std::unique_ptr<Build> build(const Drawing& drawing, std::size_t threads, Document document = Document()) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  auto b = std::make_unique<Build>();
  b->document = std::move(document);
  DwgBuildInput input = drawing.input();
  std::vector<std::uint16_t>* seen = &b->progress;
  set_shared_state(input, std::make_shared<const std::function<void(std::uint16_t)>>(
                              [seen](std::uint16_t value) { seen->push_back(value); }));
  b->result = build_document(std::move(input), b->document);
  return b;
}

std::vector<std::string> messages_of(const NotificationList& list, NotificationType kind) {
  std::vector<std::string> out;
  for (const auto& n : list.entries())
    if (n.kind == kind) out.push_back(n.message);
  return out;
}

TEST(DwgRecordContainment, OneCorruptSizeGivesOneNoteAndTheSummary) {
  Drawing drawing = lines(5000);
  damage_size(drawing.records[2500]);
  const auto b = build(drawing, 1);

  const auto errors = messages_of(b->result.notifications, NotificationType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Could not read record at handle 0xAC4, type_code=19: ")) << errors[0];
  ASSERT_EQ(b->result.diagnostics.size(), 1u);
  const ReaderDiagnostic& diagnostic = b->result.diagnostics[0];
  EXPECT_EQ(diagnostic.code, "record-read-failed");
  EXPECT_EQ(diagnostic.message, errors[0]);
  EXPECT_EQ(diagnostic.category, 5);
  EXPECT_EQ(diagnostic.handle, Handle{0xAC4});
  EXPECT_EQ(diagnostic.section, "AcDb:AcDbObjects");
  EXPECT_EQ(diagnostic.location_kind, "object-section-byte");
  EXPECT_EQ(diagnostic.record_type, "19");
  EXPECT_TRUE(diagnostic.byte_offset.has_value());

  // The summary only sums the notes up: a line of the trace, not a warning of its own.
  EXPECT_EQ(messages_of(b->result.notifications, NotificationType::Info),
            std::vector<std::string>{"DWG build summary: 4999 of 5000 handles processed, 1 records skipped (0 table, "
                                     "1 entity/object)"});
  EXPECT_EQ(b->result.records_processed, 4999u);
  EXPECT_EQ(b->result.records_skipped, 1u);
  EXPECT_EQ(b->document.entities.size(), 4999u);
  EXPECT_EQ(b->document.get_entity(Handle{0xAC4}), nullptr);
  EXPECT_NE(b->document.get_entity(Handle{0xAC3}), nullptr);
  EXPECT_NE(b->document.get_entity(Handle{0xAC5}), nullptr);
  EXPECT_EQ(b->progress, (std::vector<std::uint16_t>{55, 75, 110, 421, 732, 870, 875, 925}));
}

// A record whose bytes do not give its CRC is dropped and counted among the dropped entities, with an
// error note; a record whose bytes pass their check but whose decoding reads past its data is whole
// in the file and more than the reader knows: it is kept as far as it was read and counted apart,
// with a note of its own kind that is no error. Neither costs the records around it.
TEST(DwgRecordContainment, ARecordFailingItsCheckIsDroppedAndOneReadPastItsDataIsKeptInPart) {
  struct Case {
    const char* what;
    bool flip_a_byte;
    std::uint64_t dropped;
    std::uint64_t kept_in_part;
  };
  for (const Case& c : {Case{"flipped", true, 1, 0}, Case{"short", false, 0, 1}}) {
    SCOPED_TRACE(c.what);
    Drawing drawing = lines(3);
    std::vector<std::uint8_t> record;
    if (c.flip_a_byte) {
      record = builder_test::line_record(0x200, Vector3{1, 2, 3}, Vector3{4, 5, 6});
      record[record.size() / 2] ^= 0x10;
    } else {
      // The LINE's own data stops after its first coordinate: the rest reads past the record.
      DwgRecordParts p = builder_test::entity_parts(19, 0x200, 2, 0);
      p.data.bit(false).rd(1.0);
      record = testing_support::build_dwg_record(p);
    }
    drawing.add(0x200, std::move(record));
    drawing.add(0x201, builder_test::line_record(0x201, Vector3{}, Vector3{1, 1, 0}));
    const auto b = build(drawing, 2);
    EXPECT_EQ(b->result.records_skipped, c.dropped);
    EXPECT_EQ(b->result.entity_records_skipped, c.dropped);
    EXPECT_EQ(b->result.records_cut_short, c.kept_in_part);
    EXPECT_EQ(b->document.entities.size(), 5u - c.dropped);
    EXPECT_EQ(b->document.get_entity(Handle{0x200}) != nullptr, c.dropped == 0);
    EXPECT_NE(b->document.get_entity(Handle{0x201}), nullptr);
    const auto errors = messages_of(b->result.notifications, NotificationType::Error);
    const auto not_known = messages_of(b->result.notifications, NotificationType::NotImplemented);
    ASSERT_EQ(errors.size(), c.dropped);
    ASSERT_EQ(not_known.size(), c.kept_in_part);
    if (c.flip_a_byte) EXPECT_NE(errors[0].find("fails its check"), std::string::npos) << errors[0];
    else EXPECT_NE(not_known[0].find("holds more than this reader knows of its kind"), std::string::npos) << not_known[0];
  }
}

TEST(DwgRecordContainment, ARecordWhoseDecodingStopsIsNotedAndTheOthersStay) {
  Drawing drawing = lines(3);
  drawing.add(0x200, builder_test::broken_mline_record(0x200));
  drawing.add(0x201, builder_test::line_record(0x201, Vector3{}, Vector3{1, 1, 0}));
  const auto b = build(drawing, 4);
  const auto errors = messages_of(b->result.notifications, NotificationType::Error);
  EXPECT_EQ(errors, std::vector<std::string>{"Skipped corrupt record at handle 0x200, type_code=47 (panic recovered)"});
  ASSERT_EQ(b->result.diagnostics.size(), 1u);
  EXPECT_EQ(b->result.diagnostics[0].code, "record-decode-panicked");
  EXPECT_EQ(b->document.entities.size(), 4u);
  EXPECT_EQ(b->result.records_skipped, 1u);
}

TEST(DwgRecordContainment, ClassEntityKindsPrintAsSigned16BitNumbers) {
  Document document;
  document.classes.clear();
  DxfClass mpolygon("MPOLYGON", "AcDbMPolygon");
  mpolygon.class_number = 500;
  mpolygon.item_class_id = kEntityItemClassId;
  document.classes.push(mpolygon);
  Drawing drawing;
  builder_test::DwgRecordParts parts = builder_test::entity_parts(500, 0x300);
  std::vector<std::uint8_t> record = testing_support::build_dwg_record(parts);
  damage_size(record);
  drawing.add(0x300, std::move(record));
  const auto b = build(drawing, 2, std::move(document));
  const auto errors = messages_of(b->result.notifications, NotificationType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Could not read record at handle 0x300, type_code=-28: ")) << errors[0];
  EXPECT_EQ(b->result.diagnostics[0].record_type, "-28");
}

TEST(DwgRecordContainment, CatalogFailuresAreNotedByReason) {
  Drawing drawing = lines(2);
  DwgBuildInput input = drawing.input();
  test_support::set_offset(input.object_map, Handle{42}, -5);
  const std::uint64_t data_size = input.object_data.size();
  test_support::set_offset(input.object_map, Handle{43}, static_cast<std::int64_t>(data_size));
  Document document;
  const DwgBuildResult result = build_document(std::move(input), document);
  const auto errors = messages_of(result.notifications, NotificationType::Error);
  EXPECT_EQ(errors, (std::vector<std::string>{"Negative source offset -5 for handle 0x2A",
                                              "Could not read record type at handle 0x2B"}));
  ASSERT_EQ(result.diagnostics.size(), 2u);
  EXPECT_EQ(result.diagnostics[0].code, "record-catalog-failed");
  EXPECT_FALSE(result.diagnostics[0].byte_offset.has_value());
  EXPECT_EQ(result.diagnostics[1].byte_offset, std::optional<std::uint64_t>(data_size));
  EXPECT_EQ(messages_of(result.notifications, NotificationType::Info),
            std::vector<std::string>{"DWG build summary: 2 of 4 handles processed, 2 records skipped (0 table, 0 entity/object)"});
  EXPECT_EQ(document.entities.size(), 2u);
}

TEST(DwgRecordContainment, AnEmptyObjectMapBuildsNothingAndReportsNothing) {
  Document document;
  const DwgBuildResult result = build_document(Drawing{}.input(), document);
  EXPECT_TRUE(result.notifications.empty());
  EXPECT_EQ(result.records_processed, 0u);
  EXPECT_EQ(result.records_skipped, 0u);
  EXPECT_TRUE(document.entities.empty());
  // The structure repair still gives the drawing a named-object dictionary, its only object.
  ASSERT_EQ(document.objects.size(), 1u);
  EXPECT_NE(document.get_object_as<Dictionary>(document.header.named_objects_dictionary_handle), nullptr);
}

// A polyline whose vertices lie in three different windows of the decoding (2048 records each with
// one thread) gets them in catalog order, and its sequence end closes it.
Drawing polyline_across_windows() {
  Drawing d;
  std::uint64_t h = kFirstHandle;
  const std::uint64_t polyline = h++;
  d.add(polyline, builder_test::polyline_2d_record(polyline));
  for (int gap : {2100, 2100, 10}) {
    for (int i = 0; i < gap; ++i, ++h) d.add(h, builder_test::line_record(h, Vector3{}, Vector3{1, 0, 0}));
    d.add(h, builder_test::vertex_2d_record(h, polyline, Vector3{double(gap), double(h), 0}));
    ++h;
  }
  d.add(h, builder_test::seqend_record(h, polyline));
  return d;
}

TEST(DwgRecordContainment, PolylineVerticesSpreadOverWindowsKeepCatalogOrder) {
  const Drawing drawing = polyline_across_windows();
  const auto b = build(drawing, 1);
  const auto* polyline = b->document.get_entity_as<Polyline2D>(Handle{kFirstHandle});
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->vertices.size(), 3u);
  EXPECT_EQ(polyline->vertices[0].location.x, 2100.0);
  EXPECT_EQ(polyline->vertices[1].location.x, 2100.0);
  EXPECT_EQ(polyline->vertices[2].location.x, 10.0);
  EXPECT_LT(polyline->vertices[0].location.y, polyline->vertices[1].location.y);
  EXPECT_LT(polyline->vertices[1].location.y, polyline->vertices[2].location.y);
  EXPECT_EQ(b->result.records_processed, 1u + 4210u);
}

TEST(DwgRecordContainment, OneThreadAndAllCoresBuildTheSameDocument) {
  Drawing drawing = polyline_across_windows();
  drawing.add(0x10000, builder_test::broken_mline_record(0x10000));
  damage_size(drawing.records[7]);
  const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
  const auto one = build(drawing, 1);
  const auto all = build(drawing, cores);
  EXPECT_TRUE(builder_test::fingerprint(one->document) == builder_test::fingerprint(all->document));
  EXPECT_EQ(messages_of(one->result.notifications, NotificationType::Error),
            messages_of(all->result.notifications, NotificationType::Error));
  EXPECT_EQ(one->result.records_processed, all->result.records_processed);
  EXPECT_EQ(one->result.records_skipped, all->result.records_skipped);
  EXPECT_EQ(one->result.records_skipped, 2u);
}

}  // namespace
}  // namespace zaruziru

namespace zaruziru {
namespace {

// A handle map listing one handle for two records keeps both: the later takes a new handle.
TEST(DwgRepeatedHandles, TheMapReportsTheEarlierOffset) {
  const std::vector<std::uint8_t> section{0x00, 0x06, 0x05, 0x0A, 0x00, 0x14, 0x00, 0x00};
  RepeatedHandles repeated;
  const ObjectMap map = read_object_map(section, &repeated);
  EXPECT_EQ(test_support::offset_of(map, Handle{5}), 30);
  EXPECT_EQ(repeated, (RepeatedHandles{{Handle{5}, 10}}));
}

TEST(DwgRepeatedHandles, BothRecordsStayAndTheLaterGetsAFreshHandle) {
  Drawing drawing = lines(3);
  DwgBuildInput input = drawing.input();
  // A second record under the first line's handle: the map keeps the later one (the third line's
  // bytes, which hold handle 0x102), and the earlier offset comes as a repeat.
  const std::int64_t first = test_support::offset_of(input.object_map, Handle{kFirstHandle});
  input.repeated_handles.emplace_back(Handle{kFirstHandle}, first);
  test_support::set_offset(input.object_map, Handle{kFirstHandle},
                          test_support::offset_of(input.object_map, Handle{kFirstHandle + 1}));
  Document document;
  const DwgBuildResult result = build_document(std::move(input), document);
  const auto warnings = messages_of(result.notifications, NotificationType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("Handle 0x100 names more than one record; the record at byte ")) << warnings[0];
  EXPECT_EQ(document.entities.size(), 4u);
  EXPECT_NE(document.get_entity(Handle{kFirstHandle}), nullptr);
  std::set<Handle> handles;
  for (const auto& e : document.entities) handles.insert(e->handle());
  EXPECT_EQ(handles.size(), 4u);
  EXPECT_GT(document.header.handseed, Handle{kFirstHandle + 2});
}

}  // namespace
}  // namespace zaruziru
