// Recognition of the associative class names and the parts their layouts share: the action part,
// typed values and value parameters, the action-body part and the count rule.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assoc_part_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;

std::optional<AssocObject> decode_associative(const EntityBody& body, std::string_view class_name) {
  // Keeps the result alone and drops the end and overrun checks, so it also serves bodies far
  // shorter than a real record. The optional is empty when the class name is not recognised.
  return decode_class_record(body, [&](DwgObjectReader& r) {
           return read_associative_object(r, class_name, r.family(), r.version);
         }).value;
}

// Whether the decoded record is of the document kind T.
template <class T>
bool holds(const AssocData& data) {
  return std::holds_alternative<T>(data);
}

struct NameCase {
  std::string_view name;
  bool (*form)(const AssocData&);  // null for a name outside the family
  // Rows that give no kind get 0, which is also the kind expected of the restoring body.
  std::uint8_t kind = 0;  // of annotation bodies
};

// The first four rows are one class spelled with and without its prefix and in lower case. The
// spelling ALIGNEDIM with a single D gives kind 2 like the full one. The row ending in X is a
// known name plus one letter, which a prefix comparison would wrongly accept.
constexpr NameCase kNames[] = {
    {"ACDBASSOCNETWORK", holds<AssocNetwork>},
    {"AcDbAssocNetwork", holds<AssocNetwork>},
    {"ASSOCNETWORK", holds<AssocNetwork>},
    {"acdbassocnetwork", holds<AssocNetwork>},
    {"ACDBPERSSUBENTMANAGER", holds<PersSubentManager>},
    {"ACDBASSOCPERSSUBENTMANAGER", holds<AssocPersSubentManager>},
    {"ACDBDIMASSOC", holds<DimAssoc>},
    {"DIMASSOC", holds<DimAssoc>},
    {"ASSOCALIGNEDIMACTIONBODY", holds<AssocActionBody>, 2},
    {"ACDBASSOCALIGNEDDIMACTIONBODY", holds<AssocActionBody>, 2},
    {"ACDBASSOCROTATEDDIMACTIONBODY", holds<AssocActionBody>, 5},
    {"ACDBASSOCRESTOREENTITYSTATEACTIONBODY", holds<AssocActionBody>, 0},
    {"ACDBASSOC2DCONSTRAINTGROUP", holds<Assoc2dConstraintGroup>},
    {"ASSOCVIEWSTYLEACTIONPARAM", holds<AssocViewRepActionParam>},
    // Not of the family: other ASSOC and AC names, constraint classes, names too long or too short.
    {"ASSOCFOO", nullptr},
    {"ACPARALLELCONSTRAINT", nullptr},
    {"ACDBASSOCRESTOREENTITYSTATEACTIONBODYX", nullptr},
    {"ASSOC", nullptr},
    {"", nullptr},
    {"ACDBASSOCIATIVE", nullptr},
};

TEST(AssociativeNames, AreNormalisedAndComparedWhole) {
  for (const NameCase& c : kNames) {
    EntityBody body(CadVersion::AC1018);
    body.data.bl(0).bl(0);
    auto object = decode_associative(body, c.name);
    // Stops the test on a mismatch, so past this line and the skip below, form is not null and can
    // be called.
    ASSERT_EQ(object.has_value(), c.form != nullptr) << c.name;
    if (!object) continue;
    EXPECT_TRUE(c.form(object->data)) << c.name;
    if (const auto* body_kind = std::get_if<AssocActionBody>(&object->data)) {
      EXPECT_EQ(body_kind->body_kind, c.kind) << c.name;
    }
  }
}

TEST(AssociativeNames, ANameOutsideTheFamilyReadsNothing) {
  EntityBody body(CadVersion::AC1018);
  body.data.bl(77);
  auto out = decode_class_record(body, [](DwgObjectReader& r) {
    // A declined name has to leave the data stream where it was. The 77 in the body gives a read
    // that comes before the name is judged something to consume.
    const std::int64_t before = r.data.position();
    const bool declined = !read_associative_object(r, "ACDBASSOCSOMETHINGELSE", r.family(), r.version);
    return declined && r.data.position() == before;
  });
  EXPECT_TRUE(out.value);
}

