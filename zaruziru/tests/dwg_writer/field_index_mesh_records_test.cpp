// FIELD and FIELDLIST objects, index, buffer, break and table-geometry records and MESH entities
// written in several versions and read back.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/field_objects.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

// The tests that write whole files loop over this list. It has versions on both sides of AC1021,
// where the layout of string values changes, so both layouts pass through the reader as well as
// the writer.
constexpr CadVersion kFieldVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                                         CadVersion::AC1032};

// Checks the read and the checksums, then turns each note of the writer into a failure of its own
// with its text. The failures raised here for notes are non-fatal, so the caller goes on and can
// still show which fields were lost.
void expect_clean_round_trip(const test_support::RoundTrip& r) {
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
}

// One expected encoding: the writer's version index, the text, and the exact bytes after the
// flush. Indexes from 3 on stand for versions that store text in 16-bit units.
struct ValueTextCase {
  DwgWriterVersionIndex family;
  std::string_view text;
  std::vector<std::uint8_t> bytes;
};

// A string value counts its bytes with the closing zero: the empty text is BL 1 and a 0 byte before
// AC1021, BL 2 and a 0 unit from it.
TEST(FieldRecords, ValueTextLayout) {
  // Values are packed without byte alignment, so the bytes do not show the text directly. For "ab"
  // the bits are 01 and 00000011 for the count 3, then 01100001, 01100010 and 00000000. Cut into
  // eights with zeros at the end this gives 40 D8 58 80 00.
  const ValueTextCase kCases[] = {
      {2, "", {0x40, 0x40, 0x00}},        // BL 1 (01 then the byte 1), 0
      {3, "", {0x40, 0x80, 0x00, 0x00}},  // BL 2, 0 0
      {2, "ab", {0x40, 0xD8, 0x58, 0x80, 0x00}},  // BL 3, "ab", 0
  };
  for (const ValueTextCase& c : kCases) {
    // The index and the version have to agree: 2 goes with AC1018 and 3 with AC1021. A case with
    // another index would need this choice extended.
    BitWriter w(c.family, c.family >= 3 ? CadVersion::AC1021 : CadVersion::AC1018, TextEncoding::Windows1252);
    w.write_value_text(c.text);
    // The cases end in the middle of a byte, 18, 26 and 34 bits long, so the last bits have to be
    // flushed out before the bytes are compared.
    w.flush();
    EXPECT_EQ(w.bytes(), c.bytes) << int{c.family};
  }
}

// The number is held in real_value, a floating-point member, although the helper is named for
// integers; the checks therefore read real_value.
FieldValue int_value(double v) {
  FieldValue value;
  value.data_type = 1;
  value.data_kind = 1;
  value.real_value = v;
  return value;
}

// A parent field refers to its child, the child names the parent as owner, and a list holds both.
// Handles are allocated before the links are set, so each side can name the other before either is
// in the document.
TEST(FieldRecords, FieldsAndListsComeBack) {
  for (CadVersion version : kFieldVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Field child;
    child.handle = d.allocate_handle();
    child.evaluator_id = "_text";
    child.field_code = "Hello";
    child.value.data_type = 4;
    child.value.data_kind = 4;
    child.value.string_value = "Hello";
    Field parent;
    parent.handle = d.allocate_handle();
    parent.evaluator_id = "AcVar";
    parent.field_code = "%<\\AcVar Date>%";
    parent.child_fields = {child.handle};
    parent.evaluation_options = 5;
    parent.state_flags = 2;
    parent.value = int_value(3.0);
    // The entry carries 7.0 while the parent's own value is 3.0, so a reader that mixed up the
    // nested value and the outer one would fail.
    parent.data = {FieldDataEntry{"ACFD_FIELD_VALUE", int_value(7.0)}};
    // Has to come before the insertions below: make_shared copies the field, and a change to the
    // local child after that would not reach the document.
    child.owner_handle = parent.handle;
    FieldList list;
    list.handle = d.allocate_handle();
    // The parent stands first although its handle was allocated second, so the comparison also
    // shows that the list keeps its order and is not sorted by handle.
    list.fields = {parent.handle, child.handle};
    list.flag = true;
    d.insert_object(std::make_shared<Field>(child));
    d.insert_object(std::make_shared<Field>(parent));
    d.insert_object(std::make_shared<FieldList>(list));

    const auto r = test_support::write_and_read(d);
    expect_clean_round_trip(r);
    const Field* back = r.document.get_object_as<Field>(parent.handle);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->field_code, parent.field_code);
    EXPECT_EQ(back->child_fields, parent.child_fields);
    EXPECT_EQ(back->evaluation_options, 5);
    EXPECT_EQ(back->value.real_value, 3.0);
    ASSERT_EQ(back->data.size(), 1u);
    EXPECT_EQ(back->data[0].key, "ACFD_FIELD_VALUE");
    EXPECT_EQ(back->data[0].value.real_value, 7.0);
    const Field* child_back = r.document.get_object_as<Field>(child.handle);
    ASSERT_NE(child_back, nullptr);
    EXPECT_EQ(child_back->value.string_value, "Hello");
    const FieldList* list_back = r.document.get_object_as<FieldList>(list.handle);
    ASSERT_NE(list_back, nullptr);
    EXPECT_EQ(list_back->fields, list.fields);
    EXPECT_TRUE(list_back->flag);
  }
}

