// Linestyle objects that hold only their typed record (as a DWG read gives them) are written from
// it and read back to the same record, in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_test_support.hpp"
#include "objects/linestyle_records.hpp"

namespace zaruziru {
namespace {

using objects_test::kRoot;

LSStrokePattern linestyle_pattern() {
  LSStrokePattern p;
  p.flag_290 = true;
  p.int_92 = 4;
  p.real_41 = 2.5;
  p.real_42 = -0.75;
  p.byte_281 = 3;
  LSStroke dash;
  dash.is_dash = true;
  dash.flag_295 = true;
  dash.length = 1.25;
  dash.real_44 = 0.5;
  dash.int_94 = 7;
  LSStroke gap;
  gap.length = 0.25;
  gap.real_45 = 9.0;
  gap.int_95 = -2;
  p.strokes = {dash, gap};
  return p;
}

LSComponent linestyle_component(LSComponentKind kind) {
  LSComponent c;
  c.text = "Component";
  c.int_90 = 11;
  for (std::size_t i = 0; i < c.identifier.size(); ++i) c.identifier[i] = static_cast<std::uint8_t>(0xA0 + i);
  c.real_40 = 3.5;
  c.byte_280 = 1;
  c.kind = std::move(kind);
  return c;
}

struct LinestyleCase {
  std::string name;
  LinestyleData data;
};

std::vector<LinestyleCase> linestyle_cases() {
  LSDefinition def;
  def.text = "Rail";
  def.int_90 = 1;
  def.int_91 = 2;
  def.identifier[0] = 0x12;
  def.identifier[15] = 0xFE;
  def.flag_290 = true;
  def.real_40 = 0.125;
  def.real_41 = 64.0;
  def.int_92 = -5;
  def.flag_292 = true;
  def.flag_294 = true;
  def.handle_340 = Handle{0x41};

  LSSymbolComponent symbol;
  symbol.real_41 = 2.0;
  symbol.real_42 = 0.5;
  symbol.flag_291 = true;
  symbol.handle_340 = Handle{0x42};
  LSCompoundComponent compound;
  compound.entries = {{Handle{0x43}, 1.5}, {Handle{0x44}, -2.0}};
  LSPointComponent point;
  point.handle_340 = Handle{0x45};
  LSPointEntry entry;
  entry.handle_341 = Handle{0x46};
  entry.flag_290 = entry.flag_293 = entry.flag_295 = true;
  entry.int_92 = 1;
  entry.int_94 = 2;
  entry.int_95 = 3;
  entry.real_41 = 0.1;
  entry.real_42 = 0.2;
  entry.real_43 = 0.3;
  entry.int_96 = 4;
  point.entries = {entry, LSPointEntry{}};
  LSInternalComponent internal;
  internal.pattern = linestyle_pattern();
  internal.int_96 = 6;
  internal.int_97 = -7;
  internal.flag_297 = true;
  internal.int_98 = 8;

  return {
      {"LSDEFINITION", def},
      {"LSSYMBOLCOMPONENT", linestyle_component(symbol)},
      {"LSCOMPOUNDCOMPONENT", linestyle_component(compound)},
      {"LSSTROKEPATTERNCOMPONENT", linestyle_component(LSStrokePatternComponent{linestyle_pattern()})},
      {"LSSTROKEPATTERNCOMPONENT", linestyle_component(LSStrokePatternComponent{})},
      {"LSPOINTCOMPONENT", linestyle_component(point)},
      {"LSINTERNALCOMPONENT", linestyle_component(internal)},
  };
}

TEST(LinestyleDataRoundTrip, RecordWithoutKeptValuesIsWrittenFromItsData) {
  for (const LinestyleCase& c : linestyle_cases()) {
    for (bool binary : {false, true}) {
      const std::string where = c.name + (binary ? " binary" : " ASCII");
      Document d = Document::with_version(CadVersion::AC1032);
      LineStyleObject object;
      object.class_name = c.name;
      object.data = c.data;
      object.handle = d.allocate_handle();
      object.owner_handle = kRoot;
      d.insert_object(object);
      auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
      ASSERT_TRUE(back) << where;
      const auto* got = back->document.get_object_as<LineStyleObject>(object.handle);
      ASSERT_NE(got, nullptr) << where;
      EXPECT_EQ(got->class_name, c.name) << where;
      EXPECT_EQ(got->owner_handle, kRoot) << where;
      EXPECT_TRUE(got->data == c.data) << where;
    }
  }
}

// The internal component carries 6 under 91 (there is no kind 5), after its own subclass.
TEST(LinestyleDataRoundTrip, InternalComponentWritesItsTypeNumber) {
  Document d;
  LineStyleObject object;
  object.class_name = "LSINTERNALCOMPONENT";
  object.data = linestyle_component(LSInternalComponent{});
  object.handle = d.allocate_handle();
  object.owner_handle = kRoot;
  d.insert_object(object);
  const auto record = objects_test::record_with_handle(objects_test::written_objects(d), object.handle.to_hex());
  const auto body = objects_test::trimmed(objects_test::after(record, 100, "AcDbLSInternalComponent"));
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(body[0], (std::pair<int, std::string>{1, "Component"}));
  EXPECT_EQ(body[2], (std::pair<int, std::string>{91, "6"}));
}

}  // namespace
}  // namespace zaruziru
