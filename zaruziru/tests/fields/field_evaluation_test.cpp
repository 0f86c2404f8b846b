/*
 * Checks how field codes in a drawing turn into text: variables and dates, composite texts, object
 * properties, table formulas and DIESEL macros. The cases store field records in a Document and
 * evaluate them by handle, or call the formula, DIESEL and formatting functions directly. An empty
 * optional means that there is no value, which differs from an empty string. Clock, login and
 * system variables come from a fixed provider, so results do not depend on the machine. Limits on
 * cycles, nesting and text growth are tested as well, since a drawing's content drives the
 * recursion.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/document/document.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/fields/diesel.hpp"
#include "zaruziru/fields/field_codes.hpp"
#include "zaruziru/fields/field_evaluation.hpp"
#include "zaruziru/fields/field_format.hpp"
#include "zaruziru/fields/table_formula.hpp"

namespace zaruziru {
namespace {

// 7 March 2024, 06:00:00 UTC, a Thursday.
constexpr double kMorning = 2460376.75;

// Replaces the machine's clock and user with constants, so expected texts can be written out in
// full.
class FixedProvider : public FieldValueProvider {
 public:
  double current_julian_date() const override { return kMorning; }
  std::optional<std::string> login_name() const override { return "surveyor"; }
  // Offers a value for whatever name is asked, so a code path that passed environment variables on
  // would be noticed in a test.
  std::optional<std::string> environment_variable(std::string_view) const override { return "secret"; }
  std::optional<std::string> system_variable(std::string_view name) const override {
    // One known name is enough to tell a provider answer from an unknown variable, which has no
    // value.
    if (name == "known") return "42";
    return std::nullopt;
  }
};

const FixedProvider kProvider;

FieldRecord& add_field(Document& doc, std::uint64_t handle, std::string evaluator, std::string code,
                       std::uint64_t owner = 0) {
  FieldRecord r;
  r.handle = Handle{handle};
  r.owner = Handle{owner};
  r.evaluator_id = std::move(evaluator);
  r.field_code = std::move(code);
  // Returns the record stored in the document, not the local copy, so a caller can still fill in
  // more members. Adding under a handle already in use replaces the earlier record.
  return doc.fields[r.handle] = r;
}

std::optional<std::string> eval(const Document& doc, std::uint64_t handle, std::uint64_t context = 0) {
  // A context of 0 stands for no surrounding entity; table formulas need a real one to know which
  // table their cells belong to.
  return evaluate_field_by_handle(doc, Handle{handle}, Handle{context}, kProvider);
}

TEST(FieldDates, JulianDatesAndPictures) {
  // Julian days begin at noon, so the fraction .75 is 18 hours past noon, 06:00 the next morning,
  // and .5 is midnight.
  EXPECT_EQ(julian_to_date_time(kMorning), (DateTimeParts{2024, 3, 7, 6, 0, 0}));
  // Zero and negative dates share one fallback, the first of January of year 0, instead of
  // counting back before it.
  EXPECT_EQ(julian_to_date_time(0.0), (DateTimeParts{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(julian_to_date_time(-5.0), (DateTimeParts{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(julian_to_date_time(2440587.5), (DateTimeParts{1970, 1, 1, 0, 0, 0}));
  const DateTimeParts p{2024, 3, 7, 6, 5, 9};
  EXPECT_EQ(format_field_date(p, "yyyy/MM/dd"), "2024/03/07");
  EXPECT_EQ(format_field_date(p, "yyyy-MM-dd yy"), "2024-03-07 24");
  // The picture is consumed two letters at a time for months: MM gives 03 and the M left over is
  // copied as it stands. Lower-case mm means minutes, as the next check shows.
  EXPECT_EQ(format_field_date(p, "MMM"), "03M");
  EXPECT_EQ(format_field_date(p, "HH:mm:ss"), "06:05:09");
}

TEST(FieldVariables, DatesNamesAndProperties) {
  Document doc;
  doc.header.tdupdate = kMorning;
  add_field(doc, 0x100, "AcVar", "\\AcVar SaveDate \\f \"dd.MM.yyyy HH:mm\"");
  // The extra spaces round the name are ignored. No creation date is set in this document, so the
  // default yyyy/MM/dd picture shows the fallback for day zero.
  add_field(doc, 0x101, "AcVar", "\\AcVar   CreateDate  ");
  add_field(doc, 0x102, "AcVar", "\\AcVar Title");
  add_field(doc, 0x103, "AcVar", "\\AcVar title");
  add_field(doc, 0x104, "AcVar", "\\AcVar Filename");
  add_field(doc, 0x105, "AcVar", "\\AcVar LastSavedBy");
  add_field(doc, 0x106, "AcVar", "\\AcVar Login");
  // The evaluator id is compared with its case, so this otherwise valid code has no value.
  add_field(doc, 0x107, "acvar", "\\AcVar Login");
  add_field(doc, 0x108, "AcVar", "\\AcVar Date");
  EXPECT_EQ(eval(doc, 0x100), "07.03.2024 06:00");
  EXPECT_EQ(eval(doc, 0x101), "0000/01/01");
  // A title of blanks alone counts as missing and gives no value, not an empty text.
  doc.summary_info.title = "   ";
  EXPECT_EQ(eval(doc, 0x102), std::nullopt);
  // Custom properties are found regardless of case, and their value is trimmed.
  doc.summary_info.custom_properties = {{"TITLE", " custom "}};
  EXPECT_EQ(eval(doc, 0x103), "custom");
  EXPECT_EQ(eval(doc, 0x104), std::nullopt);
  // The name is what follows the last separator, and both the backslash and the slash count as
  // one, whatever platform the test runs on.
  doc.source_path = "C:\\drawings\\plan.dwg";
  EXPECT_EQ(eval(doc, 0x104), "plan.dwg");
  doc.source_path = "/data/x.dxf";
  EXPECT_EQ(eval(doc, 0x104), "x.dxf");
  doc.header.lastsavedby = "surveyor";
  EXPECT_EQ(eval(doc, 0x105), "surveyor");
  EXPECT_EQ(eval(doc, 0x106), "surveyor");
  EXPECT_EQ(eval(doc, 0x107), std::nullopt);
  EXPECT_EQ(eval(doc, 0x108), "2024/03/07");
}

TEST(CompositeFields, ChildrenCountInAscendingHandleOrder) {
  Document doc;
  add_field(doc, 0x100, "_text", "Width %<\\_FldIdx 1>% mm");
  add_field(doc, 0x120, "AcDiesel", "\\AcDiesel 7", 0x100);
  // Added after 0x120 on purpose: children are numbered by handle, not by insertion, so index 0 is
  // this one and index 1 is 0x120 with the value 7.
  add_field(doc, 0x110, "AcDiesel", "\\AcDiesel 3", 0x100);
  EXPECT_EQ(eval(doc, 0x100), "Width 7 mm");
  // This field owns no children, so index 0 points nowhere, and one unresolved placeholder leaves
  // the whole text without a value.
  add_field(doc, 0x101, "_text", "%<\\_FldIdx 0>%");
  EXPECT_EQ(eval(doc, 0x101), std::nullopt);
}

TEST(CompositeFields, MalformedCodes) {
  Document doc;
  add_field(doc, 0x110, "AcDiesel", "x", 0x100);
  struct Row {
    const char* code;
    std::optional<std::string> expected;
  };
  // An unclosed marker is ordinary text, while a closed one must hold a valid child index. A
  // trailing space, the object index in place of the field index, or index 1 with a single child
  // gives no value; a leading plus sign is accepted.
  const Row rows[] = {
      {"plain text", "plain text"},
      {"open %< but never closed", "open %< but never closed"},
      {"", ""},
      {"%<\\_FldIdx 0 >%", std::nullopt},
      {"%<\\_ObjIdx 0>%", std::nullopt},
      {"%<\\_FldIdx +0>%!", "x!"},
      {"%<\\_FldIdx 1>%", std::nullopt},
  };
  for (const auto& r : rows) {
    add_field(doc, 0x100, "_text", r.code);
    EXPECT_EQ(eval(doc, 0x100), r.expected) << r.code;
  }
}

// Mended: a composite field that reaches itself through its children has no value.
TEST(CompositeFields, ACycleHasNoValue) {
  Document doc;
  // Each field is owned by the other, so each is child 0 of the other, and following the index
  // would go round for ever.
  add_field(doc, 0x100, "_text", "%<\\_FldIdx 0>%", 0x101);
  add_field(doc, 0x101, "_text", "%<\\_FldIdx 0>%", 0x100);
  EXPECT_EQ(eval(doc, 0x100), std::nullopt);
}

// Mended: fields that double their text at every level stop at the length limit.
TEST(CompositeFields, GrowthStopsAtTheLengthLimit) {
  Document doc;
  std::uint64_t h = 0x200;
  // Field 0x200 holds 1000 letters and each later one repeats its child twice, so 0x206 holds 1000
  // * 2^6 = 64000. The next would need 128000, which is past the limit, and that failure passes up
  // to the top field.
  add_field(doc, h, "AcDiesel", std::string(1000, 'x'), h + 1);
  for (int level = 0; level < 12; ++level, ++h)
    add_field(doc, h + 1, "_text", "%<\\_FldIdx 0>%%<\\_FldIdx 0>%", h + 2);
  EXPECT_EQ(eval(doc, 0x206), std::string(64000, 'x'));
  EXPECT_EQ(eval(doc, 0x207), std::nullopt);
  EXPECT_EQ(eval(doc, h), std::nullopt);
}

TEST(ObjectPropertyFields, FormatsOfProperties) {
  Document doc;
  Handle arc = *doc.add_entity(Arc(Vector3{}, 2.5, 0.0, 1.0));
  Handle circle = *doc.add_entity(Circle(Vector3{1, 2, 3}, 1.0));
  // Runs from 270 to 90 degrees, so the end is smaller than the start and the arc passes through
  // 0. Its sweep is 180 degrees, and with radius 1 the length is π.
  Handle sweep = *doc.add_entity(Arc(Vector3{}, 1.0, 3 * std::numbers::pi / 2, std::numbers::pi / 2));
  struct Row {
    Handle object;
    const char* code;
    std::optional<std::string> expected;
  };
  // Without a format a number gets four decimals. pr sets the decimals, zs8 drops trailing zeros
  // so 2.50 becomes 2.5, and ps puts text before and after. A property the object lacks, an index
  // past its handles, or a handle with no entity gives no value.
  const Row rows[] = {
      {arc, "%<\\_ObjId %<\\_ObjIdx 0>%>%).Radius \\f \"%lu2%pr2%zs8\"", "2.5"},
      {arc, "%<\\_ObjIdx 0>%).Radius \\f \"%pr2\"", "2.50"},
      {arc, "%<\\_ObjIdx 0>%).Radius", "2.5000"},
      {circle, "%<\\_ObjIdx 0>%).Center \\f \"%pr1%ps[X=,mm]\"", "X=1.0mm"},
      {circle, "%<\\_ObjIdx 0>%).Center \\f \"%pr0\"", "1,2"},
      {sweep, "%<\\_ObjIdx 0>%).Length", "3.1416"},
      {arc, "%<\\_ObjIdx 0>%).Area", std::nullopt},
      {arc, "%<\\_ObjIdx 1>%).Radius", std::nullopt},
      {Handle{22}, "%<\\_ObjIdx 0>%).Radius", std::nullopt},
  };
  for (const auto& r : rows) {
    FieldRecord& f = add_field(doc, 0x900, "AcObjProp.16.2", r.code);
    // The object index in the code counts into this list, so with one handle 0 is the sole valid
    // index.
    f.object_handles = {r.object};
    EXPECT_EQ(eval(doc, 0x900), r.expected) << r.code;
  }
}

TEST(FieldFormats, FixedAndNumberTexts) {
  // The last argument drops trailing zeros, and the point with them if nothing is left after it.
  // It must not touch zeros before the point, so 100 stays 100.
  EXPECT_EQ(format_fixed(12.5, 3, true), "12.5");
  EXPECT_EQ(format_fixed(3.0, 3, true), "3");
  EXPECT_EQ(format_fixed(100.0, 0, true), "100");
  // 0.125 is exact in binary and lies halfway between 0.12 and 0.13; the tie goes to the even
  // digit.
  EXPECT_EQ(format_fixed(0.125, 2, false), "0.12");
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::quiet_NaN(), 2, false), "NaN");
  EXPECT_EQ(format_fixed(-std::numeric_limits<double>::infinity(), 2, false), "-inf");
  EXPECT_EQ(format_number_text(3.0), "3");
  EXPECT_EQ(format_number_text(-12.0), "-12");
  EXPECT_EQ(format_number_text(-0.0), "0");
  EXPECT_EQ(format_number_text(2.5), "2.5");
  // Uses the fewest digits that read back as the same double, which is why 0.1 + 0.2 shows its
  // last digit. Whole numbers print without a point or exponent, and negative zero loses its sign.
  EXPECT_EQ(format_number_text(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(format_number_text(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(format_number_text(1e15), "1000000000000000");
  EXPECT_EQ(format_number_text(std::numeric_limits<double>::infinity()), "inf");
}

TEST(FieldCodes, Pieces) {
  EXPECT_EQ(formula_text("\\AcExpr (Sum(A1:A3))"), "Sum(A1:A3)");
  // Cuts from the first opening to the last closing parenthesis without pairing them, so two
  // groups side by side yield an unbalanced text that the formula parser then turns down.
  EXPECT_EQ(formula_text("\\AcExpr (A1)+(A2)"), "A1)+(A2");
  EXPECT_EQ(diesel_text("\\AcDiesel  $(+,1,2) "), "$(+,1,2)");
  EXPECT_EQ(parse_u64("+12"), 12u);
  EXPECT_FALSE(parse_u64("-1").has_value());
  EXPECT_FALSE(parse_u64("+").has_value());
  // This is 2^64, one more than the largest 64-bit value; it is refused and does not wrap to 0.
  EXPECT_FALSE(parse_u64("18446744073709551616").has_value());
  EXPECT_EQ(text_between("a<x>b", "<", ">"), "x");
  EXPECT_FALSE(text_between("a<x", "<", ">").has_value());
}

TEST(EntityFields, OwnerChainReachesTheEntity) {
  Document doc;
  Handle mtext = *doc.add_entity(MText());
  Dictionary xdict;
  xdict.handle = Handle{0x300};
  xdict.owner_handle = mtext;
  doc.insert_object(xdict);
  Dictionary inner;
  inner.handle = Handle{0x301};
  inner.owner_handle = Handle{0x300};
  doc.insert_object(inner);
  add_field(doc, 0x302, "_text", "%<\\_FldIdx 0>%", 0x301);
  add_field(doc, 0x303, "AcDiesel", "\\AcDiesel $(upper,ok)", 0x302);
  // The search goes from a field up through its owners: 0x302 to 0x301 to 0x300 to the text. The
  // value found is the composite text with its child's result put in.
  EXPECT_EQ(evaluate_entity_field(doc, mtext, kProvider), "OK");
  EXPECT_EQ(evaluate_entity_field(doc, Handle{0x999}, kProvider), std::nullopt);

  // A chain longer than 12 steps reaches nothing.
  Document deep;
  Handle target = *deep.add_entity(MText());
  Handle owner = target;
  // Each dictionary is owned by the one before it, so the field added below is 13 steps from the
  // text: 12 dictionaries and then the text itself.
  for (std::uint64_t i = 0; i < 12; ++i) {
    Dictionary d;
    d.handle = Handle{0x500 + i};
    d.owner_handle = owner;
    deep.insert_object(d);
    owner = d.handle;
  }
  add_field(deep, 0x600, "_text", "x", owner.value);
  EXPECT_EQ(evaluate_entity_field(deep, target, kProvider), std::nullopt);
}

// --- Table formulas ----------------------------------------------------------------------------

TableCell number_cell(double v) {
  TableCell c;
  CellContent content;
  // Kind 2 goes with the number member, and kind 4 in text_cell with the text member; kind and
  // member have to be set together.
  content.value.data_kind = 2;
  content.value.number = v;
  c.contents.push_back(content);
  return c;
}

TableCell text_cell(std::string text) {
  TableCell c;
  CellContent content;
  content.value.data_kind = 4;
  content.value.text = std::move(text);
  c.contents.push_back(content);
  return c;
}

// The document is returned by value and the table's handle through the pointer, because the handle
// exists only once add_entity has assigned it.
Document table_document(std::vector<std::vector<TableCell>> cells, Handle* table_handle) {
  Document doc;
  TableEntity table;
  for (auto& row : cells) {
    TableRow r;
    r.cells = std::move(row);
    table.rows.push_back(std::move(r));
  }
  *table_handle = *doc.add_entity(table);
  return doc;
}

TEST(TableFormulas, CasesOverOneTable) {
  Handle t;
  Document doc = table_document({{number_cell(1), number_cell(10), number_cell(4)},
                                 {number_cell(2), number_cell(0), number_cell(5)},
                                 {number_cell(3), text_cell(" 3.5 "), TableCell{}}},
                                &t);
  struct Row {
    const char* formula;
    std::optional<std::string> expected;
  };
  // A text cell that reads as a number counts, so 1 + 2 + 3.5 = 6.5, but an empty cell in a range
  // leaves the formula without a value. Division by zero returns the dividend, 10. A missing
  // closing parenthesis at the end is tolerated, a surplus one is not, and a space between
  // function name and parenthesis is refused.
  const Row rows[] = {
      {"Sum(A1:A3)", "6"},
      {"sum(a1:a3)", "6"},
      {"SUM(A1:A2, B3)", "6.5"},
      {"Sum (A1:A3)", std::nullopt},
      {"B1/B2", "10"},
      {"Count(A1:C2)", "6"},
      {"Count(A1:C3)", std::nullopt},
      {"(Sum(A1:A2))+(Sum(B1:B2))", "13"},
      {"A9", std::nullopt},
      {"A1 x", std::nullopt},
      {"(A1+A2", "3"},
      {"A1)", std::nullopt},
      {"1/3", "0.3333333333333333"},
      {"-A1*2.5", "-2.5"},
      {"Average(A1:A3)", "2"},
      {"Max(A1:C2)", "10"},
      {"Product(A1:A3)", "6"},
      {"Median(A1:A3)", std::nullopt},
      {"1..2", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(evaluate_table_formula(doc, r.formula, t), r.expected) << r.formula;
}

TEST(TableFormulas, ThroughTheFieldCode) {
  Handle t;
  Document doc = table_document({{number_cell(1)}, {number_cell(2)}}, &t);
  add_field(doc, 0x900, "AcExpr", "\\AcExpr (Sum(A1:A2))");
  // The context handle names the table, so A1:A2 is read from its cells, 1 + 2 = 3.
  EXPECT_EQ(eval(doc, 0x900, t.value), "3");
  add_field(doc, 0x901, "AcExpr", "\\AcExpr (A1)+(A2)");
  EXPECT_EQ(eval(doc, 0x901, t.value), std::nullopt);
}

TEST(TableFormulas, TwoTablesAndAnOutsideText) {
  Handle t;
  Document doc = table_document({{number_cell(1)}}, &t);
  (void)doc.add_entity(TableEntity());
  Handle mtext = *doc.add_entity(MText());
  // The text lies in neither of the two tables, so A1 names no definite cell. Passing a table's
  // own handle settles it.
  EXPECT_EQ(evaluate_table_formula(doc, "A1", mtext), std::nullopt);
  EXPECT_EQ(evaluate_table_formula(doc, "A1", t), "1");
}

// Mended: formula nesting beyond a fixed depth gives no value instead of exhausting the stack.
TEST(TableFormulas, DeepNestingHasNoValue) {
  Handle t;
  Document doc = table_document({{number_cell(1)}}, &t);
  // Ten levels are well within the limit. Parentheses and leading minus signs both nest, so both
  // have to be held back.
  EXPECT_EQ(evaluate_table_formula(doc, std::string(10, '(') + "A1" + std::string(10, ')'), t), "1");
  EXPECT_EQ(evaluate_table_formula(doc, std::string(100000, '('), t), std::nullopt);
  EXPECT_EQ(evaluate_table_formula(doc, std::string(100000, '-') + "1", t), std::nullopt);
}

TEST(TableFormulas, CellReferences) {
  std::size_t pos = 0;
  auto ref = parse_cell_reference("AB7+", pos);
  ASSERT_TRUE(ref.has_value());
  // Letters count in base 26 from A = 1, so AB is 1 * 26 + 2 = 28, or 27 counted from zero; row 7
  // becomes 6 in the same way. The position stops on the plus sign.
  EXPECT_EQ(ref->column, 27u);
  EXPECT_EQ(ref->row, 6u);
  EXPECT_EQ(pos, 3u);
  pos = 0;
  // Rows start at 1, so A0 is no cell. A failed parse leaves the position where it was, and the
  // caller can try another reading from there.
  EXPECT_FALSE(parse_cell_reference("A0", pos).has_value());
  EXPECT_EQ(pos, 0u);
  EXPECT_FALSE(parse_cell_reference("12", pos).has_value());
}

// --- DIESEL ------------------------------------------------------------------------------------

TEST(Diesel, Examples) {
  Document doc;
  doc.header.tdcreate = kMorning;
  struct Row {
    const char* text;
    std::optional<std::string> expected;
  };
  // An unknown function joins its arguments. An if without an else part gives an empty text when
  // false, but an if without any branch has no value. substr counts from 1 and takes 0 as 1,
  // strlen counts characters and not bytes, and fix cuts toward zero. An unquoted comma ends the
  // argument even after a backslash, which is why the edtime picture stops at the weekday. time
  // gives seconds since 1970: 19789.25 days * 86400 = 1709791200.
  const Row rows[] = {
      {"no calls $ here", "no calls $ here"},
      {"$(+,1,$(*,2,3))", "7"},
      {"$(+,1,2", "3"},
      {"$(UPPER,abc)", "ABC"},
      {"$(unknown,a,b)", "ab"},
      {"$(unknown)", ""},
      {"$(if,0,yes)", ""},
      {"$(if,1)", std::nullopt},
      {"$(if,abc,yes,no)", "yes"},
      {"$(if,0,yes,no)", "no"},
      {"$(index,1,$(upper,a,b,c))", ""},
      {"$(index,1,\"$(eval,a$(unknown,\\,)b$(unknown,\\,)c)\")", ""},
      {"$(nth,5,a,b)", ""},
      {"$(nth,1,a,b)", "b"},
      {"$(eq,\"x\",x)", "1"},
      {"$(/,10,0)", "10"},
      {"$(+)", "0"},
      {"$(and)", "-1"},
      {"$(or,1,2)", "3"},
      {"$(xor,3,1)", "2"},
      {"$(fix,-2.7)", "-2"},
      {"$(rtos,2.5,2,2)", "2.50"},
      {"$(rtos,2.5)", "2.5000"},
      {"$(angtos,3.141592653589793,0,1)", "180.0"},
      {"$(angtos,3.141592653589793,3,2)", "3.14r"},
      {"$(substr,abcdef,2,3)", "bcd"},
      {"$(substr,abcdef,0,2)", "ab"},
      {"$(substr,abcdef,10)", ""},
      {"$(strlen,straße)", "6"},
      {"$(strfill,ab,3)", "ababab"},
      {"$(strfill,ab,0)", ""},
      {"$(edtime,2460376.75,DDDD\\, DD MON YYYY H:MM am/pm)", "Thursday\\"},
      {"$(getvar,cdate)", "20240307.060000"},
      {"$(getvar,*DATE)", "2460376.750000"},
      {"$(getvar,TDCREATE)", "2460376.750000"},
      {"$(getvar,clayer)", std::nullopt},
      {"$(getvar,known)", "42"},
      {"$(getvar,loginname)", "surveyor"},
      {"$(=,1,1.0)", "1"},
      {"$(!=,1,2)", "1"},
      {"$(>=,1,2)", "0"},
      {"$(time)", "1709791200"},
      {"$(-,10,1,2)", "7"},
  };
  for (const auto& r : rows) EXPECT_EQ(evaluate_diesel(doc, r.text, kProvider), r.expected) << r.text;
}

TEST(Diesel, IndexSplitsAnEvaluatedList) {
  Document doc;
  // The list comes from a nested call whose result holds commas.
  EXPECT_EQ(evaluate_diesel(doc, "$(index,1,$(eval,$(upper,a)))", kProvider), "");
  // Unquoted commas separate arguments before index sees them, so its list here is just a, and
  // item 0 is a itself.
  EXPECT_EQ(evaluate_diesel(doc, "$(index,0,a,b,c)", kProvider), "a");
}

TEST(Diesel, EdtimePicture) {
  // M, MO, MON and MONTH write the month in growing length, and MM the minutes.
  EXPECT_EQ(diesel_edtime(kMorning, "DDDD, DD MON YYYY H:MM am/pm"), "Thursday, 07 Mar 2024 6:00 am");
  EXPECT_EQ(diesel_edtime(kMorning, "MONTH M/D/YY HH:SS AM/PM"), "March 3/7/24 06:00 AM");
  // Half a day later it is 18:00. A picture with an am/pm or a/p mark uses the 12-hour clock and
  // gives 06; the same HH without a mark gives 18.
  EXPECT_EQ(diesel_edtime(kMorning + 0.5, "HH a/p DDD MO"), "06 p Thu 03");
  EXPECT_EQ(diesel_edtime(kMorning + 0.5, "HH"), "18");
  EXPECT_EQ(diesel_edtime(0.0, "YYYY-MO-DD DDDD"), "0000-01-01 Monday");
}

// Mended: getenv never shows the viewer's environment; the field keeps its stored text.
TEST(Diesel, GetenvGivesNoValue) {
  Document doc;
  // The test provider has an answer for this name, so the missing value comes from getenv itself
  // and not from an unset variable.
  EXPECT_EQ(evaluate_diesel(doc, "$(getenv,HOME)", kProvider), std::nullopt);
  EXPECT_FALSE(SystemFieldValueProvider::instance().environment_variable("PATH").has_value());
}

// Mended: nesting and growth driven by the drawing stop at fixed limits.
TEST(Diesel, NestingAndGrowthLimits) {
  Document doc;
  std::string nested = "1";
  // A sum of one argument is that argument, so the result would be 1 at any depth. The missing
  // value for 200 levels therefore comes from the nesting limit alone.
  for (int i = 0; i < 10; ++i) nested = "$(+," + nested + ")";
  EXPECT_EQ(evaluate_diesel(doc, nested, kProvider), "1");
  std::string deep = "1";
  for (int i = 0; i < 200; ++i) deep = "$(+," + deep + ")";
  EXPECT_EQ(evaluate_diesel(doc, deep, kProvider), std::nullopt);
  EXPECT_EQ(evaluate_diesel(doc, "$(strfill,abc,1000000000000)", kProvider), std::nullopt);
  // The inner call alone makes 8 * 8000 = 64000 characters, and the outer one would make 512
  // million, so growth has to be checked across nested calls too.
  EXPECT_EQ(evaluate_diesel(doc, "$(strfill,$(strfill,abcdefgh,8000),8000)", kProvider), std::nullopt);
  // eval of a text that calls eval of itself would never end.
  EXPECT_EQ(evaluate_diesel(doc, std::string(40, '$') + "(eval,x)", kProvider), std::string(39, '$') + "x");
}

TEST(Diesel, ArgumentReaders) {
  // Unreadable text and an index past the end read as 0, so a missing argument is not an error.
  // Blanks round a number are skipped and one sign is allowed, but a doubled sign, a lone minus or
  // a whole number too large for 64 bits also gives 0.
  const std::vector<std::string> args = {" 2.5 ", "+3", "-4", "abc", "1e400", "INF", "99999999999999999999", "+-4", "-"};
  EXPECT_EQ(diesel_arg_real(args, 0), 2.5);
  EXPECT_EQ(diesel_arg_real(args, 3), 0.0);
  EXPECT_EQ(diesel_arg_real(args, 9), 0.0);
  EXPECT_TRUE(std::isinf(diesel_arg_real(args, 5)));
  EXPECT_EQ(diesel_arg_integer(args, 1), 3);
  EXPECT_EQ(diesel_arg_integer(args, 2), -4);
  EXPECT_EQ(diesel_arg_integer(args, 6), 0);
  EXPECT_EQ(diesel_arg_integer(args, 7), 0);
  EXPECT_EQ(diesel_arg_integer(args, 8), 0);
  EXPECT_EQ(parse_u64("+7"), 7u);
  EXPECT_FALSE(parse_u64("-7").has_value());
  EXPECT_FALSE(parse_u64("+").has_value());
}

}  // namespace
}  // namespace zaruziru
