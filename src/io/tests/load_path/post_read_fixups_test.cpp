// The fix-ups every read drawing passes: block base points at the origin, current style names from
// their handles, referenced image and underlay files resolved beside the drawing, and spline knots
// that do not fit their control points made anew.

#include "zaruziru/entities/records.hpp"
#include "io/post_read_fixups.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_file;
using zaruziru::Document;
using zaruziru::Handle;

// A block's geometry is stored relative to its base point, so the fix-up subtracts the base from
// each coordinate: with the base at x = 10, the line from 10 to 12 becomes 0 to 2.
TEST(PostReadFixups, BlockBasePointMovesItsEntitiesToTheOrigin) {
  Document doc;
  zaruziru::BlockRecord record("DOOR");
  record.handle = doc.allocate_handle();
  (void)doc.block_records.add(record);
  zaruziru::Block block("DOOR", {10, 0, 0});
  block.common.owner_handle = record.handle;
  auto block_handle = doc.add_entity(block);
  // The block entity gets its handle from add_entity, when the record is already in the table, so
  // the link from record to block is written through get_mut.
  doc.block_records.get_mut("DOOR")->block_entity_handle = *block_handle;
  zaruziru::Line line({10, 0, 0}, {12, 0, 0});
  // The owner handle is what makes the line part of DOOR; without it the line would not belong to
  // the block whose base point moves.
  line.common.owner_handle = record.handle;
  auto line_handle = doc.add_entity(line);
  apply_post_read_fixups("/nowhere/x.dxf", doc);
  const auto* moved = doc.get_entity_as<zaruziru::Line>(*line_handle);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->start.x, 0.0);
  EXPECT_EQ(moved->end.x, 2.0);
  // The base point is zeroed together with the move. Left at 10, it would shift the already moved
  // entities once more wherever the block is inserted.
  EXPECT_EQ(doc.get_entity_as<zaruziru::Block>(*block_handle)->base_point.x, 0.0);
  EXPECT_EQ(doc.source_path, "/nowhere/x.dxf");
}

TEST(PostReadFixups, HandleWinsOverAStoredStyleName) {
  Document doc;
  zaruziru::TextStyle notes;
  notes.name = "Notes";
  notes.handle = doc.allocate_handle();
  (void)doc.text_styles.add(notes);
  // The header's name and handle disagree on purpose: the handle leads to "Notes", which has to
  // replace "Standard".
  doc.header.textstyle = "Standard";
  doc.header.current_text_style_handle = notes.handle;
  doc.header.current_dim_style_handle = Handle{0xFFFFFF};  // names nothing: the name stays
  doc.header.dimstyle = "Kept";
  sync_current_style_names(doc);
  EXPECT_EQ(doc.header.textstyle, "Notes");
  EXPECT_EQ(doc.header.dimstyle, "Kept");
}

TEST(PostReadFixups, TableStyleNameFromItsDrawingVariableUnlessEmpty) {
  for (const char* value : {"Fancy", ""}) {
    Document doc;
    doc.header.ctablestyle = "Standard";
    zaruziru::DictionaryVar var("CTABLESTYLE", value);
    var.handle = doc.allocate_handle();
    zaruziru::Dictionary dict;
    dict.handle = doc.allocate_handle();
    // The key is lower-case while the variable is named in capitals, so a lookup that compared the
    // key with CTABLESTYLE by exact case would miss it. The entry is made before var is moved
    // from, while its handle can still be read.
    dict.add_entry("ctablestyle", var.handle);
    doc.insert_object(std::move(var));
    doc.insert_object(std::move(dict));
    sync_current_style_names(doc);
    // *value is the string's first character, which is zero for an empty string; in that case the
    // name already in the header must stay.
    EXPECT_EQ(doc.header.ctablestyle, *value ? value : "Standard");
  }
}

TEST(PostReadFixups, ImagePathTakesItsDefinitionsNameResolvedBesideTheDrawing) {
  TempFolder dir;
  write_file(dir / "here.png", "png");
  Document doc;
  const auto add_image = [&](const char* definition_file) {
    zaruziru::ImageDefinition def;
    def.file_name = definition_file;
    def.handle = doc.allocate_handle();
    zaruziru::RasterImage image;
    // A name of blanks counts as no name, so the path has to come from the definition that the
    // handle points to.
    image.image_file = "  ";
    image.image_def_handle = def.handle;
    doc.insert_object(std::move(def));
    return *doc.add_entity(image);
  };
  // The drive and folder do not exist here, so the file is found by its last component, without
  // regard to letter case: HERE.png gives the path of here.png as it is spelled on disk.
  const Handle found = add_image("C:\\drawings\\HERE.png");
  const Handle missing = add_image("gone.png");
  resolve_referenced_files(doc, dir.path());
  EXPECT_EQ(doc.get_entity_as<zaruziru::RasterImage>(found)->image_file, (dir / "here.png").string());
  // A file that is not found still passes its name on: the image takes the definition's text
  // unchanged instead of keeping its blanks.
  EXPECT_EQ(doc.get_entity_as<zaruziru::RasterImage>(missing)->image_file, "gone.png");
}