TEST(AssocActionData, ReadsOwnedHandlesAndValueParametersFromClassVersionTwo) {
  for (CadVersion v : kAllVersions) {
    EntityBody one(v);
    // Class version 1 ends after the dependencies, so there are no owned handles. The flags sit in
    // the data stream and the handles in theirs, where 0x30 and 0x31 come ahead of 0x60 and 0x61.
    put_action_data(one, 1, {{true, 0x60}, {false, 0x61}});
    auto a = decode_class_record(one, [](DwgObjectReader& r) { return read_assoc_action_data(r); });
    EXPECT_TRUE(a.ends_exactly && !a.ran_over) << static_cast<int>(v);
    ASSERT_EQ(a.value.refs.size(), 2u);
    EXPECT_EQ(a.value.refs[0], (AssocHandleRef{Handle{0x60}, true}));
    EXPECT_EQ(a.value.refs[1], (AssocHandleRef{Handle{0x61}, false}));
    EXPECT_EQ(a.value.soft_pointer, Handle{0x30});
    EXPECT_EQ(a.value.hard_owner, Handle{0x31});
    EXPECT_TRUE(a.value.owned_handles.empty());

    EntityBody two(v);
    // Version 2 with no dependencies: the owned handles 0x70 and 0x71 come straight after the two
    // fixed handles.
    put_action_data(two, 2, {}, {0x70, 0x71});
    auto b = decode_class_record(two, [](DwgObjectReader& r) { return read_assoc_action_data(r); });
    EXPECT_TRUE(b.ends_exactly && !b.ran_over) << static_cast<int>(v);
    EXPECT_EQ(b.value.owned_handles, (std::vector<Handle>{Handle{0x70}, Handle{0x71}}));
  }
}

TEST(AssocActionData, ANegativeDependencyCountReadsNone) {
  EntityBody body(CadVersion::AC1018);
  body.data.bs(1).bl(0);
  body.handle(1).handle(2);
  // The last value is the dependency count. -5 reads as zero and the record ends there; taken as
  // unsigned it would be 4294967291.
  body.data.bl(0).bl(0).bl(-5);
  auto a = decode_class_record(body, [](DwgObjectReader& r) { return read_assoc_action_data(r); });
  EXPECT_TRUE(a.value.refs.empty());
  EXPECT_TRUE(a.ends_exactly && !a.ran_over);
}

TEST(AssocActionData, ACountBeyondTheRecordIsCutToWhatTheRecordHolds) {
  EntityBody body(CadVersion::AC1018);
  body.data.bs(2).bl(0);
  body.handle(1).handle(2);
  // The owned-handle count asks for two billion where one handle follows. The reader has to cut it
  // before it makes room for them.
  body.data.bl(0).bl(0).bl(0).bs(0).bl(2'000'000'000);
  body.handle(3);
  auto a = decode_class_record(body, [](DwgObjectReader& r) { return read_assoc_action_data(r); });
  EXPECT_TRUE(a.ran_over);
  // An upper bound, not an exact size: the cut goes by what the record can hold, not by the one
  // handle written.
  EXPECT_LE(a.value.owned_handles.size(), 8u);
}

struct ValueCase {
  std::int16_t code;
  // Serves twice: its alternative decides what the test writes after the code, and the decoded
  // value has to equal it.
  AssocValue expected;
};

// Group codes and what follows them; codes without a kind read nothing after the code.
TEST(AssocValue, TheGroupCodeSelectsTheValueRead) {
  using V = AssocValue;
  const ValueCase cases[] = {
      {0, V{0, std::monostate{}}},
      {-5, V{-5, Handle{0x99}}},
      {5, V{5, Handle{0x99}}},
      {390, V{390, Handle{0x99}}},
      {1, V{1, std::string("txt")}},
      {1000, V{1000, std::string("txt")}},
      {40, V{40, 2.5}},
      {1041, V{1041, 2.5}},
      {70, V{70, std::int16_t{300}}},
      {1070, V{1070, std::int16_t{300}}},
      {90, V{90, std::int32_t{70000}}},
      {420, V{420, std::int32_t{70000}}},
      {280, V{280, std::uint8_t{0xAB}}},
      {10, V{10, std::monostate{}}},
      // Pointer and owner codes hold their handle, as other programs' actions hold them.
      {330, V{330, Handle{0x99}}},
      {369, V{369, Handle{0x99}}},
      {1072, V{1072, std::monostate{}}},
  };
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1021}) {
    for (const ValueCase& c : cases) {
      EntityBody body(v);
      // -5 is written as the 16-bit pattern 65531 and has to come back as -5.
      body.data.bs(static_cast<std::uint16_t>(c.code));
      std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            // std::monostate matches no branch, so nothing follows the code and ends_exactly then
            // shows that the reader took nothing more. The exact type matters: an int16_t 300 and
            // an int32_t 300 are different alternatives and do not compare equal.
            if constexpr (std::is_same_v<T, Handle>) body.handle(value.value);
            else if constexpr (std::is_same_v<T, std::string>) body.text(value);
            else if constexpr (std::is_same_v<T, double>) body.data.bd(value);
            else if constexpr (std::is_same_v<T, std::int16_t>) body.data.bs(static_cast<std::uint16_t>(value));
            else if constexpr (std::is_same_v<T, std::int32_t>) body.data.bl(value);
            else if constexpr (std::is_same_v<T, std::uint8_t>) body.data.byte(value);
          },
          c.expected.value);
      auto out = decode_class_record(body, [](DwgObjectReader& r) { return read_assoc_value(r); });
      EXPECT_EQ(out.value, c.expected) << c.code;
      EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.code;
    }
  }
}

