/*
 * Tests the DXF file as a whole, section by section: header, classes, tables and blocks, then the
 * helpers that write values shared by several record types. The usual path is to build a document,
 * turn it into pairs with pairs_of, narrow these down with table_pairs or record_pairs, and check
 * single groups. Helper tests call a writing function on a bare stream through ascii instead. Some
 * tests also read the bytes back or let ezdxf and LibreDWG judge them, and are skipped where those
 * tools are missing. Expected integers include their padding to six columns.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/application_blocks.hpp"
#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/element_bases.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/records/acis_text_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"
#include "zaruziru/io/dxf/writer/records/symbol_names.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "ezdxf_runner.hpp"
#include "writer_test_support.hpp"
#include "../dwg_writer/libredwg_runner.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using writer_test::ascii;
using writer_test::ascii_pairs;
using writer_test::file_bytes;
using writer_test::Pairs;
using writer_test::record_pairs;
using writer_test::value_of;
using writer_test::values_of;

Pairs pairs_of(const Document& d) { return ascii_pairs(file_bytes(d)); }

// The pairs of the TABLE head whose group 2 is `name`, up to its ENDTAB.
Pairs table_pairs(const Pairs& pairs, std::string_view name) {
  // Only the text of the pair after TABLE is compared with the name. The result starts at the
  // TABLE pair and stops before ENDTAB, so the head comes along with the entries; an unknown table
  // gives an empty list.
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    if (pairs[i] != std::pair<int, std::string>{0, "TABLE"} || pairs[i + 1].second != name) continue;
    Pairs out;
    for (std::size_t j = i; j < pairs.size() && pairs[j] != std::pair<int, std::string>{0, "ENDTAB"}; ++j)
      out.push_back(pairs[j]);
    return out;
  }
  return {};
}

// The value after the group-9 name of a header variable.
std::string header_value(const Pairs& pairs, std::string_view name) {
  // Gives only the first value after the name, so for a point variable that is just X. The
  // placeholder for an absent variable makes a failed comparison readable and differs from a
  // variable that is present but empty.
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
    if (pairs[i].first == 9 && pairs[i].second == name) return pairs[i + 1].second;
  return "<missing>";
}

TEST(DxfFileWriter, FormsStartAndSectionsComeInOrder) {
  Document d = Document::with_version(CadVersion::AC1015);
  const std::string text = file_bytes(d);
  // In the text form a group code is right-aligned in three columns and lines end with CR LF.
  EXPECT_TRUE(text.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"));
  EXPECT_TRUE(text.ends_with("  0\r\nEOF\r\n"));
  const std::string binary = file_bytes(d, true);
  // The length 22 is given because the marker ends in a zero byte, at which a plain C string would
  // stop. The marker is 18 letters and spaces, CR, LF, 0x1A and 0.
  EXPECT_EQ(binary.substr(0, 22), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
  // Group code 0 takes two bytes in this version's binary form.
  EXPECT_EQ(binary.substr(22, 2), std::string("\0\0", 2));

  const Pairs pairs = ascii_pairs(text);
  std::vector<std::string> sections;
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
    if (pairs[i] == std::pair<int, std::string>{0, "SECTION"}) sections.push_back(pairs[i + 1].second);
  EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
}

TEST(DxfFileWriter, HandleSeedIsAboveEveryHandleOfTheFile) {
  Document d = Document::with_version(CadVersion::AC1015);
  Layer extra("NoHandle");
  d.layers.insert(extra);  // a layer without a handle takes a fresh one while written
  d.add_entity(Line({0, 0, 0}, {1, 0, 0}));
  const Pairs pairs = pairs_of(d);
  const std::uint64_t seed = Handle::from_hex(header_value(pairs, "$HANDSEED"))->value;
  std::set<std::string> seen;
  // The header has to be skipped because $HANDSEED is itself a group 5 and could never be below
  // its own value. The first ENDSEC closes the header, and the flag then stays set.
  bool after_header = false;
  for (const auto& [code, value] : pairs) {
    after_header |= code == 0 && value == "ENDSEC";
    if (!after_header || (code != 5 && code != 105)) continue;
    // Handles are compared as numbers, since as text a shorter hex string could sort after a
    // longer one: "9" comes after "10".
    EXPECT_LT(Handle::from_hex(value)->value, seed) << value;
    EXPECT_TRUE(seen.insert(value).second) << "handle " << value << " twice";
  }
}

TEST(DxfFileWriter, AFailedWriteLeavesTheTargetAsItWas) {
  const fs::path dir = fs::temp_directory_path() / ("vorn_dxf_write_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path target = dir / "drawing.dxf";
  { std::ofstream(target) << "old contents"; }
  ::chmod(target.c_str(), 0640);
  Document d = Document::with_version(CadVersion::AC1015);
  // The drawing has to be well over 64 KiB for the limit below to strike in the middle of the
  // write. The size check after the successful write confirms that it is.
  for (int i = 0; i < 20000; ++i) d.add_entity(Line({double(i), 0, 0}, {0, double(i), 0}));

  // A file size limit makes the disk "full" after 64 KiB.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit returns an error; by default the signal would end
  // the test process.
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  limit.rlim_cur = 64 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // No check stands between setting the limit and restoring it. A failed ASSERT would leave the
  // function with the limit still active and break later tests that write files.
  auto failed = write_dxf(DxfWriter{d, false}, target);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, CadErrorKind::Io);
  std::ifstream in(target);
  std::string contents((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(contents, "old contents");
  // The folder may hold the target and nothing else, so whatever the writer used on the way must
  // be gone even after a failure.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "a temporary file was left";

  // The same write without the limit replaces the file and keeps its permissions.
  ASSERT_TRUE(write_dxf(DxfWriter{d, false}, target));
  struct stat st{};
  ::stat(target.c_str(), &st);
  // 0640 was set by hand on the old file. Finding it again shows that the replacement took over
  // the target's mode instead of one chosen for a new file.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_GT(fs::file_size(target), 100000u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
  fs::remove_all(dir);

  // The folder has just been removed, so none of the parents exist. The write must report an Io
  // error and must not create the folders itself.
  auto missing = write_dxf(DxfWriter{d, false}, dir / "no" / "such" / "folder.dxf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, CadErrorKind::Io);
  EXPECT_FALSE(fs::exists(dir));
}

TEST(DxfFileWriter, TheSameBytesOnEveryRunAndFromEveryThread) {
  Document d = Document::with_version(CadVersion::AC1018);
  for (int i = 0; i < 500; ++i) d.add_entity(Circle({i * 0.1, 1.0 / (i + 1), 0}, i + 0.5));
  const std::string first = file_bytes(d, true);
  // One slot for each thread is made beforehand, so the threads write to separate strings and need
  // no lock. They all share d, which works only because writing leaves the document unchanged.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&, t] { results[t] = file_bytes(d, true); });
  // All threads must have finished before their results are read.
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, first);
}

TEST(DxfHeaderSection, TheFixedVariables) {
  Document d = Document::with_version(CadVersion::Unknown);
  d.header.osmode = 0x12345;
  d.header.cecolor = Color::rgb(255, 0, 0);
  d.header.dimpost = "";
  const Pairs pairs = pairs_of(d);
  EXPECT_EQ(header_value(pairs, "$ACADVER"), "UNKNOWN");
  EXPECT_EQ(header_value(pairs, "$ACADMAINTVER"), "     0");
  // The variable is 16 bits wide, so only the low half of 0x12345 is written: 0x2345 is 9029.
  EXPECT_EQ(header_value(pairs, "$OSMODE"), "  9029");
  // A true colour cannot go into this variable; red becomes index 1.
  EXPECT_EQ(header_value(pairs, "$CECOLOR"), "     1");
  // 46 is the character code of the full stop.
  EXPECT_EQ(header_value(pairs, "$DIMDSEP"), "    46");
  EXPECT_EQ(header_value(pairs, "$DIMPOST"), "");
  EXPECT_EQ(header_value(pairs, "$LWDISPLAY"), "     0");
  EXPECT_EQ(header_value(pairs, "$CTABLESTYLE"), "Standard");
  // The fixed list, then the further variables of the newest version (an unknown version is
  // written as the newest).
  std::size_t variables = 0;
  // Each header variable starts with one group 9, so counting these counts the variables. Adding a
  // variable to the header means adjusting the sum below.
  for (const auto& [code, value] : pairs) variables += code == 9;
  EXPECT_EQ(variables, 120u + 93u);
}

TEST(DxfClassesSection, ClassRecords) {
  Document d = Document::with_version(CadVersion::AC1015);
  // The test fetches the first CLASS record, so classes the new document may bring along have to
  // go first.
  d.classes.clear();
  DxfClass c("ZEBRA", "AcDbZebra");
  c.proxy_flags = 0xFFFF;
  c.is_an_entity = true;
  d.classes.push(c);
  const Pairs record = record_pairs(pairs_of(d), "CLASS");
  // The flags 0xFFFF must come out as 65535 and not as -1. Groups 280 and 281 are written without
  // padding, unlike 90 and 91.
  const Pairs expected = {{0, "CLASS"}, {1, "ZEBRA"}, {2, "AcDbZebra"}, {3, "ObjectDBX Classes"},
                          {90, " 65535"}, {91, "     0"}, {280, "0"}, {281, "1"}};
  EXPECT_EQ(record, expected);
}

TEST(DxfTablesSection, LayerEntries) {
  Document d = Document::with_version(CadVersion::AC1015);
  Layer off("Off");
  off.color = Color::index(5);
  off.off = true;
  off.handle = Handle{0x700};
  d.layers.insert(off);
  Layer rgb("Rgb");
  rgb.color = Color::rgb(0, 0, 255);
  rgb.transparency = 255;
  rgb.handle = Handle{0x701};
  d.layers.insert(rgb);
  const Pairs table = table_pairs(pairs_of(d), "LAYER");
  // Entry 0 is the layer every new document here starts with, so the two added layers are entries
  // 1 and 2.
  const Pairs first = record_pairs(table, "LAYER", 1);
  EXPECT_EQ(value_of(first, 2), "Off");
  // A layer that is off is marked by the sign of its colour: index 5 becomes -5.
  EXPECT_EQ(value_of(first, 62), "    -5");
  const Pairs second = record_pairs(table, "LAYER", 2);
  // A layer with a true colour gets 7 in group 62 and the colour itself in 420, where 0x0000FF is
  // 255. AC1015 writes this group for layers, though it leaves it out for entities.
  EXPECT_EQ(value_of(second, 62), "     7");
  EXPECT_EQ(value_of(second, 420), "   255");
  EXPECT_EQ(value_of(second, 1001), "AcCmTransparency");
  // Transparency travels as extended data. The stored 255 gives 255 - 255 = 0 in the low byte,
  // which leaves just the flag 0x02000000, or 33554432.
  EXPECT_EQ(value_of(second, 1071), "33554432");
  // The expected text is the layer count padded by hand to six columns.
  EXPECT_EQ(value_of(table, 70), std::to_string(d.layers.size()).insert(0, 6 - std::to_string(d.layers.size()).size(), ' '));
}

// A drawing with two shape files of no name saves both, and the linetype whose shapes one of them
// holds still names it: ezdxf's tag reader finds them in the saved file.
TEST(DxfTablesSection, EveryShapeFileStyleIsSaved) {
  auto read = read_dxf_file(test_support::testdata() / "wild" / "netdxf-sample-binary.dxf");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  // The script gathers raw tags into records and keys the styles by handle, because two of them
  // share the empty name and a table keyed by name could hold only one. It keeps the first value
  // of each code, so the linetype's 340 is that of its first shape.
  const auto run = writer_test::run_ezdxf_script(file_bytes(read->document), R"PY(
import sys
from ezdxf.lldxf.tagger import ascii_tags_loader
records = []
for tag in ascii_tags_loader(open(sys.argv[1], encoding="utf-8")):
    if tag.code == 0:
        records.append({0: tag.value})
    elif records:
        records[-1].setdefault(tag.code, tag.value)
styles = {r[5]: r for r in records if r[0] == "STYLE"}
for r in styles.values():
    if r.get(2, "") == "":
        print("shape file", r[3], r[70].strip())
for r in records:
    if r[0] == "LTYPE" and r.get(2) == "BATTING":
        print("BATTING", styles[r[340]][3])
)PY");
  if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(run->status, 0) << run->output;
  // Group 70 with the value 1 marks a style as a shape file. The last line follows the linetype's
  // handle to the file it names.
  EXPECT_EQ(run->output, "shape file ltypeshp.shx 1\nshape file shape.shx 1\nBATTING ltypeshp.shx\n");
}

// A drawing whose STYLE table holds no style (an AC1006 file's), in the version the program saves
// such a drawing in.
Document drawing_with_an_empty_style_table() {
  // An ASSERT is not possible in a function that returns a value. A failed read is recorded as a
  // failure, and an empty document is returned so that the caller can go on.
  auto read = read_dxf_file(test_support::testdata() / "peer-b" / "Minimal_DXF_AC1006.dxf");
  EXPECT_TRUE(read.has_value()) << read.error().message();
  if (!read) return Document();
  read->document.version = CadVersion::AC1032;
  return std::move(read->document);
}

// What ezdxf finds in a DXF text: the standard text style and the style that the standard dimension
// and multileader styles name, one line each.
std::optional<writer_test::EzdxfRun> standard_style_names(const std::string& dxf) {
  // The script uses ezdxf's full reader, so a file it rejects gives a status other than 0. A
  // multileader style whose handle leads nowhere prints None, which shows up as a difference in
  // the output.
  return writer_test::run_ezdxf_script(dxf, R"PY(
import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("style", doc.styles.get("Standard").dxf.name)
print("dimension style", doc.dimstyles.get("Standard").dxf.get("dimtxsty"))
mleader = doc.objects.rootdict["ACAD_MLEADERSTYLE"]["Standard"]
text_style = doc.entitydb.get(mleader.dxf.get("text_style_handle"))
print("multileader style", text_style.dxf.name if text_style else None)
)PY");
}
// Both save paths must give this same text, so the DXF and the DWG test share it.
constexpr std::string_view kStandardStyleNames = "style Standard\ndimension style Standard\nmultileader style Standard\n";

// Such a drawing saves with the standard style, which its dimension and multileader styles name:
// ezdxf finds the style and the references in the DXF save ...
TEST(DxfTablesSection, ADrawingWithAnEmptyStyleTableSavesTheStandardStyle) {
  const auto run = standard_style_names(file_bytes(drawing_with_an_empty_style_table()));
  if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(run->status, 0) << run->output;
  EXPECT_EQ(run->output, kStandardStyleNames);
}

// ... and in the DXF that LibreDWG makes of the DWG save.
TEST(DxfTablesSection, ADrawingWithAnEmptyStyleTableSavesTheStandardStyleAsDwgToo) {
  const test_support::LibreDwg libredwg;
  if (!libredwg.found) GTEST_SKIP() << "LibreDWG's dwg2dxf is not on the path";
  const auto dwg = write_dwg_bytes(drawing_with_an_empty_style_table());
  ASSERT_TRUE(dwg.has_value()) << dwg.error().message();
  // The DWG bytes are judged by way of a DXF that LibreDWG makes of them, which lets the same
  // script serve both tests. An empty text means that the conversion failed.
  const std::string converted = libredwg.as_dxf(*dwg);
  ASSERT_FALSE(converted.empty()) << "LibreDWG did not convert the DWG save";
  const auto run = standard_style_names(converted);
  if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(run->status, 0) << run->output;
  EXPECT_EQ(run->output, kStandardStyleNames);
}

TEST(DxfTablesSection, VersionGatesOfViewportsAndDimensionStyles) {
  struct Case {
    CadVersion version;
    // The last group of a viewport entry shows how far the version's set of groups reaches: 78,
    // 146 and 63 for the three cases.
    int vport_last_code;
    bool dim_blocks_by_name;
  };
  for (const Case c : {Case{CadVersion::AC1014, 78, true}, Case{CadVersion::AC1018, 146, false},
                       Case{CadVersion::AC1021, 63, false}}) {
    Document d = Document::with_version(c.version);
    const Pairs pairs = pairs_of(d);
    const Pairs vport = record_pairs(table_pairs(pairs, "VPORT"), "VPORT", 0);
    ASSERT_FALSE(vport.empty());
    EXPECT_EQ(vport.back().first, c.vport_last_code) << static_cast<int>(c.version);
    const Pairs dimstyle = record_pairs(pairs, "DIMSTYLE", 0);
    // Groups 270 and 289 exclude each other here: the oldest version writes the first and the two
    // newer ones the second. Checking both catches a version gate that lets the two through
    // together.
    EXPECT_EQ(value_of(dimstyle, 270).has_value(), c.dim_blocks_by_name);
    EXPECT_EQ(value_of(dimstyle, 289).has_value(), !c.dim_blocks_by_name);
  }
}

// A table and a table entry name their extension dictionaries only when the file holds them.
TEST(DxfTablesSection, ExtensionDictionariesOnlyOfRecordsTheFileHolds) {
  for (const bool held : {true, false}) {
    Document d = Document::with_version(CadVersion::AC1015);
    Handle xdictionary{0x9F0};
    if (held) {
      Dictionary dictionary;
      dictionary.handle = xdictionary;
      dictionary.owner_handle = d.layers.handle;
      d.insert_object(dictionary);
    }
    Layer layer("Kept");
    layer.handle = Handle{0x9F1};
    d.layers.insert(layer);
    // The map goes from an owner's handle to its dictionary. Table and layer get the same
    // dictionary, so one missing object tests both places at once.
    d.xdictionary_owners[d.layers.handle] = xdictionary;
    d.xdictionary_owners[layer.handle] = xdictionary;
    const Pairs table = table_pairs(pairs_of(d), "LAYER");
    // The first six pairs are enough for the table's own reference: TABLE, the name and the
    // handle, then the dictionary's handle between two groups 102. Looking further would mix in
    // the references of the entries.
    const Pairs head(table.begin(), table.begin() + 6);
    const Pairs entry = record_pairs(table, "LAYER", 1);
    const std::string where = held ? "held" : "not held";
    const std::vector<std::string> want = held ? std::vector<std::string>{"9F0"} : std::vector<std::string>{};
    EXPECT_EQ(values_of(head, 360), want) << where;
    EXPECT_EQ(values_of(entry, 360), want) << where;
    // Each written reference needs an opening and a closing group 102, so one dictionary gives two
    // and a missing one must leave no empty frame behind.
    EXPECT_EQ(values_of(head, 102).size(), want.size() * 2) << where;
  }
}

// The two UCS handles of an entry go out from AC1015 on, each only when set, and read back.
TEST(DxfTablesSection, UcsEntriesKeepTheirNamedAndBaseUcs) {
  for (const CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    Ucs named("Named");
    named.handle = Handle{0x900};
    d.ucss.insert(named);
    Ucs linked("Linked");
    linked.handle = Handle{0x901};
    // Both links lead to the same UCS, which is enough, since they are written under different
    // codes.
    linked.second_ucs_handle = Handle{0x900};
    linked.base_ucs_handle = Handle{0x900};
    d.ucss.insert(linked);
    const bool written = version >= CadVersion::AC1015;
    const std::string where(display_text(version));
    const Pairs table = table_pairs(pairs_of(d), "UCS");
    // Finds an entry by its name, wherever it stands in the table. The loop ends at the latest
    // when record_pairs runs past the last entry and returns an empty list.
    auto entry_named = [&](std::string_view name) {
      for (std::size_t i = 0;; ++i) {
        Pairs entry = record_pairs(table, "UCS", i);
        if (entry.empty() || value_of(entry, 2) == name) return entry;
      }
    };
    const Pairs first = entry_named("Named");
    ASSERT_FALSE(first.empty()) << where;
    // The first UCS has both handles unset, so neither group may appear, whatever the version.
    EXPECT_FALSE(value_of(first, 345).has_value()) << where;
    EXPECT_FALSE(value_of(first, 346).has_value()) << where;
    const Pairs second = entry_named("Linked");
    ASSERT_FALSE(second.empty()) << where;
    const std::vector<int> codes = writer_test::codes_of(second);
    const std::vector<int> last(codes.end() - 2, codes.end());
    // In AC1014 the entry ends with the remaining coordinates of its Y axis, 22 and 32. From
    // AC1015 on, the two handles follow after them.
    EXPECT_EQ(last, written ? (std::vector<int>{345, 346}) : (std::vector<int>{22, 32})) << where;
    auto back = read_dxf_bytes(writer_test::file_bytes(d));
    ASSERT_TRUE(back) << where;
    const Ucs* read = back->document.ucss.get("Linked");
    ASSERT_NE(read, nullptr) << where;
    // The link is compared with the handle that Named has after reading, so the test checks where
    // it leads and not a fixed number. In AC1014 both links are lost and come back null.
    const Handle expected = written ? back->document.ucss.get("Named")->handle : Handle{};
    EXPECT_EQ(read->second_ucs_handle, expected) << where;
    EXPECT_EQ(read->base_ucs_handle, expected) << where;
  }
}

// The characters that symbol names may not hold are dropped, not replaced, and so are control
// characters. A name made only of such characters becomes empty.
TEST(DxfTablesSection, AppIdNamesAreCleaned) {
  EXPECT_EQ(clean_symbol_name("AC:AD"), "ACAD");
  EXPECT_EQ(clean_symbol_name("a<b>|c\x01"), "abc");
  EXPECT_EQ(clean_symbol_name("::"), "");
  Document d = Document::with_version(CadVersion::AC1015);
  const std::size_t before = d.app_ids.size();
  AppId colons("::");
  colons.handle = Handle{0x800};
  d.app_ids.insert(colons);
  const Pairs table = table_pairs(pairs_of(d), "APPID");
  // The expected text is produced by the stream writer itself. The code line " 70" with CR LF
  // takes five characters, so the six after it are the padded number. The added entry is included
  // in this count.
  EXPECT_EQ(value_of(table, 70), writer_test::ascii([&](DxfStreamWriter& w) {
              w.write_i16(70, static_cast<std::int16_t>(before + 1));
            }).substr(5, 6));
  // One group 0 belongs to TABLE and the others to the entries. The entry whose name is cleaned to
  // nothing is not written, so only those from before are left.
  EXPECT_EQ(values_of(table, 0).size(), 1 + before);
}

TEST(DxfBlocksSection, BlockFramesKeepBasePointAndDescription) {
  Document d = Document::with_version(CadVersion::AC1015);
  BlockRecord record("Door");
  record.handle = Handle{0x900};
  record.block_entity_handle = Handle{0x901};
  record.end_block_handle = Handle{0x902};
  record.base_point = {10, 20, 0};
  record.description = "A door";
  d.block_records.insert(record);
  BlockRecord anonymous("*U12");
  // The handles of its block and end block are left unset, unlike those of Door, so the writer has
  // to manage without them.
  anonymous.handle = Handle{0x903};
  d.block_records.insert(anonymous);
  const Handle line = *d.add_entity_to_block(EntityPtr(std::make_shared<Line>(Line({0, 0, 0}, {1, 1, 0}))), "Door");

  const Pairs pairs = pairs_of(d);
  Pairs door;
  // Looks through the BLOCK records until the name matches or an empty list marks the end.
  for (std::size_t i = 0;; ++i) {
    door = record_pairs(pairs, "BLOCK", i);
    if (door.empty() || value_of(door, 2) == "Door") break;
  }
  ASSERT_FALSE(door.empty());
  // The frame has its own handle, 901, and names the block record, 900, as its owner. The line
  // inside the block also names the record as owner, not the frame.
  EXPECT_EQ(value_of(door, 5), "901");
  EXPECT_EQ(value_of(door, 330), "900");
  EXPECT_EQ(value_of(door, 10), "10.0");
  EXPECT_EQ(value_of(door, 20), "20.0");
  EXPECT_EQ(value_of(door, 4), "A door");
  EXPECT_EQ(value_of(door, 70), "     0");
  const Pairs written_line = record_pairs(pairs, "LINE");
  EXPECT_EQ(value_of(written_line, 5), line.to_hex());
  EXPECT_EQ(value_of(written_line, 330), "900");

  Pairs u12;
  for (std::size_t i = 0;; ++i) {
    u12 = record_pairs(pairs, "BLOCK", i);
    if (u12.empty() || value_of(u12, 2) == "*U12") break;
  }
  // Bit 1 of the flags marks an anonymous block. The writer sets it for *U12, while Door gets 0.
  EXPECT_EQ(value_of(u12, 70), "     1");
  const Pairs paper = [&] {
    for (std::size_t i = 0;; ++i) {
      Pairs p = record_pairs(pairs, "BLOCK", i);
      if (p.empty() || value_of(p, 2) == "*Paper_Space") return p;
    }
  }();
  // The block of paper space carries group 67 just as the entities in it do.
  EXPECT_EQ(value_of(paper, 67), "     1");

  // The base point survives a read.
  auto back = read_dxf_bytes(file_bytes(d));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->document.block_records.get("Door")->base_point, (Vector3{10, 20, 0}));
  EXPECT_EQ(back->document.block_records.get("Door")->description, "A door");
}

TEST(DxfStreamWriter, LegacyCodePageRoundTrip) {
  Document d = Document::with_version(CadVersion::AC1015);
  d.header.dwgcodepage = "ANSI_1251";
  Layer layer("\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb9 \xe4\xb8\xad");  // "Слой 中"
  layer.handle = Handle{0x950};
  d.layers.insert(layer);
  const std::string bytes = file_bytes(d);
  // The four Cyrillic letters take one byte each in code page 1251. The Chinese character has no
  // place there and is written as an escape with its code point, 4E2D.
  EXPECT_NE(bytes.find("\xd1\xeb\xee\xe9 \\U+4E2D"), std::string::npos);
  auto back = read_dxf_bytes(bytes);
  ASSERT_TRUE(back);
  // The escape of the character the code page lacks is read back as that character.
  EXPECT_NE(back->document.layers.get("\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb9 \xe4\xb8\xad"), nullptr);
}

TEST(DxfSharedRecords, ColourValuesAnnotativeDataAndTypedValues) {
  // The colour is packed into 32 bits with its kind in the top byte and the index at the bottom,
  // then written as a signed number. 0xC3000001 therefore becomes -1023410175, and by-layer,
  // 0xC0000000, becomes -1073741824.
  EXPECT_EQ(ascii([](DxfStreamWriter& w) { write_color_value(w, 91, Color::index(1)); }),
            " 91\r\n" + std::to_string(static_cast<std::int32_t>(0xC3000001u)) + "\r\n");
  EXPECT_EQ(ascii([](DxfStreamWriter& w) { write_color_value(w, 91, Color::by_layer()); }), " 91\r\n-1073741824\r\n");
  EXPECT_EQ(ascii_pairs(ascii([](DxfStreamWriter& w) { write_extended_data(w, {*annotative_block(true)}); })).size(),
            6u);
  // A false flag gives no block at all, so the caller has nothing to write.
  EXPECT_FALSE(annotative_block(false).has_value());

  AcValueFields number;
  number.data_type = number.data_type_as_read = 2;
  number.number = 1.5;
  number.format = "%lu2";
  auto codes = [](const std::string& text) {
    std::vector<int> out;
    for (const auto& p : ascii_pairs(text)) out.push_back(p.first);
    return out;
  };
  // The older version writes only the data type and the number. AC1024 adds further groups around
  // them, among them the format text, so the code lists differ.
  EXPECT_EQ(codes(ascii([&](DxfStreamWriter& w) { write_acvalue(w, CadVersion::AC1018, number); })),
            (std::vector<int>{90, 140}));
  EXPECT_EQ(codes(ascii([&](DxfStreamWriter& w) { write_acvalue(w, CadVersion::AC1024, number); })),
            (std::vector<int>{93, 90, 140, 94, 300, 302}));
  AcValueFields big;
  big.data_type = big.data_type_as_read = 1;
  // 3.0e10 does not fit 32 bits. The writer must stop at the largest value, 2147483647, because a
  // plain conversion of such a double to an integer is undefined.
  big.number = 3.0e10;
  EXPECT_EQ(value_of(ascii_pairs(ascii([&](DxfStreamWriter& w) { write_acvalue(w, CadVersion::AC1018, big); })), 91),
            "2147483647");
  AcValueFields date;
  date.data_type = date.data_type_as_read = 8;
  std::vector<std::uint8_t> bytes(300, 1);
  date.bytes = bytes;
  // The 300 bytes are cut into three binary groups, as with other long data.
  EXPECT_EQ(values_of(ascii_pairs(ascii([&](DxfStreamWriter& w) { write_acvalue(w, CadVersion::AC1018, date); })), 310)
                .size(),
            3u);
}

TEST(DxfSharedRecords, AcisTextLines) {
  AcisData empty;
  // Starts with a value that neither call is expected to return, so the checks show that the
  // function really gave its own answer.
  AcisTextForm form = AcisTextForm::Converted;
  // Even without data one empty group 1 is written, so the record never lacks its text.
  EXPECT_EQ(ascii_pairs(ascii([&](DxfStreamWriter& w) { form = write_acis_text(w, empty); })), (Pairs{{1, ""}}));
  EXPECT_EQ(form, AcisTextForm::Empty);
  // Text that does not parse is written as stored, ended by the marker, in pieces of 255 bytes that
  // never split a character.
  AcisData broken;
  broken.format_version = 2;
  // The first line is 254 + 2 = 256 bytes long. A cut at 255 would split the two-byte character,
  // so it moves whole into a continuation under group 3. Both kinds of line end are accepted, and
  // the text after the marker is dropped.
  broken.sat_text = std::string(254, 'a') + "\xc3\xa9" + "\r\nsecond\nEnd-of-ACIS-data\ntrailing\n";
  const Pairs lines = ascii_pairs(ascii([&](DxfStreamWriter& w) { form = write_acis_text(w, broken); }));
  EXPECT_EQ(form, AcisTextForm::AsStored);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::pair<int, std::string>{1, std::string(254, 'a')}));
  EXPECT_EQ(lines[1], (std::pair<int, std::string>{3, "\xc3\xa9"}));
  EXPECT_EQ(lines[2], (std::pair<int, std::string>{1, "second"}));
  EXPECT_EQ(lines[3], (std::pair<int, std::string>{1, "End-of-ACIS-data"}));
}

TEST(DxfSharedRecords, DynamicBlockChainsAndKeptLists) {
  AngularConstraintParameterData data;
  data.value = 2.5;
  const Pairs chain = ascii_pairs(ascii([&](DxfStreamWriter& w) {
    write_block_constraint_parameter(w, constraint_parameter_part(data));
  }));
  // The markers run from the most general class to the most specific one. Readers take the groups
  // by the marker before them, so a part written out of turn would be misread.
  EXPECT_EQ(values_of(chain, 100), (std::vector<std::string>{"AcDbEvalExpr", "AcDbBlockElement", "AcDbBlockParameter",
                                                             "AcDbBlock2PtParameter", "AcDbBlockConstraintParameter"}));
  EXPECT_EQ(values_of(chain, 40), (std::vector<std::string>{"2.5"}));

  const std::vector<RegisteredClassEntry> values = {
      {"", 1, std::string("first")}, {"A", 70, std::int16_t{1}}, {"A", 40, 2.0}, {"B", 90, std::int32_t{3}},
      {"A", 1, std::string("x\ny")}};
  const Pairs list = ascii_pairs(ascii([&](DxfStreamWriter& w) { write_group_value_list(w, values); }));
  // A marker is written whenever the class name changes from one entry to the next. The return to
  // A therefore gets a second marker, and the first entry, with an empty name, gets none. Entries
  // are not regrouped, which keeps their order.
  EXPECT_EQ(values_of(list, 100), (std::vector<std::string>{"A", "B", "A"}));
  // A line break inside a text would end the group's line in the file, so it is written as \P.
  EXPECT_EQ(values_of(list, 1).back(), "x\\Py");

  const std::vector<ObjectIdReference> refs = {{Handle{0x1F}, 1}, {Handle{0x20}, 0}};
  // The number beside the handle picks the group code: 1 gives 330 and 0 gives 350. A closing
  // group 94 ends the list.
  EXPECT_EQ(ascii_pairs(ascii([&](DxfStreamWriter& w) { write_typed_handle_list(w, refs); })),
            (Pairs{{330, "1F"}, {350, "20"}, {94, "     0"}}));
  // An empty list writes nothing, not even the closing group.
  EXPECT_TRUE(ascii([](DxfStreamWriter& w) { write_typed_handle_list(w, std::span<const ObjectIdReference>{}); }).empty());
}

// The DIMSTYLE table head counts (71) and names (340) the styles the drawing's file named a second
// time, those still in the drawing; a head read from DXF keeps its own count, or its lack of one; a
// new drawing counts its styles.
TEST(DxfTablesSection, DimStyleHeadNamesTheStylesOfItsFile) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> named_again;  // 0 stands for the added style
    // No value means that the drawing brought no count from a DXF head. Otherwise the first field
    // tells whether the head had a count and the second gives it.
    std::optional<Document::DimStyleTableCount> read_count;
    Pairs head;
  };
  // A new drawing counts 2, its own style and the added one. In the last case the file said 2, but
  // 0xAB0 is no longer there, so the count falls to 1 along with the list. A count that came
  // without a list is kept as it was read.
  const Case cases[] = {
      {"new drawing", {}, std::nullopt, {{71, "     2"}}},
      {"named again", {0}, std::nullopt, {{71, "     1"}, {340, "9F2"}}},
      {"a style no longer there", {0xAB0, 0}, std::nullopt, {{71, "     1"}, {340, "9F2"}}},
      {"a head without a count", {}, Document::DimStyleTableCount{false, 0}, {}},
      {"a count without its list", {}, Document::DimStyleTableCount{true, 1}, {{71, "     1"}}},
      {"a count of its list", {0xAB0, 0}, Document::DimStyleTableCount{true, 2}, {{71, "     1"}, {340, "9F2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d = Document::with_version(CadVersion::AC1018);
    DimStyle added("Added");
    added.handle = Handle{0x9F2};
    d.dim_styles.insert(added);
    for (std::uint64_t h : c.named_again) d.dim_style_control_handles.push_back(Handle{h == 0 ? 0x9F2 : h});
    d.dxf_dim_style_count = c.read_count;
    const Pairs table = table_pairs(pairs_of(d), "DIMSTYLE");
    const auto marker = std::find(table.begin(), table.end(), std::pair<int, std::string>{100, "AcDbDimStyleTable"});
    ASSERT_NE(marker, table.end());
    const auto first_entry = std::find(marker, table.end(), std::pair<int, std::string>{0, "DIMSTYLE"});
    // The pairs between the subclass marker and the first entry are all that the head adds, so an
    // unexpected extra group fails the check as well.
    EXPECT_EQ(Pairs(marker + 1, first_entry), c.head);

    // Read back, the head names the same styles.
    auto r = read_dxf_bytes(file_bytes(d));
    ASSERT_TRUE(r.has_value()) << r.error().message();
    // Only heads with a group 340 have more than one pair. The handle that was missing when
    // writing must not come back.
    if (c.head.size() > 1) EXPECT_EQ(r->document.dim_style_control_handles, std::vector<Handle>{Handle{0x9F2}});
  }
}

}  // namespace
}  // namespace zaruziru
