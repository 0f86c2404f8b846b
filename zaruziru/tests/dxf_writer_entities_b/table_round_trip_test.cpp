// ACAD_TABLE comes back from a written file: geometry, the overrides the flag words select, border
// lists, and the cells with their texts, values, blocks, attributes and style overrides.
#include "zaruziru/entities/records/table_entity.hpp"
#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer_entities_a/round_trip_support.hpp"

namespace zaruziru {
namespace {

using namespace entities_a_test;
using writer_test::Pairs;
using writer_test::value_of;
using writer_test::values_of;
using writer_test::written_record;

// 600 bytes: two-byte characters that make the 250-byte cuts fall inside one.
const std::string kLongText = "a" + [] {
  std::string s;
  while (s.size() < 599) s += "\xc3\xa9";
  return s.substr(0, 598) + "z";
}();

TableCell text_cell(std::string text) {
  TableCell c;
  c.cell_type = 1;
  c.flags = 3;
  c.merged_value = 2;
  c.autofit = true;
  c.border_width = 2;
  c.border_height = 3;
  c.override_flags = 0x41;
  c.flags_92 = 7;
  c.virtual_edge = 1;
  c.rotation = 0.25;
  CellContent content;
  content.kind = 1;
  content.value.text = std::move(text);
  content.value.data_kind = 4;
  content.value.data_type = 4;
  c.contents.push_back(content);
  return c;
}

TableEntity table_case() {
  TableEntity t({1, 2, 0}, 2, 2);
  decorate(t.common);
  t.block_name = "*T7";
  t.table_style_handle = Handle{0x2A};
  t.direction = {0, 1, 0};
  t.normal = {0, 0, -1};
  t.table_value_flags = 5;
  t.data_version = 0;
  t.rows[0].height = 1.5;
  t.rows[1].height = 2.5;
  t.columns[0].width = 10.0;
  t.columns[1].width = 12.0;

  TableOverrides o;
  // Title and header flags, flow direction, both margins, two text colours (title and data rows),
  // one fill flag, one fill colour, one alignment, one text style, one text height.
  o.override_flags = 0x1F | (1u << 5) | (1u << 7) | (1u << 8) | (1u << 11) | (1u << 14) | (1u << 17) | (1u << 20);
  o.suppress_title = true;
  o.suppress_header = false;
  o.flow_direction = 1;
  o.horizontal_margin = 0.125;
  o.vertical_margin = 0.25;
  o.content_colors = {Color::index(1), Color::index(3)};
  o.fill_flags = {true};
  o.background_colors = {Color::index(8)};
  o.alignments = {5};
  o.text_styles = {"Notes"};
  o.text_heights = {0.35};
  t.overrides = o;
  // Border colours for bits 3 and 9 (both group 63), line weights for bits 0 and 6, visibility for bit 1.
  t.border_colors = FlaggedList<Color>{(1u << 3) | (1u << 9), {Color::index(2), Color::index(4)}};
  t.border_line_weights = FlaggedList<LineWeight>{1u | (1u << 6), {LineWeight::from_number(25), LineWeight::by_block()}};
  t.border_visibilities = FlaggedList<bool>{1u << 1, {false}};

  t.rows[0].cells[0] = text_cell("Title");
  TableCell& with_style = t.rows[0].cells[0];
  TableEntityCellStyle style;
  style.text_style = "Notes";
  style.text_height = 0.4;
  style.alignment = 2;
  style.content_color = Color::index(5);
  style.fill_color = Color::index(6);
  style.fill_enabled = true;
  style.borders[0] = {Color::index(1), LineWeight::from_number(13), true};
  style.borders[1] = {Color::by_layer(), LineWeight::by_block(), false};
  style.borders[2] = {Color::index(3), LineWeight{}, true};
  style.borders[3] = {Color::by_block(), LineWeight::from_number(50), false};
  with_style.style = style;
  with_style.contents[0].attributes = {ContentAttribute{"attr", Handle{0x3C}, 0}};

  t.rows[0].cells[1] = text_cell(kLongText);
  TableCell block;
  block.cell_type = 2;
  block.block_scale = 2.0;
  CellContent block_content;
  block_content.kind = 4;
  block_content.block_handle = Handle{0x4D};
  block.contents.push_back(block_content);
  t.rows[1].cells[0] = block;
  t.rows[1].cells[1] = text_cell("Data");
  return t;
}

void expect_same_cell(const TableCell& want, const TableCell& got, const RoundTrip& r) {
  const std::string& where = r.where;
  EXPECT_SAME(cell_type);
  EXPECT_SAME(flags);
  EXPECT_SAME(merged_value);
  EXPECT_SAME(autofit);
  EXPECT_SAME(border_width);
  EXPECT_SAME(border_height);
  EXPECT_SAME(virtual_edge);
  EXPECT_SAME(rotation);
  // The extended override flags have a group from AC1021 on.
  EXPECT_EQ(got.flags_92, r.version >= CadVersion::AC1021 ? want.flags_92 : 0) << where;
  EXPECT_SAME(override_flags);
  EXPECT_SAME(style);
  ASSERT_EQ(got.contents.size(), want.contents.size()) << where;
  if (want.contents.empty()) return;
  const CellContent& wc = want.contents[0];
  const CellContent& gc = got.contents[0];
  EXPECT_EQ(gc.kind, wc.kind) << where;
  EXPECT_EQ(gc.attributes, wc.attributes) << where;
  if (want.cell_type == 2) {
    EXPECT_SAME(block_scale);
    EXPECT_EQ(gc.block_handle, wc.block_handle) << where;
    return;
  }
  // Texts before AC1021 in binary files come back in the code page; the values are compared apart.
  if (!(r.binary && r.version < CadVersion::AC1021)) {
    EXPECT_EQ(gc.value.text, wc.value.text) << where;
  }
  EXPECT_EQ(gc.value.data_kind, 4u) << where;
}

TEST(DxfWriterTableRoundTrip, OverridesBordersAndCells) {
  const TableEntity table = table_case();
  round_trip_cases<TableEntity>("ACAD_TABLE", {&table}, [](const TableEntity& want, const TableEntity& got,
                                                          const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(block_name);
    EXPECT_SAME(table_style_handle);
    EXPECT_SAME(insertion_point);
    EXPECT_SAME(direction);
    EXPECT_SAME(normal);
    EXPECT_SAME(table_value_flags);
    EXPECT_SAME(data_version);
    EXPECT_SAME(overrides);
    EXPECT_SAME(border_colors);
    EXPECT_SAME(border_line_weights);
    EXPECT_SAME(border_visibilities);
    ASSERT_EQ(got.rows.size(), want.rows.size()) << where;
    ASSERT_EQ(got.columns.size(), want.columns.size()) << where;
    for (std::size_t c = 0; c < want.columns.size(); ++c) EXPECT_SAME(columns[c].width);
    for (std::size_t row = 0; row < want.rows.size(); ++row) {
      EXPECT_SAME(rows[row].height);
      ASSERT_EQ(got.rows[row].cells.size(), want.rows[row].cells.size()) << where;
      for (std::size_t c = 0; c < want.rows[row].cells.size(); ++c)
        expect_same_cell(want.rows[row].cells[c], got.rows[row].cells[c], r);
    }
  });
}

TEST(DxfWriterTableGroups, OverrideBitsCellTextPiecesAndVersions) {
  const TableEntity table = table_case();
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021}) {
    Document d = Document::with_version(version);
    d.add_entity(table);
    const Pairs record = written_record(d, "ACAD_TABLE");
    // Two 64 groups for the title and data rows and the cell style's own; the fill colour of the
    // overrides, then the border colours of bits 3 and 9 both under 63, then the cell style's.
    EXPECT_EQ(values_of(record, 64).size(), 3u) << code_text(version);
    EXPECT_EQ(values_of(record, 63), (std::vector<std::string>{"     8", "     2", "     4", "     6"}));
    EXPECT_EQ(value_of(record, 7), "Notes");
    // From AC1021 the value block carries the text whole.
    if (version == CadVersion::AC1021) {
      EXPECT_EQ(values_of(record, 1).at(1), kLongText);
    }
    // Cell override flags: 177 up to AC1018, 91 and 92 from AC1021.
    EXPECT_EQ(values_of(record, 177).size(), version == CadVersion::AC1018 ? 4u : 0u);
    EXPECT_EQ(values_of(record, 301).size(), version == CadVersion::AC1021 ? 3u : 0u);
    // The block cell writes 144 and 340 and no text.
    EXPECT_EQ(values_of(record, 144), (std::vector<std::string>{"2.0"}));
    EXPECT_EQ(values_of(record, 340), (std::vector<std::string>{"4D"}));
    // A shown top border in the cell's style is written as 1 (groups 285-289 show a border).
    EXPECT_EQ(value_of(record, 289), "1");
  }
  // A text outside a value block: 2 (up to 250 bytes, never inside a character), 2, then 1 with the
  // rest. (A field content whose field is gone writes its text so.)
  {
    TableEntity one({0, 0, 0}, 1, 1);
    one.rows[0].cells[0] = text_cell(kLongText);
    one.rows[0].cells[0].contents[0].kind = 2;
    Document d = Document::with_version(CadVersion::AC1021);
    d.add_entity(one);
    const Pairs record = written_record(d, "ACAD_TABLE");
    const std::vector<std::string> twos = values_of(record, 2);
    ASSERT_EQ(twos.size(), 2u);
    EXPECT_EQ(twos[0].size(), 249u);
    EXPECT_EQ(twos[1].size(), 250u);
    EXPECT_EQ(twos[0] + twos[1] + values_of(record, 1).at(0), kLongText);
    TableEntity short_text({0, 0, 0}, 1, 1);
    short_text.rows[0].cells[0] = text_cell(std::string(250, 'x'));
    Document s = Document::with_version(CadVersion::AC1018);
    s.add_entity(short_text);
    EXPECT_TRUE(values_of(written_record(s, "ACAD_TABLE"), 2).empty());
  }
  // An empty table: 91 = 0, 92 = 0, no height, width or cell; no override groups.
  Document d = Document::with_version(CadVersion::AC1018);
  d.add_entity(TableEntity({0, 0, 0}, 0, 0));
  const Pairs empty = written_record(d, "ACAD_TABLE");
  EXPECT_EQ(value_of(empty, 91), "     0");
  EXPECT_EQ(value_of(empty, 93), "     0");
  EXPECT_FALSE(value_of(empty, 141).has_value());
  EXPECT_FALSE(value_of(empty, 171).has_value());
  EXPECT_FALSE(value_of(empty, 2).has_value());
}