TEST(AssocValueParams, HoldTheirValuesEachWithAHandle) {
  EntityBody body(CadVersion::AC1021);
  // This 1 comes out as int32_1; after the name come int32_2 and the number of values, both 2. How
  // many parameters there are is not in the body, so the read is told 1.
  body.data.bl(1);
  body.text("Height");
  body.data.bl(2).bl(2);
  body.data.bs(40).bd(12.5);
  body.handle(0x81);
  body.data.bs(90).bl(4);
  body.handle(0x82);
  // After the handles of the two values, 0x81 and 0x82, the parameter's own soft pointer ends its
  // run of the handle stream.
  body.handle(0x83);
  auto out = decode_class_record(body, [](DwgObjectReader& r) { return read_assoc_value_params(r, 1); });
  ASSERT_EQ(out.value.size(), 1u);
  const AssocValueParam& p = out.value[0];
  EXPECT_EQ(p.name, "Height");
  EXPECT_EQ(p.int32_1, 1);
  EXPECT_EQ(p.int32_2, 2);
  ASSERT_EQ(p.values.size(), 2u);
  EXPECT_EQ(p.values[0].value, (AssocValue{40, 12.5}));
  EXPECT_EQ(p.values[0].handle, Handle{0x81});
  EXPECT_EQ(p.values[1].value, (AssocValue{90, std::int32_t{4}}));
  EXPECT_EQ(p.soft_pointer, Handle{0x83});
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
}

TEST(AssocActionBodyData, IsAbsentFromAC1027On) {
  for (CadVersion v : kAllVersions) {
    EntityBody body(v);
    put_action_body_data(body, {0x90, 0x91});
    // A sentinel behind the part. From AC1027 the writer puts nothing before it, so a reader that
    // still looked for the part would consume the 42.
    body.data.bl(42);
    auto out = decode_class_record(body, [](DwgObjectReader& r) {
      auto part = read_assoc_action_body_data(r, r.version);
      return std::pair{part, r.data.read_bit_long_signed()};
    });
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    EXPECT_EQ(out.value.second, 42);
    if (v >= CadVersion::AC1027) {
      EXPECT_EQ(out.value.first, AssocParamBasedActionBody{});
    } else {
      EXPECT_EQ(out.value.first.owned_handles, (std::vector<Handle>{Handle{0x90}, Handle{0x91}}));
      EXPECT_EQ(out.value.first.int32_3, 3);
    }
  }
}

TEST(AssocCompoundParam, ThePointReferenceTailStopsAtAZeroCountValue) {
  // With 0 the tail is one handle, 0xA1; with 2 it goes on with 0xA2, a value and 0xA3.
  for (const std::int32_t count_value : {0, 2}) {
    EntityBody body(CadVersion::AC1027);
    put_compound_param(body, {0xA0});
    body.data.bs(4).bl(count_value);
    body.handle(0xA1);
    if (count_value != 0) {
      body.handle(0xA2);
      body.data.bl(9);
      body.handle(0xA3);
    }
    auto out = decode_class_record(
        body, [](DwgObjectReader& r) { return read_assoc_compound_param(r, r.version, true); });
    EXPECT_TRUE(out.ends_exactly && !out.ran_over);
    EXPECT_EQ(out.value.param.int32_2, 5);
    ASSERT_TRUE(out.value.tail.has_value());
    EXPECT_EQ(out.value.tail->soft_pointer_1, Handle{0xA1});
    EXPECT_EQ(out.value.tail->soft_pointer_3, Handle{count_value != 0 ? 0xA3u : 0u});
  }
}

}  // namespace
}  // namespace zaruziru
