// A drawing read keeps a text style its standard records name: a file whose STYLE table takes the
// place of a new document's standard style (the tables of AC1009 and older files carry no handles)
// leaves none of the records that named it on a handle the drawing lacks, and a file whose table
// holds no style of text gets the standard one back.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/document/table_record_handles.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "../support/dxf_snippets.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;

// Every record of the drawing: the tables, their entries and the block markers, the entities with
// the records inside them, and the objects.
std::set<Handle> records_of(const Document& d) {
  // The table handles go straight into the set, while inner entity handles gather in one vector
  // over the whole loop and are merged after it. An empty entity slot is skipped because handle()
  // is called through the pointer.
  std::set<Handle> out;
  for_each_table_record_handle(d, [&out](Handle h) { out.insert(h); });
  std::vector<Handle> inner;
  for (const EntityPtr& e : d.entities) {
    if (!e) continue;
    out.insert(e->handle());
    collect_inner_entity_handles(*e, inner);
  }
  out.insert(inner.begin(), inner.end());
  for (const auto& [h, object] : d.objects) out.insert(h);
  // A record without a handle would have put the null handle into the set. Taking it out keeps the
  // set to handles that can really be named.
  out.erase(Handle{});
  return out;
}

// The faults of the references that the table entries and objects of a drawing hold, one line each:
// a reference to no record of the drawing, a text style reference to no text style, an object of a
// kind this walk does not know.
class ReferenceWalk {
 public:
  // Building the walk does all the work, so faults() is complete as soon as the constructor
  // returns. records_ has to be filled in the initializer list, because any() looks in it from the
  // first layer on.
  explicit ReferenceWalk(const Document& d) : d_(d), records_(records_of(d)) {
    for (const Layer& e : d.layers) {
      for (Handle h : {e.plot_style_handle, e.linetype_handle, e.material_handle, e.further_handle})
        any("LAYER " + e.name, h);
    }
    for (const LineType& e : d.linetypes)
      for (const LineTypeElement& element : e.elements) style("LTYPE " + e.name, element.style_handle);
    // The text style goes through style(), which is stricter than any(): a dimtxsty that held the
    // handle of a layer would be a record of the drawing and still a fault. The arrow blocks and
    // line types are only asked to name some record.
    for (const DimStyle& e : d.dim_styles) {
      style("DIMSTYLE " + e.name, e.dimtxsty);
      for (Handle h : {e.dimldrblk, e.dimblk, e.dimblk1, e.dimblk2, e.dimltype, e.dimltex1, e.dimltex2})
        any("DIMSTYLE " + e.name, h);
    }
    // Both lists of a block record are checked against the same set, so an entity or an insert
    // that a block lists must also have been reached by records_of.
    for (const BlockRecord& e : d.block_records) {
      any("BLOCK_RECORD " + e.name, e.layout_handle);
      for (Handle h : e.entity_handles) any("BLOCK_RECORD " + e.name, h);
      for (Handle h : e.insert_handles) any("BLOCK_RECORD " + e.name, h);
    }
    for (const Ucs& e : d.ucss)
      for (Handle h : {e.base_ucs_handle, e.xref_block_handle, e.second_ucs_handle}) any("UCS " + e.name, h);
    for (const View& e : d.views)
      for (Handle h : {e.named_ucs_handle, e.base_ucs_handle, e.background_handle, e.live_section_handle,
                       e.visual_style_handle, e.sun_handle, e.xref_block_handle})
        any("VIEW " + e.name, h);
    for (const VPort& e : d.vports)
      for (Handle h : {e.named_ucs_handle, e.base_ucs_handle, e.background_handle, e.visual_style_handle, e.sun_handle,
                       e.xref_block_handle})
        any("VPORT " + e.name, h);
    for (const ViewportEntityHeader& e : d.viewport_entity_headers)
      for (Handle h : {e.viewport_entity_handle, e.previous_header_handle, e.xref_block_handle})
        any("VP_ENT_HDR " + e.name, h);
    for (const auto& [h, object] : d.objects) walk(*object);
  }

  const std::vector<std::string>& faults() const { return faults_; }

