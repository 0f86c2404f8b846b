/*
 * Runs hand-built class records through the class family dispatch and checks which family's object
 * comes back, and what is kept when the record stays raw. Each test writes a body for one drawing
 * version, hands it to the dispatch with a class name, and looks at the variant that results. A
 * raw result has to carry the record's handle, its class name as given, its bytes and the cause
 * that kept it raw. The bytes are compared with a copy taken from the same reader after the
 * dispatch has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_object;
using testing_support::EntityBody;
using testing_support::kRecordHandle;

// The enumerators follow the order of the alternatives in ClassFamilyObject, because the table
// test compares them with the variant's index. Reordering one without the other makes its rows
// fail.
enum Family : std::size_t { kAssocFamily, kMiscFamily, kEvalGraphFamily, kLinestyleFamily, kNamedFamily, kContextDataFamily, kRawFamily };

// Gives the dispatched object paired with the record's bytes. The copy is taken after the decoder
// has moved the reader, so a raw record that equals it was kept whole and not from where decoding
// stopped.
auto dispatch(const EntityBody& b, std::string_view name) {
  return decode_object(b, [&](DwgObjectReader& r) {
    ClassFamilyObject object = decode_class_family_object(r, name, b.family(), b.version);
    return std::pair{std::move(object), copy_record_bytes(r)};
  });
}

TEST(ClassFamilyDispatch, EachNameReachesItsFamily) {
  struct Case {
    const char* name;
    Family family;
    RawRecordCause cause = RawRecordCause::NoDecoder;  // of the raw family
  };
  // Some rows differ only in letter case and must reach the same family. NPOCOLLECTION and
  // AcDbNpoCollection both end up raw, but with different causes.
  const Case cases[] = {
      {"IDBUFFER", kMiscFamily},
      {"long_transaction", kMiscFamily},
      {"ACDBASSOCNETWORK", kAssocFamily},
      {"AcDbAssocNetwork", kAssocFamily},
      {"ACSH_BOX_CLASS", kEvalGraphFamily},
      {"acsh_box_class", kEvalGraphFamily},
      {"LSSYMBOLCOMPONENT", kLinestyleFamily},
      {"SUN", kNamedFamily},
      {"sunstudy", kNamedFamily},
      {"VBA_PROJECT", kNamedFamily},
      {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", kContextDataFamily},
      {"ACDB_UNKNOWNOBJECTCONTEXTDATA_CLASS", kRawFamily, RawRecordCause::ContextDataWithoutLayout},
      {"NPOCOLLECTION", kRawFamily, RawRecordCause::KeptWithReferences},
      {"AcDbNpoCollection", kRawFamily},
      {"ExAcXREFPanelObject", kRawFamily, RawRecordCause::KeptWithReferences},
      {"AEC_REFEDIT_STATUS_TRACKER", kRawFamily, RawRecordCause::KeptWithReferences},
      {"SOMETHING_ELSE", kRawFamily},
  };
  for (const Case& c : cases) {
    EntityBody b(CadVersion::AC1024);
    // A line-style component needs a body its decoder accepts, here type 1, since a declined one
    // comes back raw and would land in the wrong family. The other rows hold nothing but the
    // handle written below.
    if (c.family == kLinestyleFamily) {
      b.text("s");
      b.data.bl(0).bl(1);
      for (int i = 0; i < 16; ++i) b.data.byte(0);
      b.data.bd(0).byte(0).bd(0).bd(0).bit(false).bit(false);
    }
    b.handle(0x33);
    auto got = dispatch(b, c.name);
    EXPECT_EQ(got.value.first.index(), static_cast<std::size_t>(c.family)) << c.name;
    if (const auto* raw = std::get_if<RawRecordBytes>(&got.value.first)) {
      EXPECT_EQ(raw->cause, c.cause) << c.name;
      EXPECT_EQ(raw->class_name, c.name);
    }
  }
}

TEST(ClassFamilyDispatch, RecordOfAClassKeptWithReferencesIsLeftUnread) {
  // The data and the handle stream stay where the class data begins, for the caller to cut the
  // record's own data and references from.
  EntityBody b(CadVersion::AC1027);
  b.data.bl(7).bd(1.5);
  b.handle(0x51).handle(0x52);
  auto got = decode_object(b, [&](DwgObjectReader& r) {
    // Positions are taken as differences from where the callback starts, so what was read ahead of
    // the class data does not count.
    const std::int64_t data_start = r.data.position();
    const std::int64_t handles_start = r.handle_reader().position();
    ClassFamilyObject object = decode_class_family_object(r, "MCDBCONTAINER2", b.family(), b.version);
    return std::tuple{std::move(object), r.data.position() - data_start, r.handle_reader().position() - handles_start};
  });
  const auto& [object, data_read, handles_read] = got.value;
  ASSERT_TRUE(std::holds_alternative<RawRecordBytes>(object));
  EXPECT_EQ(std::get<RawRecordBytes>(object).cause, RawRecordCause::KeptWithReferences);
  EXPECT_EQ(data_read, 0);
  EXPECT_EQ(handles_read, 0);
}

TEST(ClassFamilyDispatch, RecordsNoDecoderTakesKeepTheirBytesHandleAndClass) {
  EntityBody b(CadVersion::AC1018);
  b.data.bl(12345).bd(2.5);
  b.handle(0x44);
  auto got = dispatch(b, "AcDbSomethingNew");
  const auto& raw = std::get<RawRecordBytes>(got.value.first);
  EXPECT_EQ(raw.handle, Handle{kRecordHandle});
  EXPECT_EQ(raw.class_name, "AcDbSomethingNew");
  EXPECT_EQ(raw.bytes, got.value.second);
  EXPECT_EQ(raw.cause, RawRecordCause::NoDecoder);
  EXPECT_FALSE(raw.context_data_scale.has_value());
}

TEST(ClassFamilyDispatch, DeclinedLinestyleComponentIsKeptAsRawBytes) {
  // A component of type 5: its decoder reads the head and declines; the record stays whole, so that
  // the definition referring to it does not dangle and a writer can put it back.
  EntityBody b(CadVersion::AC1027);
  b.text("dots");
  b.data.bl(0).bl(5);
  // Sixteen distinct bytes, 0 to 15, make a shifted or cut copy show up in the comparison.
  for (int i = 0; i < 16; ++i) b.data.byte(static_cast<std::uint8_t>(i));
  b.data.bd(1.0).byte(3).bl(77);
  auto got = dispatch(b, "LSINTERNALCOMPONENT");
  const auto& raw = std::get<RawRecordBytes>(got.value.first);
  EXPECT_EQ(raw.handle, Handle{kRecordHandle});
  EXPECT_EQ(raw.class_name, "LSINTERNALCOMPONENT");
  EXPECT_EQ(raw.cause, RawRecordCause::DeclinedLinestyleComponent);
  EXPECT_EQ(raw.bytes, got.value.second);
  // Two empty copies would also compare equal, so the bytes must be there.
  EXPECT_FALSE(raw.bytes.empty());
}

// The same class name reaches the named family at AC1024 in the table above; here the version
// alone turns it into a raw record.
TEST(ClassFamilyDispatch, VbaProjectBeforeAc1015KeepsItsBytes) {
  EntityBody b(CadVersion::AC1014);
  b.data.bl(2).byte(1).byte(2);
  auto got = dispatch(b, "VBA_PROJECT");
  EXPECT_EQ(std::get<RawRecordBytes>(got.value.first).bytes, got.value.second);
}

TEST(ClassFamilyDispatch, ContextDataWithoutLayoutKeepsItsScale) {
  // A scale handle of 0x55 is kept as Handle 0x55, while a null handle leaves the optional empty
  // instead of holding a zero handle.
  for (std::uint64_t scale : {0x55u, 0u}) {
    EntityBody b(CadVersion::AC1032);
    b.data.bs(1).bit(false);
    b.handle(scale);
    auto got = dispatch(b, "ACDB_SOMEOBJECTCONTEXTDATA_CLASS");
    const auto& raw = std::get<RawRecordBytes>(got.value.first);
    EXPECT_EQ(raw.context_data_scale.has_value(), scale != 0);
    if (scale != 0) {
      EXPECT_EQ(*raw.context_data_scale, Handle{scale});
    }
  }
}

}  // namespace
}  // namespace zaruziru