// The table-level groups of each ACAD_TABLE from 93 up to its first row height or cell, as ezdxf's
// tag reader gives them, after its strict reader has opened the file.
constexpr const char* kTableWordsScript = R"(
import sys, ezdxf
from ezdxf.lldxf.tagger import ascii_tags_loader
doc = ezdxf.readfile(sys.argv[1])
assert len(doc.modelspace().query('ACAD_TABLE')) > 0
with open(sys.argv[1], encoding='utf-8', errors='replace') as f:
    tags = list(ascii_tags_loader(f))
inside = False
taking = False
for tag in tags:
    if tag.code == 0:
        if inside: print()
        inside = tag.value == 'ACAD_TABLE'
        taking = False
    elif inside:
        if tag.code == 93: taking = True
        if tag.code in (141, 142, 171): taking = False
        if taking: print(tag.code, tag.value.strip(), end=' ')
)";

// A table read from a file may have a flag for an override block whose values it did not keep: the
// word written is the stored flag; a block the table has gives its own word.
TEST(DxfWriterTableGroups, OverrideWordsFallBackToTheStoredFlags) {
  struct Case {
    const char* what;
    TableEntity table;
    const char* groups;
  };
  std::vector<Case> cases;
  {
    TableEntity t({0, 0, 0}, 1, 1);
    t.stored_override_flags = {1, 1, 1, 1};
    // Bit 0 of each word: title not suppressed, the first border colour ByBlock, line weight
    // ByLayer, the border shown.
    cases.push_back({"flags without blocks", t, "93 1 94 1 95 1 96 1 280 0 64 0 274 -1 284 1"});
  }
  {
    TableEntity t({0, 0, 0}, 1, 1);
    t.stored_override_flags = {1, 0, 1, 0};
    TableOverrides o;
    o.override_flags = 1u << 5;
    o.content_colors = {Color::index(3)};
    t.overrides = o;
    t.border_colors = FlaggedList<Color>{1u << 1, {Color::index(4)}};
    cases.push_back({"blocks and flags", t, "93 32 94 2 95 1 96 0 64 3 65 4 274 -1"});
  }
  {
    TableEntity t({0, 0, 0}, 1, 1);
    cases.push_back({"neither", t, "93 0 94 0 95 0 96 0"});
  }
  Document d = Document::with_version(CadVersion::AC1018);
  for (const Case& c : cases) d.add_entity(c.table);
  const auto run = writer_test::run_ezdxf_script(writer_test::file_bytes(d), kTableWordsScript);
  if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
  ASSERT_EQ(run->status, 0) << run->output;
  std::istringstream lines(run->output);
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << c.what << "\n" << run->output;
    if (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(line, c.groups) << c.what;
  }
}

}  // namespace
}  // namespace zaruziru
