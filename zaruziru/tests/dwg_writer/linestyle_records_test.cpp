// Complex linestyle definitions and components written as DWG and read back by our own reader.
#include <gtest/gtest.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"

namespace zaruziru {
namespace linestyle_records_test {

// One dash and one gap, which set different fields, so a reader that mixes up two fields or two
// strokes gives a pattern that compares unequal. The strokes component and the internal component
// both embed it.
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

// Fills the head that the component kinds share and takes the kind's own struct as `kind`. Only
// the first and last identifier bytes are nonzero, so an identifier shifted or cut short by a byte
// shows.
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
  // AC1018 keeps the name among the record's data, the other two in the string stream, so both
  // places are covered.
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
    // Both entries hold the null handle, so what is checked here is their number, order and reals,
    // not references to other components.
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

    // Runs parallel to `forms`: handles[i] is the object made from forms[i], which the comparison
    // after the read relies on.
    std::vector<Handle> handles;
    for (const LinestyleData& form : forms) {
      LineStyleObject object;
      object.handle = d.allocate_handle();
      object.data = form;
      if (const auto* c = std::get_if<LSComponent>(&form)) {
        // Indexed by the alternative that `kind` holds, so the names must stand in the order of
        // the alternatives of LSComponentKind. An alternative added or moved there needs the same
        // change here, or a component is written under another kind's class, or the index runs
        // past the array.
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
    // A note from the writer fails the test even if the data comes back equal.
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < forms.size(); ++i) {
      const LineStyleObject* back = r.document.get_object_as<LineStyleObject>(handles[i]);
      ASSERT_NE(back, nullptr) << i;
      // Compares the whole variant, so a definition read as a component, or a component read as
      // another kind, fails as well as a changed field.
      EXPECT_EQ(back->data, forms[i]) << i;
    }
  }
}

}  // namespace linestyle_records_test
}  // namespace zaruziru

