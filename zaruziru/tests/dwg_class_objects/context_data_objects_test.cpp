/*
 * Writes context data records field by field into an EntityBody, lets read_object_context_data
 * decode them, and compares the payload with what was written. The put_ helpers write the parts
 * that several classes share, and decode passes the body's own family and version to the reader,
 * so writer and reader follow the same layout. The order of writes is the layout under test: a
 * field out of place shifts what comes after it. The ends_exactly and ran_over results therefore
 * matter as much as the values, since they show whether the reader consumed just the data that was
 * written. The last tests cover names the reader refuses and the looser name check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/context_data_objects.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_object;
using testing_support::EntityBody;
using testing_support::kAllVersions;

constexpr std::uint64_t kScale = 0x77;

// Input for put_frame. With type 0 the other fields are ignored, because the frame then ends right
// after the type.
struct Columns {
  std::int32_t type = 0;
  std::int32_t count = 0;
  bool auto_height = false;
  bool flow_reversed = false;
  // The length is not tied to count, so a case can pair count 3 with an empty list to state that
  // the layout holds no heights there.
  std::vector<double> heights;  // written as given
};

// Writes the text frame that the MTEXT record and the text embedded in an attribute have in
// common. It writes no handles; the caller adds those.
void put_frame(EntityBody& b, const Columns& c) {
  b.data.bl(5).p3({1, 0, 0}).p3({2, 3, 0}).bd(10).bd(0).bd(9.5).bd(2.5);
  b.data.bl(c.type);
  // A frame without columns stops here. A count or flag written after type 0 would be taken for
  // the next field of the record.
  if (c.type == 0) return;
  b.data.bl(c.count).bd(4).bd(0.5).bit(c.auto_height).bit(c.flow_reversed);
  for (double h : c.heights) b.data.bd(h);
}

// Writes the class version 4 and the default flag. Call it before the class's own fields, since
// the reader expects these two first.
void put_common(EntityBody& b) { b.data.bs(4).bit(true); }

// The reader gets the family and version from the body itself, so a version-dependent field is
// written and read under the same condition.
auto decode(const EntityBody& b, std::string_view name) {
  return decode_object(b, [&](DwgObjectReader& r) { return read_object_context_data(r, name, b.family(), b.version); });
}

// The part shared by the dimension classes, up to but not including their points.
// DimensionKindsAndTheirPoints checks these values, so change both together.
void put_dimension_part(EntityBody& b) {
  b.data.rd(1.5).rd(2.5).bit(true).bd(0.25);
  // Gives true, false, true, false, true, false. Flags read one place off would not match this
  // pattern.
  for (int i = 0; i < 6; ++i) b.data.bit(i % 2 == 0);
  b.data.byte(0x5A).bit(false).bit(true).bit(false);
}

// One pattern line: the line count 1, five doubles, then a count of 2 with its two doubles.
void put_pattern(EntityBody& b) {
  b.data.bs(1).bd(0.5).bd(1).bd(2).bd(3).bd(4).bs(2).bd(0.25).bd(-0.125);
}

// Runs a small body of each listed class through each version. The checks on payload index and
// scale show that the right layout was chosen; ends_exactly shows that it neither skipped nor
// added a field.
TEST(ContextData, EveryClassReadsToTheEndOfItsDataInEveryVersion) {
  struct Case {
    const char* name;
    std::size_t payload;  // index in ContextDataPayload
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*put)(EntityBody&);
  };
  const Case cases[] = {
      {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", 0, [](EntityBody& b) { b.handle(kScale); }},
      {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", 1, [](EntityBody& b) { b.data.p3({1, 2, 3}).p3({1, 0, 0}); b.handle(kScale); }},
      {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", 2,
       [](EntityBody& b) { b.data.bs(2).bd(0.5).rd(1).rd(2).rd(3).rd(4); b.handle(kScale); }},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", 3, [](EntityBody& b) { put_frame(b, Columns{}); b.handle(kScale); }},
      {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", 4,
       [](EntityBody& b) { b.data.bd(0.5).p3({1, 2, 3}).p3({2, 2, 2}); b.handle(kScale); }},
      {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", 5,
       [](EntityBody& b) {
         // The count 2 covers the first two points. The direction, the flag and the two offsets
         // follow whatever the count is.
         b.data.bl(2).p3({0, 0, 0}).p3({5, 5, 0}).p3({1, 0, 0}).bit(true).p3({0, 0, 0}).p3({0, 1, 0});
         b.handle(kScale);
       }},
      {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", 6,
       [](EntityBody& b) { put_dimension_part(b); b.data.p3({7, 7, 7}); b.handle(kScale).handle(0x78); }},
      {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", 6,
       [](EntityBody& b) { put_dimension_part(b); b.data.p3({7, 7, 7}).p3({8, 8, 8}); b.handle(kScale).handle(0x78); }},
      {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", 7,
       [](EntityBody& b) {
         b.handle(kScale);
         // A standalone context with no roots and no content.
         b.data.bl(0).bit(false).bit(false).bit(false).bit(false).bit(false).bit(false).bit(false);
         b.data.bd(1.0).p3({0, 0, 0}).bd(0).bd(0).bd(0).bs(1).bs(1).bs(0).bs(0).bit(false).bit(false);
         b.data.p3({0, 0, 0}).p3({0, 0, 0}).p3({0, 0, 0}).bit(false);
         // These two values exist from family 4 on. Written for an earlier family they would stay
         // unread, and ends_exactly would fail.
         if (b.family() >= 4) b.data.bs(0).bs(0);
       }},
      {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", 8,
       [](EntityBody& b) { b.data.bs(1).bd(0.25).rd(1).rd(2).rd(3).rd(4).bit(false); b.handle(kScale); }},
      {"ACDB_HATCHSCALECONTEXTDATA_CLASS", 9,
       [](EntityBody& b) {
         put_pattern(b);
         // After the four doubles, a count of 2 with its two integers, then a closing flag.
         b.data.bd(1).bd(2).bd(3).bd(4).bl(2).bl(10).bl(20).bit(true);
         b.handle(kScale);
       }},
      {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", 10,
       [](EntityBody& b) {
         put_pattern(b);
         // The same block as in the hatch scale record but with a count of 0, followed by four
         // more doubles and a flag. The view record also has a second handle after the scale.
         b.data.bd(1).bd(2).bd(3).bd(4).bl(0).bit(false).bd(5).bd(6).bd(7).bd(8).bit(true);
         b.handle(kScale).handle(0x79);
       }},
  };
  for (CadVersion v : kAllVersions) {
    for (const Case& c : cases) {
      EntityBody b(v);
      put_common(b);
      c.put(b);
      auto got = decode(b, c.name);
      // Stops the test here on failure, because the checks below dereference the value.
      ASSERT_TRUE(got.value.has_value()) << c.name;
      EXPECT_EQ(got.value->payload.index(), c.payload) << c.name;
      EXPECT_EQ(got.value->class_version, 4) << c.name;
      EXPECT_TRUE(got.value->is_default) << c.name;
      EXPECT_EQ(got.value->scale, Handle{kScale}) << c.name << " in version " << static_cast<int>(v);
      EXPECT_TRUE(got.ends_exactly) << c.name << " in version " << static_cast<int>(v);
      EXPECT_FALSE(got.ran_over) << c.name;
    }
  }
}

// Six class names give the same payload type and differ in the kind and in whether a second point
// is stored. The name is the reader's sole clue to both, as the record holds no kind number.
TEST(ContextData, DimensionKindsAndTheirPoints) {
  struct Case {
    const char* name;
    DwgContextDimensionKind kind;
    bool second_point;
  };
  const Case cases[] = {
      {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", DwgContextDimensionKind::Aligned, false},
      {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", DwgContextDimensionKind::Angular, false},
      {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", DwgContextDimensionKind::Diametric, true},
      {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", DwgContextDimensionKind::Radial, false},
      {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", DwgContextDimensionKind::RadialLarge, true},
      {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", DwgContextDimensionKind::Ordinate, true},
  };
  for (const Case& c : cases) {
    EntityBody b(CadVersion::AC1018);
    put_common(b);
    put_dimension_part(b);
    b.data.p3({7, 7, 7});
    // Written just for the diametric, large radial and ordinate kinds. A wrong choice in the
    // reader leaves a point over or reads past the data, so ends_exactly catches it too.
    if (c.second_point) b.data.p3({8, 8, 8});
    b.handle(kScale).handle(0x78);
    auto got = decode(b, c.name);
    const auto& d = std::get<DwgContextDimension>(got.value->payload);
    EXPECT_EQ(d.kind, c.kind) << c.name;
    EXPECT_EQ(d.text_location, (Vector2{1.5, 2.5}));
    EXPECT_EQ(d.byte, 0x5A);
    EXPECT_EQ(d.flags, (std::array<bool, 6>{true, false, true, false, true, false}));
    EXPECT_EQ(d.second_point.has_value(), c.second_point) << c.name;
    EXPECT_EQ(d.second_handle, Handle{0x78});
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
}

// Column heights are stored when three things hold together: type 2, no auto height and a count
// above zero. With type 2, count 3 and auto height off, the heights 1, 2 and 3 are read; with auto
// height on, the same count brings none. A count of -1 still yields a columns object, but an empty
// height list.
TEST(ContextData, TextColumns) {
  struct Case {
    const char* label;
    Columns written;
    bool has_columns;
    std::size_t heights;
  };
  const Case cases[] = {
      {"type 0: no columns", {0, 0, false, false, {}}, false, 0},
      {"type 1: count, doubles and flags, no heights", {1, 3, false, false, {}}, true, 0},
      {"type 2 with auto height: no heights", {2, 3, true, false, {}}, true, 0},
      {"type 2 without auto height: the heights", {2, 3, false, false, {1, 2, 3}}, true, 3},
      {"type 2, count -1: no heights", {2, -1, false, false, {}}, true, 0},
  };
  for (const Case& c : cases) {
    EntityBody b(CadVersion::AC1024);
    put_common(b);
    put_frame(b, c.written);
    b.handle(kScale);
    auto got = decode(b, "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS");
    const auto& m = std::get<DwgContextMText>(got.value->payload);
    EXPECT_EQ(m.attachment, 5) << c.label;
    // The x direction comes before the insertion point.
    EXPECT_EQ(m.x_direction, (Vector3{1, 0, 0})) << c.label;
    EXPECT_EQ(m.insertion_point, (Vector3{2, 3, 0})) << c.label;
    EXPECT_EQ(m.extents_width, 9.5) << c.label;
    // Has to be an ASSERT, since the next check dereferences columns.
    ASSERT_EQ(m.columns.has_value(), c.has_columns) << c.label;
    if (c.has_columns) {
      EXPECT_EQ(m.columns->heights.size(), c.heights) << c.label;
    }
    EXPECT_EQ(got.value->scale, Handle{kScale}) << c.label;
    EXPECT_TRUE(got.ends_exactly) << c.label;
  }
}

// Covers the two conditions inside the embedded text: a second flag that depends on the version,
// and a handle that depends on the first flag. Two versions times two flag values give four
// layouts.
TEST(ContextData, AttributeWithEmbeddedText) {
  for (CadVersion v : {CadVersion::AC1024, CadVersion::AC1027}) {
    for (bool first_flag : {false, true}) {
      EntityBody b(v);
      put_common(b);
      // The closing true bit announces the embedded text. In the first test it is false and the
      // record's data ends there.
      b.data.bs(1).bd(0.25).rd(1).rd(2).rd(3).rd(4).bit(true);
      b.data.bl(2).bit(first_flag);
      if (v >= CadVersion::AC1027) b.data.bit(true);  // only from AC1027
      b.data.bs(9).bit(true);
      put_frame(b, {2, 2, false, false, {1.5, 2.5}});
      b.handle(kScale).handle(0x90).handle(0x91).handle(0x92);
      // The optional handle is stored when the first flag is false. With the flag true, 0x94
      // directly follows 0x92, so a reader that ignored the flag would take 0x94 for the optional
      // handle and have none left for the last one.
      if (!first_flag) b.handle(0x93);
      b.handle(0x94);
      auto got = decode(b, "ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS");
      const auto& a = std::get<DwgContextMTextAttribute>(got.value->payload);
      ASSERT_TRUE(a.embedded.has_value());
      const auto& e = *a.embedded;
      // Before AC1027 the flag is not in the record and stays false.
      EXPECT_EQ(e.second_flag, v >= CadVersion::AC1027);
      EXPECT_EQ(e.value, 9);
      // The embedded text too holds its x direction before its insertion point.
      EXPECT_EQ(e.frame.x_direction, (Vector3{1, 0, 0}));
      EXPECT_EQ(e.frame.insertion_point, (Vector3{2, 3, 0}));
      EXPECT_EQ(e.frame.columns->heights, (std::vector<double>{1.5, 2.5}));
      EXPECT_EQ(got.value->scale, Handle{kScale});
      EXPECT_EQ(e.first_handle, Handle{0x90});
      EXPECT_EQ(e.handles, (std::vector<Handle>{Handle{0x91}, Handle{0x92}}));
      EXPECT_EQ(e.optional_handle.has_value(), !first_flag);
      if (!first_flag) {
        EXPECT_EQ(*e.optional_handle, Handle{0x93});
      }
      EXPECT_EQ(e.last_handle, Handle{0x94});
      EXPECT_TRUE(got.ends_exactly);
      EXPECT_FALSE(got.ran_over);
    }
  }
}

// A negative count must act as zero and leave the fields after it in place. Each block therefore
// checks an empty list and also a value stored behind the count.
TEST(ContextData, CountsBelowZero) {
  {
    EntityBody b(CadVersion::AC1018);
    put_common(b);
    b.data.bl(-1).p3({1, 0, 0}).bit(true).p3({0, 0, 0}).p3({0, 1, 0});
    b.handle(kScale);
    auto got = decode(b, "ACDB_LEADEROBJECTCONTEXTDATA_CLASS");
    const auto& l = std::get<DwgContextLeader>(got.value->payload);
    EXPECT_TRUE(l.vertices.empty());
    EXPECT_EQ(l.x_direction, (Vector3{1, 0, 0}));
    EXPECT_TRUE(l.flag);
    EXPECT_EQ(l.second_offset, (Vector3{0, 1, 0}));
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    EntityBody b(CadVersion::AC1032);
    put_common(b);
    // The cast stores -4 as 65532, its 16-bit two's complement form. The reader has to take it as
    // signed; as an unsigned count it would ask for 65532 pattern lines.
    b.data.bs(static_cast<std::uint16_t>(-4)).bd(1).bd(2).bd(3).bd(4).bl(0).bit(false);
    b.handle(kScale);
    auto got = decode(b, "ACDB_HATCHSCALECONTEXTDATA_CLASS");
    const auto& h = std::get<DwgContextHatchScale>(got.value->payload);
    EXPECT_TRUE(h.pattern_lines.empty());
    // The fourth double after the count, so it is right only if no pattern line was read.
    EXPECT_EQ(h.values[3], 4.0);
    EXPECT_TRUE(got.ends_exactly);
  }
}

// A refused name must leave the data position where it was, so that nothing of the record is lost
// to the caller. The names tried include a well-formed one with no known layout and a known one
// without its _CLASS ending.
TEST(ContextData, NamesWithoutALayoutAreNotRead) {
  for (const char* name : {"ACDB_SOMETHINGOBJECTCONTEXTDATA_CLASS", "ACDB_TEXTOBJECTCONTEXTDATA", "DICTIONARY", ""}) {
    EntityBody b(CadVersion::AC1018);
    put_common(b);
    auto got = decode_object(b, [&](DwgObjectReader& r) {
      // Measured inside the callback, so anything decode_object reads beforehand does not count.
      const std::int64_t start = r.data.position();
      auto c = read_object_context_data(r, name, 2, CadVersion::AC1018);
      return std::pair{c.has_value(), r.data.position() - start};
    });
    EXPECT_FALSE(got.value.first) << name;
    EXPECT_EQ(got.value.second, 0) << name;
  }
  // Lower case names are upper-cased first.
  EntityBody b(CadVersion::AC1018);
  put_common(b);
  b.handle(kScale);
  EXPECT_TRUE(decode(b, "acdb_annotscaleobjectcontextdata_class").value.has_value());
}

// This check is looser than the reader: a bare OBJECTCONTEXTDATA passes, with or without a prefix.
// The two hatch names pass although they lack the word OBJECT, while the similar HATCHCONTEXTDATA
// does not.
TEST(ContextData, ContextDataNames) {
  for (const char* name : {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "OBJECTCONTEXTDATA", "acdb_xobjectcontextdata",
                           "ACDB_HATCHVIEWCONTEXTDATA_CLASS", "ACDB_HATCHSCALECONTEXTDATA_CLASS"})
    EXPECT_TRUE(is_object_context_data_name(name)) << name;
  for (const char* name : {"ACDB_HATCHCONTEXTDATA_CLASS", "CONTEXTDATAMANAGER", "OBJECTCONTEXT"})
    EXPECT_FALSE(is_object_context_data_name(name)) << name;
}

}  // namespace
}  // namespace zaruziru