TEST(PostReadFixups, UnderlayDefinitionPathResolvedOnlyWhenFound) {
  TempFolder dir;
  write_file(dir / "sheet.pdf", "%PDF");
  Document doc;
  zaruziru::UnderlayDefinition found;
  // The stored folder does not lead to the file, so the last component, sheet.pdf, is looked for
  // beside the drawing.
  found.file_path = "..\\old\\sheet.pdf";
  found.handle = doc.allocate_handle();
  zaruziru::UnderlayDefinition absent;
  absent.file_path = "nothing.pdf";
  absent.handle = doc.allocate_handle();
  // The handles are copied out first, because both definitions are moved into the document before
  // they are looked up again.
  const Handle fh = found.handle, ah = absent.handle;
  doc.insert_object(std::move(found));
  doc.insert_object(std::move(absent));
  resolve_referenced_files(doc, dir.path());
  EXPECT_EQ(doc.get_object_as<zaruziru::UnderlayDefinition>(fh)->file_path, (dir / "sheet.pdf").string());
  EXPECT_EQ(doc.get_object_as<zaruziru::UnderlayDefinition>(ah)->file_path, "nothing.pdf");
}

}  // namespace
}  // namespace vorn::io

namespace vorn::io {
namespace {

// One row of the table below. A spline that is not periodic needs control_points + degree + 1
// knots, so 4 points of degree 3 need 8.
struct KnotRepairCase {
  const char* what;
  int degree;
  std::size_t control_points;
  std::vector<double> knots;
  std::vector<double> expected;  // the knots after the fix-up
  bool periodic = false;
};

// Knots in order but of the wrong count are made anew, clamped and spaced evenly over the read
// range; knots of the right count, falling knots, too few control points and the knots of a periodic
// spline (one period's, or any other count) are left as read.
TEST(PostReadFixups, SplineKnotsOfTheWrongCountAreMadeAnew) {
  // A clamped vector repeats each end degree + 1 times and spaces control_points - degree - 1
  // knots between them. For 5 points of degree 3 over 0 to 2 that is one inner knot, at 1; for 4
  // points of degree 2 over 0 to 6 it is one at 3. Two equal knots span no range, so 5, 5 is
  // widened to 5 to 6, with 5.5 between.
  const std::vector<KnotRepairCase> cases = {
      {"5 knots for 4 points of degree 3", 3, 4, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 4, 4, 4, 4}},
      {"6 knots for 5 points of degree 3", 3, 5, {0, 0, 1, 2, 2, 2}, {0, 0, 0, 0, 1, 2, 2, 2, 2}},
      {"10 knots for 4 points of degree 2", 2, 4, {0, 0, 0, 1, 2, 3, 4, 6, 6, 6}, {0, 0, 0, 3, 6, 6, 6}},
      {"one repeated knot", 1, 3, {5, 5}, {5, 5, 5.5, 6, 6}},
      {"the right count", 3, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"falling knots", 3, 4, {0, 2, 1}, {0, 2, 1}},
      {"fewer points than the degree needs", 3, 3, {0, 1, 2}, {0, 1, 2}},
      {"no knots", 3, 4, {}, {}},
      {"one period of a periodic spline", 3, 4, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, true},
      {"6 knots for 5 points of a periodic spline", 3, 5, {0, 0, 1, 2, 2, 2}, {0, 0, 1, 2, 2, 2}, true},
  };
  for (const auto& c : cases) {
    zaruziru::Document doc;
    zaruziru::Spline spline;
    spline.degree = c.degree;
    for (std::size_t i = 0; i < c.control_points; ++i) spline.control_points.push_back({static_cast<double>(i), 1.0 * (i % 2), 0});
    spline.knots = c.knots;
    spline.closed = spline.periodic = c.periodic;
    const auto handle = *doc.add_entity(spline);
    repair_spline_knots(doc);
    EXPECT_EQ(doc.get_entity_as<zaruziru::Spline>(handle)->knots, c.expected) << c.what;
    // Knots left as read must not leave a note, and knots made anew leave exactly one, so the
    // expected count follows from whether the row changes its knots.
    EXPECT_EQ(doc.notifications.entries().size(), c.knots == c.expected ? 0u : 1u) << c.what;
  }
}

}  // namespace
}  // namespace vorn::io