namespace zaruziru {
namespace linestyle_records_test {

// The count is taken before the flush, so it covers the bits written and not any that fill up the
// last byte. A writer that nothing was written to gives a count of 0.
ChunkedData bits_of(BitWriter& w) {
  const auto bit_count = static_cast<std::uint32_t>(w.bit_count());
  w.flush();
  return split_binary_chunks(w.bytes(), bit_count, 1);
}

// The own data of a symbol component's record whose component type number is 7, which no decoder
// reads: the head every component has, then values of its own. From AC1021 the name lies in the
// string stream.
struct CraftedComponent {
  ChunkedData data;
  // Holds no bits before AC1021, where the name goes into `data`.
  ChunkedData texts;
};

// The order of the writes is the record layout: name, a long, the type number, sixteen identifier
// bytes, a double and a byte, then the values of the unknown type. The conditional picks one of
// the two writers by reference, so the name lands in that writer and not in a copy.
CraftedComponent unknown_component_bits(CadVersion version) {
  const std::uint8_t family = version_family(version);
  BitWriter data(family, version, TextEncoding::Windows1252);
  BitWriter texts(family, version, TextEncoding::Windows1252);
  (version >= CadVersion::AC1021 ? texts : data).write_variable_text("wave");
  data.write_bit_long(2);
  data.write_bit_long(7);
  for (std::uint8_t i = 0; i < 16; ++i) data.write_byte(static_cast<std::uint8_t>(0xA0 + i));
  data.write_bit_double(0.75);
  data.write_byte(9);
  // The single bit puts the double after it off any even boundary. From AC1021 the data comes to
  // 10 + 10 + 128 + 66 + 8 + 34 + 1 + 66 = 323 bits, that is 40 bytes and 3 bits, so a record kept
  // only to whole bytes would show.
  data.write_bit_long(123456);
  data.write_bit(true);
  data.write_bit_double(-2.5);
  return {bits_of(data), bits_of(texts)};
}

// The type code of the record of `handle` in written bytes.
std::optional<std::uint16_t> record_type(const std::vector<std::uint8_t>& bytes, Handle handle) {
  // Goes from the bytes to the sections, the object map and the record's frame without building a
  // document, so the code is the one stored in the file. Bytes without readable sections, a handle
  // missing from the map and an unreadable frame each give nullopt, which equals no expected
  // number.
  const auto s = test_support::drawing_sections_of_bytes(bytes, "linestyle-record-type.dwg");
  if (!s) return std::nullopt;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  const auto at = test_support::find_entry(section.object_map, handle);
  if (at == section.object_map.end()) return std::nullopt;
  const auto frame = DwgObjectReader::read_record_frame(section, at->second);
  if (!frame) return std::nullopt;
  return frame->type_code;
}

// A component of a type number no decoder knows keeps the data and references its record held; it
// is written again with the same bits and numbered by its own class.
TEST(LinestyleRecords, ComponentOfAnUnknownTypeKeepsItsRecord) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    // The class must be listed from the start: the first half looks up its number, and the second
    // half tests what its removal changes.
    ASSERT_TRUE(d.classes.contains("LSSYMBOLCOMPONENT"));
    const CraftedComponent crafted = unknown_component_bits(version);
    LineStyleObject object;
    object.handle = d.allocate_handle();
    object.class_name = "LSSYMBOLCOMPONENT";
    object.raw_data = crafted.data;
    object.raw_texts = crafted.texts;
    // Both handles name records of this drawing, since a reference to a missing one would be
    // written as null and noted. The two differ in kind, so a swapped order or a lost kind shows.
    object.object_references = {{d.layers.get("0")->handle, ReferenceKind::HardPointer},
                                {d.linetypes.get("Continuous")->handle, ReferenceKind::SoftPointer}};
    const Handle h = object.handle;
    d.insert_object(std::make_shared<LineStyleObject>(object));

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const DxfClass* written_class = r.document.classes.get("LSSYMBOLCOMPONENT");
    ASSERT_NE(written_class, nullptr);
    // Class numbers in DWG start at 500; lower type codes belong to the fixed object types.
    EXPECT_GE(written_class->class_number, 500);
    EXPECT_EQ(record_type(r.bytes, h), std::optional<std::uint16_t>(written_class->class_number));
    const LineStyleObject* back = r.document.get_object_as<LineStyleObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->class_name, "LSSYMBOLCOMPONENT");
    ASSERT_TRUE(back->raw_data.has_value());
    // The bit count is compared apart from the bytes, which alone do not tell how many bits of the
    // last one count. The chunks are joined first, so where the data was split does not matter.
    EXPECT_EQ(back->raw_data->total_bit_count, crafted.data.total_bit_count);
    EXPECT_EQ(join_binary_chunks(*back->raw_data), join_binary_chunks(crafted.data));
    EXPECT_EQ(back->raw_texts.total_bit_count, crafted.texts.total_bit_count);
    EXPECT_EQ(join_binary_chunks(back->raw_texts), join_binary_chunks(crafted.texts));
    EXPECT_EQ(back->object_references, object.object_references);
    // Read back and written again in its own version, the file is the same.
    EXPECT_EQ(test_support::write_and_read(r.document).bytes, r.bytes);

    // A drawing that lists no such class numbers the record 0.
    Document unlisted = Document::with_version(version);
    // The classes to keep are copied out before the clear, which would destroy the ones being
    // iterated.
    std::vector<DxfClass> others;
    for (const DxfClass& c : unlisted.classes)
      if (c.dxf_name != "LSSYMBOLCOMPONENT") others.push_back(c);
    unlisted.classes.clear();
    for (DxfClass& c : others) unlisted.classes.push(std::move(c));
    // The same object goes into another document, so it needs a handle from there. Its references
    // are dropped because they hold handles of the first document.
    object.handle = unlisted.allocate_handle();
    object.object_references.clear();
    unlisted.insert_object(std::make_shared<LineStyleObject>(object));
    const auto bytes = write_dwg_bytes(unlisted);
    ASSERT_TRUE(bytes.has_value());
    // A record left out of the file would give nullopt, not 0, so this also shows that the record
    // was written.
    EXPECT_EQ(record_type(*bytes, object.handle), std::optional<std::uint16_t>(0));
  }
}

}  // namespace linestyle_records_test
}  // namespace zaruziru
