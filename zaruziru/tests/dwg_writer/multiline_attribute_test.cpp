// Multi-line attributes carry their MTEXT in AC1032 files; other versions keep the single line.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

// Writes block inserts whose attributes hold multi-line text and checks which parts of that text
// survive the trip through a DWG file. The first test compares AC1027 with AC1032 and puts a plain
// attribute beside the multi-line one; the second stays in AC1032 and switches the annotative
// flag. Both follow the same path: fill the attribute, copy it into the insert, add the insert to
// a document, write, read, and look it up by handle.
TEST(MultilineAttributes, MTextComesBackFromAc1032) {
  for (CadVersion version : {CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Insert insert("DOOR", {1, 2, 0});
    AttributeEntity multi("NOTE", "first\\Psecond");
    multi.insertion_point = {1, 2, 0};
    multi.multiline_kind = 2;
    MText& text = multi.multiline_text.ensure();
    // The assignment replaces the whole MTEXT behind the reference, so the width and height must
    // be set after it or they would be lost.
    text = MText::from_text("first\\Psecond", {1, 2, 0});
    text.rectangle_width = 12.5;
    text.height = 0.75;
    AttributeEntity single("TAG", "plain");
    // The list copies both attributes, so later changes to multi or single would not reach the
    // insert. The order matters as well: the checks expect the multi-line one at index 0 and the
    // plain one at index 1.
    insert.attributes = {multi, single};
    const Handle h = *d.add_entity(insert);

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const Insert* back = r.document.get_entity_as<Insert>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->attributes.size(), 2u);
    EXPECT_EQ(back->attributes[0].value, "first\\Psecond");
    EXPECT_EQ(back->attributes[1].value, "plain");
    EXPECT_FALSE(back->attributes[1].multiline_text);
    // In the AC1027 pass the text is checked through the plain value alone, which holds the same
    // string in both versions.
    if (version >= CadVersion::AC1032) {
      ASSERT_TRUE(back->attributes[0].multiline_text);
      EXPECT_EQ(back->attributes[0].multiline_text->value, "first\\Psecond");
      EXPECT_EQ(back->attributes[0].multiline_text->rectangle_width, 12.5);
      EXPECT_EQ(back->attributes[0].multiline_text->height, 0.75);
    }
  }
}

// The MTEXT of a multi-line attribute says whether it is annotative: an annotative one has no
// repeated frame and columns, a plain one has them with its column values.
TEST(MultilineAttributes, AnnotativeMTextComesBack) {
  for (bool annotative : {false, true}) {
    SCOPED_TRACE(annotative);
    Document d = Document::with_version(CadVersion::AC1032);
    Insert insert("DOOR", {1, 2, 0});
    AttributeEntity multi("NOTE", "first\\Psecond");
    multi.multiline_kind = 2;
    MText& text = multi.multiline_text.ensure();
    text = MText::from_text("first\\Psecond", {1, 2, 0});
    text.annotative = annotative;
    // Both passes fill the same columns, so the annotative flag is the one difference between the
    // two records.
    text.columns.type = 2;
    text.columns.auto_height = false;
    text.columns.width = 3.0;
    text.columns.gutter = 0.5;
    text.columns.heights = {1.0, 2.0};
    insert.attributes = {multi};
    const Handle h = *d.add_entity(insert);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const Insert* back = r.document.get_entity_as<Insert>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->attributes.size(), 1u);
    ASSERT_TRUE(back->attributes[0].multiline_text);
    const MText& m = *back->attributes[0].multiline_text;
    EXPECT_EQ(m.annotative, annotative);
    EXPECT_EQ(m.value, "first\\Psecond");
    // The annotative record has no room for the columns, so the values set above cannot be
    // expected back in that pass.
    if (!annotative) {
      EXPECT_EQ(m.columns.type, 2);
      EXPECT_EQ(m.columns.heights, (std::vector<double>{1.0, 2.0}));
    }
  }
}

}  // namespace
}  // namespace zaruziru