 private:
  // Owner, reactors and extension dictionary are checked for every object before its kind is
  // looked at; the chain below then adds the references that one kind alone holds. The two
  // optional handles of a multileader style, and its text style, are followed only where they are
  // set.
  void walk(const CadObject& o) {
    const std::string holder = fmt::format("{} {}", o.dxf_name(), o.handle.to_hex());
    any(holder, o.owner_handle);
    for (Handle h : o.reactors) any(holder, h);
    if (o.xdictionary_handle) any(holder, *o.xdictionary_handle);
    if (const auto* dictionary = o.get_if<Dictionary>()) {
      for (const NamedHandle& entry : dictionary->entries) any(holder, entry.handle);
    } else if (const auto* with_default = o.get_if<DictionaryWithDefault>()) {
      for (const NamedHandle& entry : with_default->entries) any(holder, entry.handle);
      any(holder, with_default->default_entry);
    } else if (const auto* layout = o.get_if<Layout>()) {
      for (Handle h : {layout->block_record, layout->last_active_viewport, layout->named_ucs, layout->base_ucs,
                       layout->plot.shade_plot, layout->plot.plot_view})
        any(holder, h);
      for (Handle h : layout->viewport_handles) any(holder, h);
      for (Handle h : layout->entity_handles) any(holder, h);
    } else if (const auto* mleader = o.get_if<MultiLeaderStyle>()) {
      any(holder, mleader->leader_linetype_handle);
      for (const std::optional<Handle>& h : {mleader->arrowhead_handle, mleader->block_handle})
        if (h) any(holder, *h);
      if (mleader->text_style_handle) style(holder, *mleader->text_style_handle);
    } else if (const auto* table = o.get_if<TableStyle>()) {
      // Each of the three rows holds a text style of its own and a list of borders, so one stale
      // row is reported even if the other two are right. The cell style and the numbered cell
      // styles further down hold text styles as well.
      for (const TableCellStyle* row : {&table->data_cells, &table->header_cells, &table->title_cells}) {
        style(holder, row->text_style_handle);
        for (const TableCellBorder& border : row->borders) any(holder, border.reference);
      }
      any(holder, table->aux_handle);
      if (table->cell_style) style(holder, table->cell_style->text_style);
      for (const NumberedCellStyle& numbered : table->cell_styles) style(holder, numbered.style.text_style);
    } else if (!o.get_if<MLineStyle>() && !o.get_if<PlaceHolder>() && !o.get_if<DictionaryVar>()) {
      // The three kinds tested just above add nothing to the common references. Any other kind is
      // a fault in itself, so a drawing with a new kind of object fails until a branch for it is
      // added to this chain, instead of passing unchecked.
      faults_.push_back(holder + ": a kind whose references are not walked");
    }
  }

  // A null handle means that nothing is referred to and is no fault.
  void any(const std::string& holder, Handle h) {
    if (!h.is_null() && !records_.contains(h)) faults_.push_back(fmt::format("{}: {} names no record", holder, h.to_hex()));
  }
  // The lookup is in the text style table alone and by handle, so a style without a name, as shape
  // files have, counts as found.
  void style(const std::string& holder, Handle h) {
    if (!h.is_null() && !d_.text_styles.get_by_handle(h))
      faults_.push_back(fmt::format("{}: {} names no text style", holder, h.to_hex()));
  }

  // Held by reference, so the document has to outlive the walk. The fault lines are strings of
  // their own.
  const Document& d_;
  std::set<Handle> records_;
  std::vector<std::string> faults_;
};

TEST(StandardTextStyle, EveryReferenceOfTheTablesAndObjectsOfAnOldDrawingNamesARecord) {
  // Counts the drawings really walked. Files that do not read and those of AC1012 or newer are
  // passed over without a failure, so the floor of 20 at the end is what stops the test from
  // passing on an empty or misplaced set of files.
  std::size_t drawings = 0;
  for (const auto& path : test_support::all_dxf_files()) {
    auto read = read_dxf_file(path);
    if (!read || read->document.version >= CadVersion::AC1012) continue;
    ++drawings;
    SCOPED_TRACE(path.string());
    const ReferenceWalk walk(read->document);
    // One failure for each fault, so a single run lists all of them under the path that the trace
    // names.
    for (const std::string& fault : walk.faults()) ADD_FAILURE() << fault;
  }
  EXPECT_GE(drawings, 20u);
}

// What the standard records of a read name, and the styles the drawing holds.
struct Case {
  // Serves as the printed parameter and, with its blanks replaced, as the name of the test.
  const char* what;
  // An empty string means that the file has no STYLE table at all. A table without entries is
  // still text, from TABLE to ENDTAB, and so a different case.
  std::string tables;
  const char* current_style;
  // The names expected in table order, with "" for a style without a name.
  std::vector<std::string> styles;
  // The style that the dimension, multileader and table styles must all point to after the read.
  const char* named;
};

// GoogleTest finds this by its name and uses it to print the parameter in place of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// With no entries this yields a table whose 70 is 0, closed at once by ENDTAB.
std::string style_table(const std::vector<test_support::PairList>& entries) {
  std::string out = dxf_text(test_support::PairList{{0, "TABLE"}, {2, "STYLE"}, {70, std::to_string(entries.size())}});
  for (const auto& entry : entries) out += dxf_text({{0, "STYLE"}}) + dxf_text(entry);
  return out + dxf_text({{0, "ENDTAB"}});
}

