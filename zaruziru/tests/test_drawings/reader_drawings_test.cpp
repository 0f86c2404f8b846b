// Header, tables and blocks of single test drawings, ASCII and binary.
#include <gtest/gtest.h>

#include "drawing_reads.hpp"

namespace zaruziru::drawing_tests {
namespace {

// The expected values belong to this one file, so a replaced drawing needs new ones. Header and
// tables are checked together because handles in the header must name entries of the tables.
TEST(TestDrawings, AsciiDrawingOf2018) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-a/example_2018.dxf");
  // ASSERT ends the test on null, since the reference below points into the read itself.
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  EXPECT_EQ(d.version, CadVersion::AC1032);
  EXPECT_EQ(d.header.dwgcodepage, "ANSI_1252");
  EXPECT_EQ(d.header.clayer, "Tavolo 3");
  EXPECT_EQ(d.header.dimstyle, "ISO-25");
  // Held as a character, not as text or a plain setting number: the comma is code 44.
  EXPECT_EQ(d.header.dimdsep, U',');
  EXPECT_EQ(d.header.insunits, 4);
  // Compared exactly: a pass through float, whose steps are 0.25 at this size, would turn the
  // fraction .899 into 1.0.
  EXPECT_EQ(d.header.tdcreate, 2454762.899421296);
  EXPECT_EQ(d.header.extmin, (Vector3{-2680430.068109198, -1672547.179547557, -299.2890450820102}));
  EXPECT_EQ(d.header.limmax, (Vector2{420.0, 297.0}));
  EXPECT_EQ(d.header.cecolor, Color::by_layer());
  EXPECT_FALSE(d.header.lwdisplay);
  EXPECT_TRUE(d.header.fillmode);

  ASSERT_NE(d.layers.get("Tavolo 2"), nullptr);
  EXPECT_EQ(d.layers.get("Tavolo 2")->color, Color::index(2));
  EXPECT_EQ(d.layers.get("Tavolo 2")->handle.value, 0x89u);
  EXPECT_EQ(d.layers.get("Tavolo 2")->line_weight, LineWeight::default_weight());
  EXPECT_TRUE(d.layers.contains("*ADSK_SYSTEM_LIGHTS"));
  // The table has a handle of its own, apart from those of its layers. The header must give the
  // same one, and it is also the key of the lookup two lines down.
  EXPECT_EQ(d.layers.handle.value, 0x2u);
  EXPECT_EQ(d.header.layer_table_handle.value, 0x2u);
  EXPECT_EQ(d.xdictionary_owners.at(Handle{0x2}).value, 0x2C0u);
  EXPECT_EQ(d.linetypes.get("Continuous")->description, "Solid line");
  EXPECT_EQ(d.app_ids.size(), 6u);
  EXPECT_EQ(d.dim_styles.get("ISO-25")->handle.value, 0x27u);
  EXPECT_EQ(d.dim_styles.get("ISO-25")->dimasz, 2.5);
  const VPort* active = d.vports.get("*Active");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->center, (Vector2{5771.997569792081, 480.4575041872412}));
  EXPECT_EQ(active->height, 12697.21503592887);
  // Model space is reached by name in the table and by handle from the header; both ways must end
  // at 0x1F.
  EXPECT_EQ(d.block_records.get("*Model_Space")->handle.value, 0x1Fu);
  EXPECT_EQ(d.header.model_space_block_handle.value, 0x1Fu);
  EXPECT_EQ(d.header.paper_space_block_handle.value, 0x55u);
  EXPECT_TRUE(d.block_records.contains("CIRKLO_PUNKTOJ"));
  EXPECT_GT(out->summary.counter2, 100u);
  EXPECT_EQ(out->summary.flag2, 1);
}

// The call is the same as for an ASCII file and the extension too, so nothing passed here says
// that the content is binary.
TEST(TestDrawings, BinaryDrawingOf2000) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-b/bin_dxf_r2000.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  EXPECT_EQ(d.version, CadVersion::AC1015);
  EXPECT_EQ(d.header.extmin, (Vector3{-100.0, -100.0, -100.0}));
  EXPECT_EQ(d.header.limmax, (Vector2{420.0, 297.0}));
  EXPECT_TRUE(d.header.mirrtext);
  EXPECT_EQ(d.header.ltscale, 1.0);
  ASSERT_NE(d.layers.get("Defpoints"), nullptr);
  EXPECT_EQ(d.layers.get("Defpoints")->color, Color::index(7));
  EXPECT_EQ(d.layers.get("0")->linetype, "Continuous");
  EXPECT_EQ(out->summary.flag2, 1);
}

// Binary DXF of this age stores a group code in one byte, later releases in two. A wrong width
// would shift everything after the first code, so correct header values also prove the width.
TEST(TestDrawings, BinaryDrawingOfR12WithOneByteCodes) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-b/bin_dxf_r12.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  EXPECT_EQ(d.version, CadVersion::Unknown);  // AC1009 is older than any version the library knows
  // Names keep the letter case of the file: lower case here, ANSI_1252 in the 2018 drawing.
  EXPECT_EQ(d.header.dwgcodepage, "ansi_1252");
  EXPECT_EQ(d.header.extmin, (Vector3{335.7175512218761, 304.2703520470918, 0.0}));
  EXPECT_EQ(d.header.osmode, 4221);
  EXPECT_EQ(d.header.drag_mode, 2);
  EXPECT_EQ(d.layers.get("0")->linetype, "CONTINUOUS");
  EXPECT_TRUE(d.text_styles.contains("STANDARD"));
}

}  // namespace
}  // namespace zaruziru::drawing_tests
