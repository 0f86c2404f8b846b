// The classes section of a list written before is the section written then; a list that differs in
// any value the section carries gets a section of its own, and a list changed after it was written
// is written as it is now.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"

namespace zaruziru {
namespace {

// The first three versions do not carry the instance count, so the list covers both forms of the
// section.
constexpr CadVersion kClassSectionVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                    CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

// The tests dereference get_mut("HELIX") and get_mut("MESH") on copies of this list, so both
// classes must be among the defaults.
DxfClassList listed_default_classes() {
  DxfClassList list;
  list.add_default_classes();
  return list;
}

// The values of each class the section of the version carries.
void expect_section_reads_back(const DxfClassList& written, const std::vector<std::uint8_t>& section, CadVersion version) {
  // Maintenance version 0 and Windows-1252 are fixed here, so a section passed in must have been
  // written with the same pair.
  auto back = read_classes_section(section, version, 0, TextEncoding::Windows1252);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(back->size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const DxfClass& a = written.classes()[i];
    const DxfClass& b = back->classes()[i];
    SCOPED_TRACE(a.dxf_name);
    EXPECT_EQ(b.dxf_name, a.dxf_name);
    EXPECT_EQ(b.cpp_class_name, a.cpp_class_name);
    EXPECT_EQ(b.application_name, a.application_name);
    EXPECT_EQ(b.class_number, a.class_number);
    // The section carries the low 16 bits of the flags, so 0x10001 would read back as 1.
    EXPECT_EQ(b.proxy_flags, a.proxy_flags & 0xFFFF);
    EXPECT_EQ(b.was_a_proxy, a.was_a_proxy);
    EXPECT_EQ(b.item_class_id, a.item_class_id);
    if (version >= CadVersion::AC1018) EXPECT_EQ(b.instance_count, a.instance_count);
  }
}

// Writes the base list, then for each change a near copy, then the base again. A section reused on
// too weak a comparison shows up either as the base's bytes for the copy or as the copy's bytes
// for the base.
TEST(ClassesSectionWrite, AListWrittenAgainGivesItsSectionAndEveryNearCopyItsOwn) {
  struct Change {
    const char* what;
    std::function<void(DxfClassList&)> apply;
  };
  // Each entry alters one value or adds one class, so a value left out of the comparison fails
  // under its own trace.
  const Change changes[] = {
      {"a DXF name", [](DxfClassList& l) { l.get_mut("HELIX")->dxf_name = "HELIY"; }},
      {"a C++ class name", [](DxfClassList& l) { l.get_mut("HELIX")->cpp_class_name = "AcDbHeliy"; }},
      {"an application name", [](DxfClassList& l) { l.get_mut("HELIX")->application_name = "Other \xC3\xA4"; }},
      {"a class number", [](DxfClassList& l) { l.get_mut("HELIX")->class_number = 900; }},
      {"proxy flags", [](DxfClassList& l) { l.get_mut("HELIX")->proxy_flags = 1; }},
      {"an instance count", [](DxfClassList& l) { l.get_mut("HELIX")->instance_count = 3; }},
      {"the proxy bit", [](DxfClassList& l) { l.get_mut("HELIX")->was_a_proxy = true; }},
      {"an item class id", [](DxfClassList& l) { l.get_mut("HELIX")->item_class_id = kObjectItemClassId; }},
      {"one class more", [](DxfClassList& l) { l.push(DxfClass::new_named("EXTRA", "AcDbExtra")); }},
  };
  const DxfClassList base = listed_default_classes();
  for (CadVersion version : kClassSectionVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    const std::vector<std::uint8_t> base_section = write_classes_section(version, base, 0, TextEncoding::Windows1252);
    expect_section_reads_back(base, base_section, version);
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      // The copy is taken after the base was written and changed only then, so its section has to
      // follow its present values and not the list it came from.
      DxfClassList copy = base;
      change.apply(copy);
      // The name is compared as text through string_view; comparing the two char pointers would
      // not compare their contents.
      if (change.what == std::string_view("one class more")) copy.get_mut("EXTRA")->class_number = 760;
      const std::vector<std::uint8_t> section = write_classes_section(version, copy, 0, TextEncoding::Windows1252);
      // Before AC1018 a changed instance count leaves nothing in the section to differ, so
      // inequality is not demanded there. The section is still read back.
      const bool carried = version >= CadVersion::AC1018 || change.what != std::string_view("an instance count");
      if (carried) EXPECT_NE(section, base_section);
      expect_section_reads_back(copy, section, version);
      EXPECT_EQ(write_classes_section(version, base, 0, TextEncoding::Windows1252), base_section);
    }
    // A list changed after its section was written.
    DxfClassList list = base;
    // This write gives the list a section before it is changed in place. Without it the test would
    // not cover a change made after writing.
    EXPECT_EQ(write_classes_section(version, list, 0, TextEncoding::Windows1252), base_section);
    list.get_mut("MESH")->proxy_flags = 7;
    const std::vector<std::uint8_t> changed = write_classes_section(version, list, 0, TextEncoding::Windows1252);
    EXPECT_NE(changed, base_section);
    expect_section_reads_back(list, changed, version);
  }
}

TEST(ClassesSectionWrite, TheSameListUnderAnotherCodePageOrMaintenanceVersionIsWrittenForIt) {
  DxfClassList list;
  // The name is two Cyrillic letters in UTF-8. Windows-1251 has them and Windows-1252 does not, so
  // the two sections cannot hold the same bytes for it.
  DxfClass c = DxfClass::new_named("\xD0\x94\xD0\xB0", "AcDbDa");
  c.class_number = 500;
  list.push(c);
  const auto cyrillic = write_classes_section(CadVersion::AC1015, list, 0, TextEncoding::Windows1251);
  const auto western = write_classes_section(CadVersion::AC1015, list, 0, TextEncoding::Windows1252);
  EXPECT_NE(cyrillic, western);
  auto back = read_classes_section(cyrillic, CadVersion::AC1015, 0, TextEncoding::Windows1251);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->classes()[0].dxf_name, "\xD0\x94\xD0\xB0");
  // The first code page is asked for again after the second was written, so the later section must
  // not have taken its place.
  EXPECT_EQ(write_classes_section(CadVersion::AC1015, list, 0, TextEncoding::Windows1251), cyrillic);