class StandardRecordsName : public ::testing::TestWithParam<Case> {};

TEST_P(StandardRecordsName, TheStyleThatTakesThePlaceOfTheStandardOne) {
  const Case& c = GetParam();
  // Where the file has a STYLE table, a LINE of the file holds the handle of the new document's
  // standard style.
  const bool style_table_read = !c.tables.empty();
  const std::string file = dxf_text({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$TEXTSTYLE"},
                                     {7, c.current_style}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}}) +
                           c.tables + dxf_text({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}}) +
                           (style_table_read ? dxf_text({{5, "14"}}) : std::string()) +
                           dxf_text({{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDSEC"}, {0, "EOF"}});
  auto read = read_dxf_bytes(file);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  const Document& d = read->document;
  std::vector<std::string> styles;
  for (const TextStyle& s : d.text_styles) styles.push_back(s.name);
  // Compares order as well as names: in the shape file case the standard style that is given back
  // has to stand after the file's own entry.
  EXPECT_EQ(styles, c.styles);
  const TextStyle* named = d.text_styles.get(c.named);
  ASSERT_NE(named, nullptr);
  // Only the last case writes a 5 into its style. In the other cases with entries the file gives
  // the style no handle, so one must have been assigned during the read.
  ASSERT_FALSE(named->handle.is_null());
  // With 14 held by the LINE, a reference left on that handle would name a record after all, and
  // any() would let it pass. The comparisons with named->handle and the style() checks catch it
  // only if the chosen style has not been given 14 itself.
  if (style_table_read) EXPECT_NE(named->handle, Handle{0x14});
  EXPECT_EQ(d.dim_styles.get("Standard")->dimtxsty, named->handle);
  // The loop would pass on a drawing without such objects; the count makes sure that two of them
  // were compared.
  std::size_t standard_objects = 0;
  for (const auto& [h, object] : d.objects) {
    if (const auto* mleader = object->get_if<MultiLeaderStyle>()) {
      EXPECT_EQ(mleader->text_style_handle, named->handle);
      ++standard_objects;
    } else if (const auto* table = object->get_if<TableStyle>()) {
      for (const TableCellStyle* row : {&table->data_cells, &table->header_cells, &table->title_cells})
        EXPECT_EQ(row->text_style_handle, named->handle);
      ++standard_objects;
    }
  }
  EXPECT_EQ(standard_objects, 2u);
  const ReferenceWalk walk(d);
  EXPECT_TRUE(walk.faults().empty()) << fmt::format("{}", fmt::join(walk.faults(), "\n"));
}

// The cases show the order of choice. A style called STANDARD wins even when ROMANS is current;
// without one the current style is taken, as with ISO; and where $TEXTSTYLE names no entry, as
// MISSING does, the first style that is no shape file is used, so the nameless entry with a 70 of
// 1 is passed over for ROMANS. Where there is no style of text at all, Standard is there to be
// named.
INSTANTIATE_TEST_SUITE_P(
    Tables, StandardRecordsName,
    ::testing::Values(
        Case{"no STYLE table", "", "STANDARD", {"Standard"}, "Standard"},
        Case{"an empty STYLE table", style_table({}), "STANDARD", {"Standard"}, "Standard"},
        Case{"a shape file only", style_table({{{2, ""}, {70, "1"}, {3, "ltypeshp.shx"}}}), "STANDARD",
             {"", "Standard"}, "Standard"},
        Case{"STANDARD without a handle", style_table({{{2, "ROMANS"}}, {{2, "STANDARD"}, {3, "txt"}}}), "ROMANS",
             {"ROMANS", "STANDARD"}, "STANDARD"},
        Case{"the current style", style_table({{{2, "ROMANS"}}, {{2, "ISO"}}}), "ISO", {"ROMANS", "ISO"}, "ISO"},
        Case{"the first style of text", style_table({{{2, ""}, {70, "1"}, {3, "shape.shx"}}, {{2, "ROMANS"}}}),
             "MISSING", {"", "ROMANS"}, "ROMANS"},
        Case{"STANDARD with a handle of its own", style_table({{{2, "STANDARD"}, {5, "2A0"}}}), "STANDARD",
             {"STANDARD"}, "STANDARD"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // GoogleTest allows only letters, digits and underscores here, so "no STYLE table" becomes
      // no_STYLE_table. Two cases must still differ after this, since names have to be unique. The
      // cast is needed because std::isalnum is undefined for negative values.
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

}  // namespace
}  // namespace zaruziru
