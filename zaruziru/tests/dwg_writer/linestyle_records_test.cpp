// Complex linestyle definitions and components written as DWG and read back by our own reader.
#include <gtest/gtest.h>

#include "objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace linestyle_records_test {

LSStrokePattern sample_pattern() {
  LSStrokePattern p;
  p.flag_291 = true;
  p.int_92 = 3;
  p.real_41 = 0.5;
  p.real_42 = 2.0;
  p.byte_281 = 2;
  LSStroke dash;
  dash.is_dash = true;
  dash.length = 1.5;
  dash.int_95 = 4;
  LSStroke gap;
  gap.flag_296 = true;
  gap.length = 0.25;
  gap.real_45 = -1.0;
  p.strokes = {dash, gap};
  return p;
}

LSComponent component(std::string name, LSComponentKind kind) {
  LSComponent c;
  c.text = std::move(name);
  c.int_90 = 2;
  c.identifier[0] = 0xAB;
  c.identifier[15] = 0x01;
  c.real_40 = 0.75;
  c.byte_280 = 9;
  c.kind = std::move(kind);
  return c;
}

// The definition and one component of each kind come back field for field.
TEST(LinestyleRecords, DefinitionAndEveryComponentKind) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<LinestyleData> forms;
    LSDefinition def;
    def.text = "rail";
    def.int_90 = 1;
    def.int_91 = 7;
    def.identifier = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    def.flag_290 = true;
    def.real_40 = 2.5;
    def.int_92 = -3;
    def.flag_293 = true;
    forms.emplace_back(def);
    LSSymbolComponent symbol;
    symbol.real_41 = 0.3;
    symbol.flag_291 = true;
    forms.emplace_back(component("symbol", symbol));
    forms.emplace_back(component("compound", LSCompoundComponent{{LSCompoundEntry{Handle{}, 0.5}, LSCompoundEntry{Handle{}, 1.5}}}));
    forms.emplace_back(component("strokes", LSStrokePatternComponent{sample_pattern()}));
    LSPointComponent point;
    LSPointEntry placement;
    placement.flag_292 = true;
    placement.int_94 = 8;
    placement.real_43 = 0.125;
    placement.int_96 = 5;
    point.entries = {placement};
    forms.emplace_back(component("points", point));
    LSInternalComponent internal;
    internal.pattern = sample_pattern();
    internal.int_97 = 12;
    internal.flag_297 = true;
    forms.emplace_back(component("internal", internal));

    std::vector<Handle> handles;
    for (const LinestyleData& form : forms) {
      LineStyleObject object;
      object.handle = d.allocate_handle();
      object.data = form;
      if (const auto* c = std::get_if<LSComponent>(&form)) {
        constexpr std::string_view kNames[] = {"LSSYMBOLCOMPONENT", "LSCOMPOUNDCOMPONENT", "LSSTROKEPATTERNCOMPONENT",
                                               "LSPOINTCOMPONENT", "LSINTERNALCOMPONENT"};
        object.class_name = std::string(kNames[c->kind.index()]);
      } else {
        object.class_name = "LSDEFINITION";
      }
      handles.push_back(object.handle);
      d.insert_object(std::make_shared<LineStyleObject>(object));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const LineStyleObject* back = r.document.get_object_as<LineStyleObject>(handles[i]);
      ASSERT_NE(back, nullptr) << i;
      EXPECT_EQ(back->data, forms[i]) << i;
    }
  }
}

}  // namespace linestyle_records_test
}  // namespace zaruziru

namespace zaruziru {
namespace linestyle_records_test {

// Raw proxy data made without a DWG form travels as a proxy object with its bytes and references.
TEST(ProxyObjectDataRecord, ComesBackAsAProxy) {
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    ProxyObjectData proxy;
    proxy.handle = d.allocate_handle();
    proxy.class_id = 499;
    proxy.data = {0xDE, 0xAD, 0xBE, 0xEF};
    proxy.object_references = {{d.layers.get("0")->handle, ReferenceKind::SoftPointer}};
    const Handle h = proxy.handle;
    d.insert_object(std::make_shared<ProxyObjectData>(proxy));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const ProxyObject* back = r.document.get_object_as<ProxyObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->application_class_id, 499);
    const std::vector<std::uint8_t> data = join_binary_chunks(back->data);
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 4), proxy.data);
    EXPECT_EQ(back->object_references, proxy.object_references);
  }
}

}  // namespace linestyle_records_test
}  // namespace zaruziru