// A point value goes with the size it holds; without one, with the point's own size (16 bytes for
// two coordinates, 24 for three).
TEST(FieldRecords, PointValuesKeepTheirSize) {
  // stored_size is what the document holds, with 0 meaning that no size was given; written_size is
  // what must be read back.
  struct Case {
    std::uint32_t type;
    std::int32_t stored_size;
    std::int32_t written_size;
  };
  // Type 16 without a size gives 2 x 8 = 16, and type 32 gives 3 x 8 = 24. A given size is kept
  // even where it differs from these: 8 stays 8 and 48 stays 48, while the coordinates still come
  // back whole.
  for (const Case c : {Case{16, 0, 16}, Case{16, 8, 8}, Case{32, 0, 24}, Case{32, 48, 48}}) {
    for (CadVersion version : kFieldVersions) {
      SCOPED_TRACE(fmt::format("type {} size {} {}", c.type, c.stored_size, code_text(version)));
      Document d = Document::with_version(version);
      Field field;
      field.handle = d.allocate_handle();
      field.evaluator_id = "_text";
      field.value.data_type = c.type;
      field.value.data_kind = c.type;
      // Type 16 has two coordinates, so z is set to 0.0; any other z would be lost and the
      // comparison of the whole point would fail.
      field.value.point = {1.5, -2.0, c.type == 32 ? 3.25 : 0.0};
      field.value.integer_92 = c.stored_size;
      d.insert_object(std::make_shared<Field>(field));
      const auto r = test_support::write_and_read(d);
      expect_clean_round_trip(r);
      const Field* back = r.document.get_object_as<Field>(field.handle);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->value.integer_92, c.written_size);
      EXPECT_EQ(back->value.point, field.value.point);
    }
  }
}

// All three records share one struct, and record_kind decides which of its members are meaningful.
// The records refer to real objects of the document: the buffer and the breaks to the line, the
// layer index to the buffer.
TEST(DatabaseRecords, IndexesBuffersAndBreaksComeBack) {
  for (CadVersion version : kFieldVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle line = *d.add_entity(Line({0, 0, 0}, {1, 1, 0}));
    DatabaseRecord buffer;
    buffer.handle = d.allocate_handle();
    buffer.record_kind = DatabaseRecordKind::IdBuffer;
    buffer.object_handles = {line};
    buffer.id_buffer_byte = 3;
    DatabaseRecord index;
    index.handle = d.allocate_handle();
    index.record_kind = DatabaseRecordKind::LayerIndex;
    index.julian_day = 2460000;
    index.milliseconds = 1234;
    index.layer_entries = {LayerIndexEntry{"0", buffer.handle, 1}};
    DatabaseRecord breaks;
    breaks.handle = d.allocate_handle();
    breaks.record_kind = DatabaseRecordKind::BreakData;
    // Matches the single entry in break_points below; the two are set separately and have to be
    // kept in step.
    breaks.break_count = 1;
    breaks.associated_object = line;
    // The numbers run from 1 to 11 without a repeat, so members written or read in the wrong order
    // show up in the comparison.
    breaks.break_points = {BreakPointReference{{1, 2, 3}, {4, 5, 6}, 7, 8, 9, 10, true, 11}};
    for (const DatabaseRecord* r : {&buffer, &index, &breaks}) d.insert_object(std::make_shared<DatabaseRecord>(*r));

    const auto r = test_support::write_and_read(d);
    expect_clean_round_trip(r);
    const auto* buffer_back = r.document.get_object_as<DatabaseRecord>(buffer.handle);
    ASSERT_NE(buffer_back, nullptr);
    EXPECT_EQ(buffer_back->object_handles, buffer.object_handles);
    EXPECT_EQ(buffer_back->id_buffer_byte, 3);
    const auto* index_back = r.document.get_object_as<DatabaseRecord>(index.handle);
    ASSERT_NE(index_back, nullptr);
    EXPECT_EQ(index_back->layer_entries, index.layer_entries);
    EXPECT_EQ(index_back->milliseconds, 1234);
    const auto* breaks_back = r.document.get_object_as<DatabaseRecord>(breaks.handle);
    ASSERT_NE(breaks_back, nullptr);
    EXPECT_EQ(breaks_back->break_points, breaks.break_points);
    EXPECT_EQ(breaks_back->associated_object, line);
  }
}

// One triangle and one quad: the face list counts 4 + 5 values; an edge without a crease has 0.
TEST(MeshRecords, MeshComesBack) {
  for (CadVersion version : kFieldVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    // The numbers are positions in the vertex list, 0 to 4 here. Flattened with a count before
    // each face they are 3 0 1 4 and 4 0 1 2 3, nine values in all.
    mesh.faces = {{0, 1, 4}, {0, 1, 2, 3}};
    mesh.edges = {MeshEdge{2.5, 0, 1}, MeshEdge{std::nullopt, 1, 2}};
    mesh.subdivision_level = 1;
    mesh.reserved = 0;
    const Handle h = *d.add_entity(mesh);
    const auto r = test_support::write_and_read(d);
    expect_clean_round_trip(r);
    const Mesh* back = r.document.get_entity_as<Mesh>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->vertices, mesh.vertices);
    EXPECT_EQ(back->faces, mesh.faces);
    // The second edge was given no crease, so the 0 stored for it has to be read back as an absent
    // value.
    EXPECT_EQ(back->edges, mesh.edges);
    EXPECT_EQ(back->subdivision_level, 1);
  }
}

}  // namespace
}  // namespace zaruziru