  // Only the maintenance version differs between these two calls. The reader further down must be
  // given the same 4 to find the fields.
  const auto at0 = write_classes_section(CadVersion::AC1024, list, 0, TextEncoding::Utf16Le);
  const auto at4 = write_classes_section(CadVersion::AC1024, list, 4, TextEncoding::Utf16Le);
  EXPECT_NE(at0, at4);
  auto back4 = read_classes_section(at4, CadVersion::AC1024, 4, TextEncoding::Utf16Le);
  ASSERT_TRUE(back4.has_value());
  EXPECT_EQ(back4->classes()[0].dxf_name, "\xD0\x94\xD0\xB0");
  EXPECT_EQ(write_classes_section(CadVersion::AC1024, list, 0, TextEncoding::Utf16Le), at0);
}

// The list completed for a write: the classes the records use first, then the drawing's others.
// A drawing like one completed before completes alike, and one whose records use another class
// completes with that class.
TEST(ClassesSectionWrite, ADrawingCompletesItsOwnClassListAfterAnotherLikeIt) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Document plain = Document::with_version(version);
    const DxfClassList first = complete_class_list(plain);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.classes().front().class_number, 500);
    // This is a different document of the same version, so the lists must be equal by value.
    EXPECT_TRUE(complete_class_list(Document::with_version(version)) == first);

    Document with_helix = Document::with_version(version);
    Helix helix;
    with_helix.add_entity(helix);
    const DxfClassList helix_list = complete_class_list(with_helix);
    ASSERT_NE(helix_list.get("HELIX"), nullptr);
    // The entity moves HELIX forward among the classes in use, and numbers are given in list order
    // from 500, so its number falls below the one in the plain drawing.
    EXPECT_LT(helix_list.get("HELIX")->class_number, first.get("HELIX")->class_number);
    EXPECT_FALSE(helix_list == first);
    // The plain drawing is completed again after the one with the helix, to show that the other
    // list was not handed to it.
    EXPECT_TRUE(complete_class_list(plain) == first);

    // A drawing whose own class of the name differs gives its own values.
    Document renamed = Document::with_version(version);
    // Only the C++ name differs from the drawing above, while the entity is the same. The last
    // check of the loop then completes the earlier drawing again, which must still give the
    // default name.
    renamed.classes.get_mut("HELIX")->cpp_class_name = "AcDbOwnHelix";
    renamed.add_entity(helix);
    const DxfClassList renamed_list = complete_class_list(renamed);
    EXPECT_EQ(renamed_list.get("HELIX")->cpp_class_name, "AcDbOwnHelix");
    EXPECT_EQ(complete_class_list(with_helix).get("HELIX")->cpp_class_name, "AcDbHelix");
  }
}

}  // namespace
}  // namespace zaruziru
