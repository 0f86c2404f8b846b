// The style, material, table and context-data kinds inside a whole OBJECTS section.
#include <gtest/gtest.h>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

// Reads a drawing made of one OBJECTS section and keeps its source text beside the result. The
// order of the members matters: text is declared first, so it is already built when the
// initialiser of out passes it to the reader.
struct SectionReading {
  std::string text;
  CadResult<DxfReadOutput> out;

  explicit SectionReading(const std::string& objects)
      : text(drawing_with_section("OBJECTS", objects)), out(read_dxf_bytes(text)) {}

  // Dereferences out without a check, so a test has to assert r.out before it calls this or
  // notes().
  const Document& document() const { return out->document; }
  // Copies the messages in the order of the document's entries, which lets a test compare the
  // whole list and so catch an extra or missing note as well as a wrong one.
  std::vector<std::string> notes() const {
    std::vector<std::string> list;
    for (const auto& n : out->document.notifications.entries()) list.push_back(n.message);
    return list;
  }
};

// The context data at handle 25 names scale 30 before that scale appears in the section, so the
// tie in context_data_scales has to work for a forward reference. Handles are hexadecimal text:
// "20" becomes 0x20.
TEST(StyleObjectsSection, EveryKindIsStoredUnderItsHandle) {
  SectionReading r(dxf_text({{0, "MLINESTYLE"}, {5, "20"}, {2, "M"}, {0, "MLEADERSTYLE"}, {5, "21"}, {3, "L"},
                        {0, "TABLESTYLE"}, {5, "22"}, {3, "T"}, {0, "MATERIAL"}, {5, "23"}, {1, "Mat"},
                        {0, "TABLECONTENT"}, {5, "24"}, {100, "AcDbLinkedData"}, {1, "Content"},
                        {0, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS"}, {5, "25"},
                        {100, "AcDbAnnotScaleObjectContextData"}, {340, "30"}, {0, "SCALE"}, {5, "30"},
                        {100, "AcDbScale"}, {300, "1:1"}, {140, "1"}, {141, "1"}}));
  ASSERT_TRUE(r.out) << r.out.error().message();
  const Document& d = r.document();
  EXPECT_EQ(d.get_object_as<MLineStyle>(Handle{0x20})->name, "M");
  EXPECT_EQ(d.get_object_as<MultiLeaderStyle>(Handle{0x21})->name, "L");
  EXPECT_EQ(d.get_object_as<TableStyle>(Handle{0x22})->name, "T");
  EXPECT_EQ(d.get_object_as<Material>(Handle{0x23})->name, "Mat");
  EXPECT_EQ(d.get_object_as<TableContent>(Handle{0x24})->table.name, "Content");
  ASSERT_NE(d.get_object_as<ObjectContextData>(Handle{0x25}), nullptr);
  EXPECT_EQ(d.context_data_scales.at(Handle{0x25}), Handle{0x30});
  // A well-formed section leaves no notes, so a reader that stores the right object but complains
  // about it still fails here.
  EXPECT_TRUE(r.notes().empty());
}

// A record whose application group stays open up to the next record ends there with a note; the
// records after it are read as they stand.
TEST(StyleObjectsSection, UnclosedGroupOfAMaterialEndsItWithANote) {
  // Three groups are opened. Those of materials 2A and 2D run into the next group 0 pair, while
  // that of MLINESTYLE 2B is closed by its 102 "}" pair and must give no note.
  SectionReading r(dxf_text({{0, "MATERIAL"}, {5, "2A"}, {1, "Open"}, {102, "{ACAD_REACTORS"}, {330, "1F"},
                        {0, "MLINESTYLE"}, {5, "2B"}, {2, "After"}, {102, "{ACAD_REACTORS"}, {330, "2C"},
                        {102, "}"}, {0, "MATERIAL"}, {5, "2D"}, {102, "{ACAD_XDICTIONARY"}, {360, "2E"},
                        {0, "MLEADERSTYLE"}, {5, "2F"}}));
  ASSERT_TRUE(r.out) << r.out.error().message();
  const Document& d = r.document();
  const auto* open = d.get_object_as<Material>(Handle{0x2A});
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->name, "Open");
  // The reactor read before the group was cut off is kept, as is the dictionary handle of 2D
  // below.
  EXPECT_EQ(open->reactors, std::vector<Handle>{Handle{0x1F}});
  EXPECT_EQ(d.get_object_as<MLineStyle>(Handle{0x2B})->name, "After");
  EXPECT_EQ(d.get_object_as<Material>(Handle{0x2D})->xdictionary_handle, Handle{0x2E});
  EXPECT_NE(d.get_object_as<MultiLeaderStyle>(Handle{0x2F}), nullptr);
  EXPECT_EQ(r.notes(), (std::vector<std::string>{"MATERIAL 2A: application group not closed before the next object",
                                                 "MATERIAL 2D: application group not closed before the next object"}));
}

// Nested data that the record does not close (a multileader context block, a procedural table, the
// annotative extended data) never reaches into the next record.
TEST(StyleObjectsSection, NestedDataStopsAtTheNextRecord) {
  // In the material, 277 "2" opens a table and 300 "a" names an entry whose own 277 "2" opens an
  // inner table. The name "b" belongs to that inner table and has no map after it, so the outer
  // table holds one entry, "a".
  SectionReading r(dxf_text({{0, "ACDB_MLEADEROBJECTCONTEXTDATA_CLASS"}, {5, "40"}, {300, "CONTEXT_DATA{"},
                        {302, "LEADER{"}, {0, "MATERIAL"}, {5, "41"}, {72, "2"}, {277, "2"}, {300, "a"},
                        {277, "2"}, {300, "b"}, {0, "TABLESTYLE"}, {5, "42"}, {1001, "AcadAnnotative"},
                        {1070, "1"}, {0, "MLINESTYLE"}, {5, "43"}}));
  ASSERT_TRUE(r.out) << r.out.error().message();
  const Document& d = r.document();
  const auto* context = d.get_object_as<ObjectContextData>(Handle{0x40});
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(std::get<MLeaderContext>(context->data).leaders.size(), 1u);
  const auto* material = d.get_object_as<Material>(Handle{0x41});
  ASSERT_NE(material, nullptr);
  ASSERT_TRUE(material->diffuse_map.procedural.has_value());
  EXPECT_EQ(std::get<ProceduralTable>(material->diffuse_map.procedural->value.value).size(), 1u);
  // One 1070 pair with value 1 is enough here, although the extended data ends right after it at
  // the next record.
  EXPECT_TRUE(d.get_object_as<TableStyle>(Handle{0x42})->annotative);
  EXPECT_NE(d.get_object_as<MLineStyle>(Handle{0x43}), nullptr);
}

// A read error of the pair stream inside one of these records ends the section with that error.
TEST(StyleObjectsSection, ReadErrorInsideARecordIsTheSectionsError) {
  for (const char* name : {"MATERIAL", "TABLESTYLE", "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS"}) {
    // The line "not-a-code" stands where a group code is expected. A good NEXT pair follows it, so
    // the failure comes from the bad code and not from running out of input.
    Snippet s(dxf_text({{5, "1"}}) + "not-a-code\nvalue\n" + dxf_text({{0, "NEXT"}}));
    Document document;
    object_reading::ObjectReadContext context{s.section, document, name};
    EXPECT_FALSE(object_reading::read_named_object(context).has_value()) << name;
  }
}

}  // namespace
}  // namespace zaruziru::style_tests
