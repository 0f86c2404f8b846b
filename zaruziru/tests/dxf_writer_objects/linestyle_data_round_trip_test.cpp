// Linestyle objects that hold only their typed record (as a DWG read gives them) are written from
// it and read back to the same record, in both forms; objects read from DXF keep their fields and
// their extended data through repeated saves, and ezdxf finds them under their subclass markers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../support/dxf_snippets.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/linestyle_records.hpp"

namespace zaruziru {
namespace {

using objects_test::kRoot;

// The two strokes fill different fields: the dash sets flag_295, real_44 and int_94, the gap sets
// real_45 and int_95. Each one therefore also carries defaults where the other has values, and
// swapping the strokes changes the record.
LSStrokePattern linestyle_pattern() {
  LSStrokePattern p;
  p.flag_290 = true;
  p.int_92 = 4;
  p.real_41 = 2.5;
  p.real_42 = -0.75;
  p.byte_281 = 3;
  LSStroke dash;
  dash.is_dash = true;
  dash.flag_295 = true;
  dash.length = 1.25;
  dash.real_44 = 0.5;
  dash.int_94 = 7;
  LSStroke gap;
  gap.length = 0.25;
  gap.real_45 = 9.0;
  gap.int_95 = -2;
  p.strokes = {dash, gap};
  return p;
}

// Puts the fields shared by the components around one kind. Callers pass a concrete kind such as
// LSSymbolComponent, which converts to LSComponentKind at the call.
LSComponent linestyle_component(LSComponentKind kind) {
  LSComponent c;
  c.text = "Component";
  c.int_90 = 11;
  // Bytes count up from 0xA0 (0xA0, 0xA1, 0xA2 and so on), so no two neighbours are equal and a
  // shifted or reordered identifier no longer compares equal.
  for (std::size_t i = 0; i < c.identifier.size(); ++i) c.identifier[i] = static_cast<std::uint8_t>(0xA0 + i);
  c.real_40 = 3.5;
  c.byte_280 = 1;
  c.kind = std::move(kind);
  return c;
}

// The name becomes the object's class_name and the data is both what gets written and what must be
// read back, so the two have to describe the same kind of object.
struct LinestyleCase {
  std::string name;
  LinestyleData data;
};

std::vector<LinestyleCase> linestyle_cases() {
  LSDefinition def;
  def.text = "Rail";
  def.int_90 = 1;
  def.int_91 = 2;
  def.identifier[0] = 0x12;
  def.identifier[15] = 0xFE;
  def.flag_290 = true;
  def.real_40 = 0.125;
  def.real_41 = 64.0;
  def.int_92 = -5;
  def.flag_292 = true;
  def.flag_294 = true;
  // The handles 0x41 to 0x46 in these cases are plain numbers: the test sets up no targets for
  // them, yet they must come back unchanged.
  def.handle_340 = Handle{0x41};

  LSSymbolComponent symbol;
  symbol.real_41 = 2.0;
  symbol.real_42 = 0.5;
  symbol.flag_291 = true;
  symbol.handle_340 = Handle{0x42};
  LSCompoundComponent compound;
  // Two entries with different handles and weights, one of them negative, so a lost entry, a
  // changed order or a handle paired with the wrong real shows up.
  compound.entries = {{Handle{0x43}, 1.5}, {Handle{0x44}, -2.0}};
  LSPointComponent point;
  point.handle_340 = Handle{0x45};
  LSPointEntry entry;
  entry.handle_341 = Handle{0x46};
  entry.flag_290 = entry.flag_293 = entry.flag_295 = true;
  entry.int_92 = 1;
  entry.int_94 = 2;
  entry.int_95 = 3;
  // 0.1, 0.2 and 0.3 have no exact binary form, so the ASCII text must carry enough digits for the
  // value read back to compare equal.
  entry.real_41 = 0.1;
  entry.real_42 = 0.2;
  entry.real_43 = 0.3;
  entry.int_96 = 4;
  // The second entry holds nothing but defaults. It must still come back as an entry of its own,
  // or the list would have one element instead of two.
  point.entries = {entry, LSPointEntry{}};
  LSInternalComponent internal;
  // The same pattern as in the stroke pattern case, here nested in a kind that has integers and a
  // flag of its own next to it.
  internal.pattern = linestyle_pattern();
  internal.int_96 = 6;
  internal.int_97 = -7;
  internal.flag_297 = true;
  internal.int_98 = 8;

  // The stroke pattern class is listed twice, once with the filled pattern and once with a default
  // one, so the writer also meets a pattern that nobody filled in.
  return {
      {"LSDEFINITION", def},
      {"LSSYMBOLCOMPONENT", linestyle_component(symbol)},
      {"LSCOMPOUNDCOMPONENT", linestyle_component(compound)},
      {"LSSTROKEPATTERNCOMPONENT", linestyle_component(LSStrokePatternComponent{linestyle_pattern()})},
      {"LSSTROKEPATTERNCOMPONENT", linestyle_component(LSStrokePatternComponent{})},
      {"LSPOINTCOMPONENT", linestyle_component(point)},
      {"LSINTERNALCOMPONENT", linestyle_component(internal)},
  };
}

// Seven cases in two forms give 14 separate round trips, each through a new document, so nothing
// from an earlier case can help a later one pass.
TEST(LinestyleDataRoundTrip, RecordWithoutKeptValuesIsWrittenFromItsData) {
  for (const LinestyleCase& c : linestyle_cases()) {
    for (bool binary : {false, true}) {
      const std::string where = c.name + (binary ? " binary" : " ASCII");
      Document d = Document::with_version(CadVersion::AC1032);
      LineStyleObject object;
      object.class_name = c.name;
      object.data = c.data;
      // The handle is set before the insert and is the key for finding the object after the read,
      // so the file has to keep it.
      object.handle = d.allocate_handle();
      object.owner_handle = kRoot;
      d.insert_object(object);
      auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
      ASSERT_TRUE(back) << where;
      const auto* got = back->document.get_object_as<LineStyleObject>(object.handle);
      ASSERT_NE(got, nullptr) << where;
      EXPECT_EQ(got->class_name, c.name) << where;
      EXPECT_EQ(got->owner_handle, kRoot) << where;
      // Compares the whole record at once; a mismatch names the case and the form, not the field
      // that differs.
      EXPECT_TRUE(got->data == c.data) << where;
    }
  }
}

// The internal component carries 6 under 91 (there is no kind 5), after its own subclass.
TEST(LinestyleDataRoundTrip, InternalComponentWritesItsTypeNumber) {
  Document d;
  LineStyleObject object;
  object.class_name = "LSINTERNALCOMPONENT";
  object.data = linestyle_component(LSInternalComponent{});
  object.handle = d.allocate_handle();
  object.owner_handle = kRoot;
  d.insert_object(object);
  const auto record = objects_test::record_with_handle(objects_test::written_objects(d), object.handle.to_hex());
  const auto body = objects_test::trimmed(objects_test::after(record, 100, "AcDbLSInternalComponent"));
  // Guards the index 2 used below; body[1] is left unchecked.
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(body[0], (std::pair<int, std::string>{1, "Component"}));
  EXPECT_EQ(body[2], (std::pair<int, std::string>{91, "6"}));
}

// A definition, a stroke pattern of two strokes and a compound component, each with extended data;
// the compound has a value before its subclass marker, which no field takes. The root dictionary
// opens the section.
const test_support::PairList kLinestyleObjects = {
    {0, "DICTIONARY"}, {5, "C"}, {330, "0"}, {100, "AcDbDictionary"},
    {0, "LSDEFINITION"}, {5, "1A0"}, {330, "C"}, {100, "AcDbLSDefinition"}, {1, "Rail"}, {90, "3"},
    {340, "1A1"}, {1001, "ACAD"}, {1000, "kept"},
    {0, "LSSTROKEPATTERNCOMPONENT"}, {5, "1A1"}, {330, "1A0"}, {100, "AcDbLSStrokePatternComponent"},
    {1, "Dashes"}, {93, "2"}, {292, "1"}, {43, "0.5"}, {292, "0"}, {43, "0.25"}, {1001, "ACAD"}, {1070, "7"},
    {0, "LSCOMPOUNDCOMPONENT"}, {5, "1A2"}, {330, "C"}, {41, "9.5"}, {100, "AcDbLSCompoundComponent"},
    {41, "2.0"}, {340, "1A1"}, {1001, "ACAD"}, {1000, "x"},
};

// Same order as the records above: 0 is the definition, 1 the stroke pattern, 2 the compound
// component. The tests pick a record by this position.
constexpr Handle kLinestyleHandles[] = {Handle{0x1A0}, Handle{0x1A1}, Handle{0x1A2}};

// Returns a reference into the document, so the document must outlive it. For a missing object it
// records a failure and hands back a static default, which lets the caller go on; an ASSERT cannot
// be used here because the function returns a value.
const LinestyleData& data_of(const Document& d, Handle h) {
  static const LinestyleData none;
  const auto* object = d.get_object_as<LineStyleObject>(h);
  if (!object) ADD_FAILURE() << "no linestyle object " << h.to_hex();
  return object ? object->data : none;
}

// The extended data of a record is its pairs from the first 1001 on.
std::size_t application_groups(const objects_test::Pairs& record) {
  // Each application's block opens with a 1001, so this counts blocks: 1 is the expected result, 2
  // would mean the extended data was written twice.
  return static_cast<std::size_t>(
      std::count_if(record.begin(), record.end(), [](const auto& pair) { return pair.first == 1001; }));
}

TEST(LinestyleDataRoundTrip, ObjectsReadFromDxfKeepTheirFieldsThroughRepeatedSaves) {
  auto first = read_dxf_bytes(test_support::drawing_with_section("OBJECTS", test_support::dxf_text(kLinestyleObjects)));
  ASSERT_TRUE(first);
  const Document& read = first->document;
  const auto& definition = std::get<LSDefinition>(data_of(read, kLinestyleHandles[0]));
  EXPECT_EQ(definition.text, "Rail");
  EXPECT_EQ(definition.handle_340, Handle{0x1A1});
  const auto& strokes = std::get<LSComponent>(data_of(read, kLinestyleHandles[1]));
  ASSERT_TRUE(std::holds_alternative<LSStrokePatternComponent>(strokes.kind));
  const auto& pattern = std::get<LSStrokePatternComponent>(strokes.kind).pattern;
  // The 93 announces two strokes, and each 292 with its 43 makes one: 1 and 0.5 give the dash, 0
  // and 0.25 the second stroke. The size is asserted first because both elements are indexed next.
  ASSERT_EQ(pattern.strokes.size(), 2u);
  EXPECT_TRUE(pattern.strokes[0].is_dash);
  EXPECT_EQ(pattern.strokes[1].length, 0.25);
  const auto& compound = std::get<LSComponent>(data_of(read, kLinestyleHandles[2]));
  // The one entry comes from 41 = 2.0 with 340 = 1A1; the 41 = 9.5 ahead of the marker must not
  // add another.
  EXPECT_EQ(std::get<LSCompoundComponent>(compound.kind).entries.size(), 1u);
  for (Handle h : kLinestyleHandles) {
    // The extended data has one home, the object's own, which both writers write (a DWG save too).
    const auto& records = read.get_object(h)->extended_data.records;
    ASSERT_EQ(records.size(), 1u) << h.to_hex();
    EXPECT_EQ(records[0].application_name, "ACAD") << h.to_hex();
    const auto& data = data_of(read, h);
    // The explicit return type keeps this a reference into the record instead of a copy, and the
    // lambda compiles only while every alternative has remaining_values.
    const auto& kept = std::visit([](const auto& d) -> const std::vector<MarkedGroupValue>& { return d.remaining_values; }, data);
    EXPECT_TRUE(std::none_of(kept.begin(), kept.end(), [](const MarkedGroupValue& v) { return v.group_code >= 1000; }))
        << h.to_hex();
  }

  // A copy that moves on with each save, while read stays the fixed baseline for the comparisons.
  Document current = read;
  for (int save = 1; save <= 3; ++save) {
    // ASCII goes first and its result replaces current, so the binary pass of the same round
    // already writes the newly read document. The last binary file thus follows three ASCII round
    // trips.
    for (bool binary : {false, true}) {
      const std::string where = "save " + std::to_string(save) + (binary ? " binary" : " ASCII");
      const std::string bytes = writer_test::file_bytes(current, binary);
      if (!binary) {
        const auto objects = objects_test::objects_section(bytes);
        for (Handle h : kLinestyleHandles)
          EXPECT_EQ(application_groups(objects_test::record_with_handle(objects, h.to_hex())), 1u) << where;
      }
      auto back = read_dxf_bytes(bytes);
      ASSERT_TRUE(back) << where;
      for (Handle h : kLinestyleHandles) {
        // Compared with the first read, not with the previous save, so small changes cannot add up
        // unnoticed over the rounds.
        EXPECT_TRUE(data_of(back->document, h) == data_of(read, h)) << where << " " << h.to_hex();
        EXPECT_EQ(back->document.get_object(h)->extended_data, read.get_object(h)->extended_data) << where;
      }
      // Moves the document out of back, so it has to stay after the last use of back in this pass.
      // Binary results are checked and then dropped.
      if (!binary) current = std::move(back->document);
    }
  }
}

// Saved as DWG, linestyle objects read from DXF keep their extended data and fields.
TEST(LinestyleDataRoundTrip, ObjectsReadFromDxfKeepTheirExtendedDataInADwgSave) {
  auto read = read_dxf_bytes(test_support::drawing_with_section("OBJECTS", test_support::dxf_text(kLinestyleObjects)));
  ASSERT_TRUE(read);
  Document document = read->document;
  document.version = CadVersion::AC1032;
  DwgWriteReport report;
  auto bytes = write_dwg_bytes(document, &report);
  ASSERT_TRUE(bytes) << bytes.error().message();
  std::string notes;
  for (const auto& n : report.notes.entries()) notes += n.message + "\n";
  // Only notes that mention extended data fail the test; the writer may report other things.
  EXPECT_EQ(notes.find("extended data"), std::string::npos) << notes;
  // The process id keeps test processes running at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vorn_linestyle_" + std::to_string(::getpid()) + ".dwg");
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before it is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<std::streamsize>(bytes->size()));
  auto back = read_dwg_file(path);
  // Removed before the assertion, since a failed ASSERT leaves the test at once and would leave
  // the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back) << back.error().message();
  for (Handle h : kLinestyleHandles) {
    const CadObject* object = back->document.get_object(h);
    ASSERT_NE(object, nullptr) << h.to_hex();
    // A DWG read keeps an object's extended data as the file's block of its application.
    const auto kept = back->document.object_eed.find(h);
    ASSERT_NE(kept, back->document.object_eed.end()) << h.to_hex() << "\n" << notes;
    ASSERT_EQ(kept->second.size(), 1u) << h.to_hex();
    // The block refers to its application by handle, so it is compared with the ACAD entry of the
    // document just read, not with a name.
    EXPECT_EQ(kept->second[0].application, back->document.app_ids.get("ACAD")->handle) << h.to_hex();
    // The bytes are only required to be present; their content is not decoded here.
    EXPECT_FALSE(kept->second[0].bytes.empty()) << h.to_hex();
  }
  EXPECT_EQ(std::get<LSDefinition>(data_of(back->document, kLinestyleHandles[0])).text, "Rail");
}

TEST(LinestyleDataRoundTrip, EzdxfReadsSavedObjectsUnderTheirMarkers) {
  auto read = read_dxf_bytes(test_support::drawing_with_section("OBJECTS", test_support::dxf_text(kLinestyleObjects)));
  ASSERT_TRUE(read);
  Document once = read->document;
  // ezdxf is given the second save: the drawing is read, written, read again and written once
  // more, so the markers have to survive a full round trip.
  auto again = read_dxf_bytes(writer_test::file_bytes(once));
  ASSERT_TRUE(again);
  const auto dir = std::filesystem::temp_directory_path() / ("zaruziru-linestyles-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "linestyles.dxf";
  std::ofstream(path, std::ios::binary) << writer_test::file_bytes(again->document);
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  // Per object: its subclass markers after the head, its own first text and one ACAD block.
  const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
want = {'LSDEFINITION': ('AcDbLSDefinition', 'Rail', [(1000, 'kept')]),
        'LSSTROKEPATTERNCOMPONENT': ('AcDbLSStrokePatternComponent', 'Dashes', [(1070, 7)]),
        'LSCOMPOUNDCOMPONENT': ('AcDbLSCompoundComponent', '', [(1000, 'x')])}
bad = 0
for kind, (marker, text, xdata) in want.items():
    found = [o for o in doc.objects if o.dxftype() == kind]
    if len(found) != 1:
        print(kind, len(found), 'objects'); bad += 1; continue
    o = found[0]
    subclasses = o.xtags.subclasses
    markers = [s[0].value for s in subclasses[1:]]
    if markers != [marker]:
        print(kind, 'markers', markers); bad += 1; continue
    texts = [t.value for t in subclasses[1] if t.code == 1]
    if texts[:1] != [text]:
        print(kind, 'text', texts); bad += 1
    got = [(t.code, t.value) for t in o.get_xdata('ACAD')] if o.has_xdata('ACAD') else []
    if got != xdata or len(o.xtags.xdata) != 1:
        print(kind, 'xdata', got, len(o.xtags.xdata)); bad += 1
sys.exit(1 if bad else 0)
)";
  // With -c, the path after the script arrives as sys.argv[1]. The script exits with 1 on a
  // mismatch, and an uncaught Python exception also gives a nonzero status.
  const int status = writer_test::run({*python, "-c", script, path.string()}, dir / "out.txt");
  EXPECT_EQ(status, 0) << writer_test::read_text(dir / "out.txt");
  // Comes last because the failure message above reads out.txt from this directory.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zaruziru
